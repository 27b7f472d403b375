// Check-only stand-in, never built into anything (see ../README.md): the notification centre
// declarations platform/uikit uses, from UserNotifications' UNUserNotificationCenter.h.
#pragma once

#include <Foundation/Foundation.h>

NS_ASSUME_NONNULL_BEGIN

typedef NS_OPTIONS(NSUInteger, UNAuthorizationOptions){
    UNAuthorizationOptionBadge = (1 << 0),
    UNAuthorizationOptionSound = (1 << 1),
    UNAuthorizationOptionAlert = (1 << 2),
};

__attribute__((availability(ios, introduced = 10.0)))
@protocol UNUserNotificationCenterDelegate <NSObject>
@end

__attribute__((availability(ios, introduced = 10.0)))
@interface UNUserNotificationCenter : NSObject
+ (UNUserNotificationCenter*)currentNotificationCenter;
@property(nonatomic, nullable, weak) id<UNUserNotificationCenterDelegate> delegate;
- (void)requestAuthorizationWithOptions:(UNAuthorizationOptions)options
                      completionHandler:
                          (void (^)(BOOL granted, NSError* _Nullable error))completionHandler;
@end

NS_ASSUME_NONNULL_END
