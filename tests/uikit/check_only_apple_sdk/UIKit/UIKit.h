// Check-only stand-in, never built into anything (see ../README.md): the UIKit declarations
// platform/uikit uses, with the types of Apple's documentation.
#pragma once

#include <CoreGraphics/CoreGraphics.h>
#include <Foundation/Foundation.h>

#ifdef __cplusplus
#define UIKIT_EXTERN extern "C" __attribute__((visibility("default")))
#else
#define UIKIT_EXTERN extern __attribute__((visibility("default")))
#endif

NS_ASSUME_NONNULL_BEGIN

@class CALayer, UIScene, UIView, UIViewController, UIWindow, UIWindowScene;
@class UISceneConfiguration, UISceneConnectionOptions, UISceneSession;

struct UIEdgeInsets {
  CGFloat top, left, bottom, right;
};
typedef struct UIEdgeInsets UIEdgeInsets;

typedef NS_ENUM(NSInteger, UIApplicationState){
    UIApplicationStateActive,
    UIApplicationStateInactive,
    UIApplicationStateBackground,
};

// The interface orientations are the device orientations' mirror images: turning the device
// to its left (UIDeviceOrientationLandscapeLeft, 3) gives UIInterfaceOrientationLandscapeRight.
typedef NS_ENUM(NSInteger, UIInterfaceOrientation){
    UIInterfaceOrientationUnknown = 0,
    UIInterfaceOrientationPortrait = 1,
    UIInterfaceOrientationPortraitUpsideDown = 2,
    UIInterfaceOrientationLandscapeLeft = 4,
    UIInterfaceOrientationLandscapeRight = 3,
};

typedef NS_ENUM(NSInteger, UIUserInterfaceStyle){
    UIUserInterfaceStyleUnspecified,
    UIUserInterfaceStyleLight,
    UIUserInterfaceStyleDark,
};

__attribute__((availability(ios, introduced = 8.0)))
@interface UITraitCollection : NSObject
@property(nonatomic, readonly) UIUserInterfaceStyle userInterfaceStyle __attribute__((availability(ios, introduced = 12.0)));
@end

__attribute__((availability(ios, introduced = 8.0)))
@protocol UITraitEnvironment <NSObject>
@property(nonatomic, readonly) UITraitCollection* traitCollection;
- (void)traitCollectionDidChange:(nullable UITraitCollection*)previousTraitCollection
    __attribute__((availability(ios, introduced = 8.0, deprecated = 17.0)));
@end

__attribute__((availability(ios, introduced = 2.0)))
@interface UIEvent : NSObject
@end

__attribute__((availability(ios, introduced = 2.0)))
@interface UITouch : NSObject
- (CGPoint)locationInView:(nullable UIView*)view;
@end

__attribute__((availability(ios, introduced = 2.0)))
@interface UIResponder : NSObject
- (void)touchesBegan:(NSSet<UITouch*>*)touches withEvent:(nullable UIEvent*)event;
- (void)touchesMoved:(NSSet<UITouch*>*)touches withEvent:(nullable UIEvent*)event;
- (void)touchesEnded:(NSSet<UITouch*>*)touches withEvent:(nullable UIEvent*)event;
- (void)touchesCancelled:(NSSet<UITouch*>*)touches withEvent:(nullable UIEvent*)event;
@end

__attribute__((availability(ios, introduced = 2.0)))
@interface UIView : UIResponder <UITraitEnvironment>
@property(class, nonatomic, readonly) Class layerClass;
- (instancetype)initWithFrame:(CGRect)frame NS_DESIGNATED_INITIALIZER;
- (nullable instancetype)initWithCoder:(NSCoder*)coder NS_DESIGNATED_INITIALIZER;
@property(nonatomic, readonly, strong) CALayer* layer;
@property(nonatomic) CGRect bounds;
@property(nullable, nonatomic, readonly) UIWindow* window;
@property(nonatomic) CGFloat contentScaleFactor;
@property(nonatomic, getter=isMultipleTouchEnabled) BOOL multipleTouchEnabled;
@property(nonatomic, readonly) UIEdgeInsets safeAreaInsets __attribute__((availability(ios, introduced = 11.0)));
- (void)didMoveToWindow;
- (void)layoutSubviews;
- (void)layoutIfNeeded;
@end

__attribute__((availability(ios, introduced = 8.0)))
@protocol UIViewControllerTransitionCoordinatorContext <NSObject>
@end

__attribute__((availability(ios, introduced = 8.0)))
@protocol UIViewControllerTransitionCoordinator <UIViewControllerTransitionCoordinatorContext>
- (BOOL)animateAlongsideTransition:
            (void (^_Nullable)(id<UIViewControllerTransitionCoordinatorContext> context))animation
                        completion:(void (^_Nullable)(
                                       id<UIViewControllerTransitionCoordinatorContext> context))
                                       completion;
@end

__attribute__((availability(ios, introduced = 8.0)))
@protocol UIContentContainer <NSObject>
- (void)viewWillTransitionToSize:(CGSize)size
       withTransitionCoordinator:(id<UIViewControllerTransitionCoordinator>)coordinator;
@end

