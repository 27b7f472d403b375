// ios::UserNotificationCenter on the device: the delegate as the app sets it, and whether the
// app ever set one or asked for permission, for the status record. No prompt is ever shown.
//
// Main thread only. The delegate is not owned.
#pragma once

#include <ios/platform.h>

namespace sim {

class NotificationCenter final : public ios::UserNotificationCenter {
 public:
  void setDelegate(ios::UserNotificationCenterDelegate* delegate) override {
    delegate_ = delegate;
    delegateSet_ = delegateSet_ || delegate != nullptr;
  }
  ios::UserNotificationCenterDelegate* delegate() const override { return delegate_; }
  void requestAuthorization() override { permissionRequested_ = true; }

  bool delegateSet() const { return delegateSet_; }
  bool permissionRequested() const { return permissionRequested_; }

 private:
  ios::UserNotificationCenterDelegate* delegate_ = nullptr;
  bool delegateSet_ = false;
  bool permissionRequested_ = false;
};

}  // namespace sim
