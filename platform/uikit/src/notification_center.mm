#include "notification_center.h"

#import <UserNotifications/UserNotifications.h>

// The centre's delegate. The app presents no notifications, so it implements none of the
// optional methods.
@interface SPRNotificationCenterDelegate : NSObject <UNUserNotificationCenterDelegate>
@end

@implementation SPRNotificationCenterDelegate
@end

namespace uikit {

void NotificationCenter::setDelegate(ios::UserNotificationCenterDelegate* delegate) {
  delegate_ = delegate;
  if (delegate != nullptr && delegateObject_ == nil) {
    delegateObject_ = [[SPRNotificationCenterDelegate alloc] init];
  }
  [UNUserNotificationCenter currentNotificationCenter].delegate =
      delegate != nullptr ? delegateObject_ : nil;
}

void NotificationCenter::requestAuthorization() {
  const UNAuthorizationOptions options =
      UNAuthorizationOptionAlert | UNAuthorizationOptionSound | UNAuthorizationOptionBadge;
  // Whatever the user answers, the app does the same.
  [[UNUserNotificationCenter currentNotificationCenter]
      requestAuthorizationWithOptions:options
                    completionHandler:^(BOOL, NSError*) {
                    }];
}

}  // namespace uikit
