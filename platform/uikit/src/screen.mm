#include "screen.h"

#import <UIKit/UIKit.h>

namespace uikit {

ios::Size Screen::nativeSize() const {
  const CGRect bounds = UIScreen.mainScreen.nativeBounds;
  return {bounds.size.width, bounds.size.height};
}

double Screen::nativeScale() const { return UIScreen.mainScreen.nativeScale; }

}  // namespace uikit
