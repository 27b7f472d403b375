// ios::Screen on UIScreen.mainScreen: its native size and scale, which never change.
//
// Main thread only.
#pragma once

#include <ios/platform.h>

namespace uikit {

class Screen final : public ios::Screen {
 public:
  // nativeBounds: pixels, as for portrait whatever the orientation.
  ios::Size nativeSize() const override;
  // nativeScale: the screen's pixels per point.
  double nativeScale() const override;
};

}  // namespace uikit
