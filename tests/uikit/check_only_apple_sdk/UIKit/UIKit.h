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

@interface UITraitCollection : NSObject
@property(nonatomic, readonly) UIUserInterfaceStyle userInterfaceStyle;
@end

@protocol UITraitEnvironment <NSObject>
@property(nonatomic, readonly) UITraitCollection* traitCollection;
- (void)traitCollectionDidChange:(nullable UITraitCollection*)previousTraitCollection;
@end

@interface UIEvent : NSObject
@end

@interface UITouch : NSObject
- (CGPoint)locationInView:(nullable UIView*)view;
@end

@interface UIResponder : NSObject
- (void)touchesBegan:(NSSet<UITouch*>*)touches withEvent:(nullable UIEvent*)event;
- (void)touchesMoved:(NSSet<UITouch*>*)touches withEvent:(nullable UIEvent*)event;
- (void)touchesEnded:(NSSet<UITouch*>*)touches withEvent:(nullable UIEvent*)event;
- (void)touchesCancelled:(NSSet<UITouch*>*)touches withEvent:(nullable UIEvent*)event;
@end

@interface UIView : UIResponder <UITraitEnvironment>
@property(class, nonatomic, readonly) Class layerClass;
- (instancetype)initWithFrame:(CGRect)frame NS_DESIGNATED_INITIALIZER;
- (nullable instancetype)initWithCoder:(NSCoder*)coder NS_DESIGNATED_INITIALIZER;
@property(nonatomic, readonly, strong) CALayer* layer;
@property(nonatomic) CGRect bounds;
@property(nullable, nonatomic, readonly) UIWindow* window;
@property(nonatomic) CGFloat contentScaleFactor;
@property(nonatomic, getter=isMultipleTouchEnabled) BOOL multipleTouchEnabled;
@property(nonatomic, readonly) UIEdgeInsets safeAreaInsets;
- (void)didMoveToWindow;
- (void)layoutSubviews;
- (void)layoutIfNeeded;
@end

@protocol UIViewControllerTransitionCoordinatorContext <NSObject>
@end

@protocol UIViewControllerTransitionCoordinator <UIViewControllerTransitionCoordinatorContext>
- (BOOL)animateAlongsideTransition:
            (void (^_Nullable)(id<UIViewControllerTransitionCoordinatorContext> context))animation
                        completion:(void (^_Nullable)(
                                       id<UIViewControllerTransitionCoordinatorContext> context))
                                       completion;
@end

@protocol UIContentContainer <NSObject>
- (void)viewWillTransitionToSize:(CGSize)size
       withTransitionCoordinator:(id<UIViewControllerTransitionCoordinator>)coordinator;
@end

@interface UIViewController : UIResponder <UITraitEnvironment, UIContentContainer>
- (instancetype)initWithNibName:(nullable NSString*)nibNameOrNil
                         bundle:(nullable NSBundle*)nibBundleOrNil NS_DESIGNATED_INITIALIZER;
- (nullable instancetype)initWithCoder:(NSCoder*)coder NS_DESIGNATED_INITIALIZER;
@property(null_resettable, nonatomic, strong) UIView* view;
@property(nullable, nonatomic, readonly, strong) UIView* viewIfLoaded;
- (void)loadView;
- (void)loadViewIfNeeded;
- (void)viewDidLoad;
@end

@interface UIScreen : NSObject <UITraitEnvironment>
@property(class, nonatomic, readonly) UIScreen* mainScreen;
@property(nonatomic, readonly) CGRect bounds;
@property(nonatomic, readonly) CGRect nativeBounds;
@property(nonatomic, readonly) CGFloat nativeScale;
@end

@interface UIScene : UIResponder
@end

// The scene lifecycle (iOS 13 and later): a scene's session, the options it connects with, the
// configuration that names its delegate's class, and the delegate's callbacks.
typedef NSString* UISceneSessionRole;

@interface UISceneSession : NSObject
@property(nonatomic, readonly) UISceneSessionRole role;
@end

@interface UISceneConnectionOptions : NSObject
@end

@interface UISceneConfiguration : NSObject <NSCopying>
- (instancetype)initWithName:(nullable NSString*)name
                 sessionRole:(UISceneSessionRole)sessionRole NS_DESIGNATED_INITIALIZER;
@property(nonatomic, nullable) Class delegateClass;
@end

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

@protocol UIWindowSceneDelegate <UISceneDelegate>
@end

@interface UIWindowScene : UIScene
@property(nonatomic, readonly) UIInterfaceOrientation interfaceOrientation;
@end

@interface UIWindow : UIView
- (instancetype)initWithFrame:(CGRect)frame NS_DESIGNATED_INITIALIZER;
- (nullable instancetype)initWithCoder:(NSCoder*)coder NS_DESIGNATED_INITIALIZER;
- (instancetype)initWithWindowScene:(UIWindowScene*)windowScene;
@property(nullable, nonatomic, strong) UIViewController* rootViewController;
@property(nullable, nonatomic, weak) UIWindowScene* windowScene;
@property(nonatomic, readonly, getter=isKeyWindow) BOOL keyWindow;
- (void)makeKeyAndVisible;
@end

@interface UIApplication : UIResponder
@property(class, nonatomic, readonly) UIApplication* sharedApplication;
@property(nonatomic, readonly) UIApplicationState applicationState;
@end

@protocol UIApplicationDelegate <NSObject>
@optional
- (void)applicationWillTerminate:(UIApplication*)application;
- (UISceneConfiguration*)application:(UIApplication*)application
    configurationForConnectingSceneSession:(UISceneSession*)connectingSceneSession
                                   options:(UISceneConnectionOptions*)options;
@end

UIKIT_EXTERN int UIApplicationMain(int argc, char* _Nullable argv[_Nonnull],
                                   NSString* _Nullable principalClassName,
                                   NSString* _Nullable delegateClassName);

NS_ASSUME_NONNULL_END
