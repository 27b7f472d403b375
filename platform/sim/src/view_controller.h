// What the system calls on the app's view controllers: the device's side of UIViewController.
// Each call goes to the root view controllers of the application's windows (touches and the
// display refresh to the key window's only) and, when the device traces, is shown as one line
// `iossim: <callback>` on stdout; touchesChanged adds the phase and each touch's `x,y` in
// points. The app's lifecycle callbacks are traced the same way.
//
// Main thread only; owned by the device.
#pragma once

#include <ios/platform.h>

#include <string_view>
#include <vector>

#include "application.h"

namespace sim {

class ViewControllerCalls {
 public:
  ViewControllerCalls(const Application& application, bool trace)
      : application_(application), trace_(trace) {}

  void viewDidLoad(ios::ViewController& controller) const;
  // Each of these says whether any view controller was told.
  bool viewWillTransitionToSize(ios::Size size) const;
  bool viewDidTransitionToSize(ios::Size size) const;
  bool traitCollectionDidChange() const;
  bool touchesChanged(const std::vector<ios::Touch>& batch) const;
  bool displayRefresh(ios::GLView& view) const;

  void trace(std::string_view callback) const;

 private:
  ios::ViewController* keyRoot() const;

  const Application& application_;
  bool trace_;
};

}  // namespace sim