__attribute__((availability(ios, introduced = 2.0)))
@interface UIViewController : UIResponder <UITraitEnvironment, UIContentContainer>
- (instancetype)initWithNibName:(nullable NSString*)nibNameOrNil
                         bundle:(nullable NSBundle*)nibBundleOrNil NS_DESIGNATED_INITIALIZER;
- (nullable instancetype)initWithCoder:(NSCoder*)coder NS_DESIGNATED_INITIALIZER;
@property(null_resettable, nonatomic, strong) UIView* view;
@property(nullable, nonatomic, readonly, strong) UIView* viewIfLoaded __attribute__((availability(ios, introduced = 9.0)));
- (void)loadView;
- (void)loadViewIfNeeded __attribute__((availability(ios, introduced = 9.0)));
- (void)viewDidLoad;
@end

__attribute__((availability(ios, introduced = 2.0)))
@interface UIScreen : NSObject <UITraitEnvironment>
@property(class, nonatomic, readonly) UIScreen* mainScreen __attribute__((availability(ios, introduced = 2.0, deprecated = 26.0)));
@property(nonatomic, readonly) CGRect bounds;
@property(nonatomic, readonly) CGRect nativeBounds __attribute__((availability(ios, introduced = 8.0)));
@property(nonatomic, readonly) CGFloat nativeScale __attribute__((availability(ios, introduced = 8.0)));
@end

__attribute__((availability(ios, introduced = 13.0)))
@interface UIScene : UIResponder
@end

// The scene lifecycle (iOS 13 and later): a scene's session, the options it connects with, the
// configuration that names its delegate's class, and the delegate's callbacks.
typedef NSString* UISceneSessionRole;

__attribute__((availability(ios, introduced = 13.0)))
@interface UISceneSession : NSObject
@property(nonatomic, readonly) UISceneSessionRole role;
@end

__attribute__((availability(ios, introduced = 13.0)))
@interface UISceneConnectionOptions : NSObject
@end

__attribute__((availability(ios, introduced = 13.0)))
@interface UISceneConfiguration : NSObject <NSCopying>
- (instancetype)initWithName:(nullable NSString*)name
                 sessionRole:(UISceneSessionRole)sessionRole NS_DESIGNATED_INITIALIZER;
@property(nonatomic, nullable) Class delegateClass;
@end

__attribute__((availability(ios, introduced = 13.0)))
@protocol UISceneDelegate <NSObject>
@optional
- (void)scene:(UIScene*)scene
    willConnectToSession:(UISceneSession*)session
                 options:(UISceneConnectionOptions*)connectionOptions;
- (void)sceneDidDisconnect:(UIScene*)scene;
- (void)sceneDidBecomeActive:(UIScene*)scene;
- (void)sceneWillResignActive:(UIScene*)scene;
- (void)sceneWillEnterForeground:(UIScene*)scene;
- (void)sceneDidEnterBackground:(UIScene*)scene;
@end

__attribute__((availability(ios, introduced = 13.0)))
@protocol UIWindowSceneDelegate <UISceneDelegate>
@end

// The scene's geometry (iOS 16): not used by the code, whose deployment target is older.
__attribute__((availability(ios, introduced = 16.0)))
@interface UIWindowSceneGeometry : NSObject
@property(nonatomic, readonly) UIInterfaceOrientation interfaceOrientation;
@end

__attribute__((availability(ios, introduced = 13.0)))
@interface UIWindowScene : UIScene
@property(nonatomic, readonly) UIInterfaceOrientation interfaceOrientation __attribute__((availability(ios, introduced = 13.0, deprecated = 26.0)));
@property(nonatomic, readonly) UIWindowSceneGeometry* effectiveGeometry __attribute__((availability(ios, introduced = 16.0)));
@end

__attribute__((availability(ios, introduced = 2.0)))
@interface UIWindow : UIView
- (instancetype)initWithFrame:(CGRect)frame NS_DESIGNATED_INITIALIZER;
- (nullable instancetype)initWithCoder:(NSCoder*)coder NS_DESIGNATED_INITIALIZER;
- (instancetype)initWithWindowScene:(UIWindowScene*)windowScene __attribute__((availability(ios, introduced = 13.0)));
@property(nullable, nonatomic, strong) UIViewController* rootViewController;
@property(nullable, nonatomic, weak) UIWindowScene* windowScene __attribute__((availability(ios, introduced = 13.0)));
@property(nonatomic, readonly, getter=isKeyWindow) BOOL keyWindow;
- (void)makeKeyAndVisible;
@end

__attribute__((availability(ios, introduced = 2.0)))
@interface UIApplication : UIResponder
@property(class, nonatomic, readonly) UIApplication* sharedApplication;
@property(nonatomic, readonly) UIApplicationState applicationState __attribute__((availability(ios, introduced = 4.0)));
@end

@protocol UIApplicationDelegate <NSObject>
@optional
- (void)applicationWillTerminate:(UIApplication*)application;
- (UISceneConfiguration*)application:(UIApplication*)application
    configurationForConnectingSceneSession:(UISceneSession*)connectingSceneSession
                                   options:(UISceneConnectionOptions*)options
    __attribute__((availability(ios, introduced = 13.0)));
@end

UIKIT_EXTERN int UIApplicationMain(int argc, char* _Nullable argv[_Nonnull],
                                   NSString* _Nullable principalClassName,
                                   NSString* _Nullable delegateClassName);

NS_ASSUME_NONNULL_END
