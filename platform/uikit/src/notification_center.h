// ios::UserNotificationCenter on UNUserNotificationCenter.currentNotificationCenter. Setting
// an ios:: delegate makes an object of ours the centre's delegate (the centre holds it weakly,
// so this keeps it); authorization is asked for only when requestAuthorization is called.
//
// Main thread only. The ios:: delegate is not owned.
#pragma once

#include <ios/platform.h>

@class SPRNotificationCenterDelegate;

namespace uikit {

class NotificationCenter final : public ios::UserNotificationCenter {
 public:
  void setDelegate(ios::UserNotificationCenterDelegate* delegate) override;
  ios::UserNotificationCenterDelegate* delegate() const override { return delegate_; }
  // Alerts, sounds and badges; the answer is not needed.
  void requestAuthorization() override;

 private:
  ios::UserNotificationCenterDelegate* delegate_ = nullptr;
  SPRNotificationCenterDelegate* delegateObject_;
};

}  // namespace uikit
