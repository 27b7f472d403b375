// The check of platform/uikit/src/view_controller.mm with the UIViewController methods
// SPRViewController must override required: an override whose name is misspelt there is
// reported as missing.
#include "view_controller.h"

@protocol SPRViewControllerOverrides
- (void)loadView;
- (void)viewDidLoad;
- (void)viewWillTransitionToSize:(CGSize)size
       withTransitionCoordinator:(id<UIViewControllerTransitionCoordinator>)coordinator;
- (void)traitCollectionDidChange:(UITraitCollection*)previousTraitCollection;
- (void)touchesBegan:(NSSet<UITouch*>*)touches withEvent:(UIEvent*)event;
- (void)touchesMoved:(NSSet<UITouch*>*)touches withEvent:(UIEvent*)event;
- (void)touchesEnded:(NSSet<UITouch*>*)touches withEvent:(UIEvent*)event;
- (void)touchesCancelled:(NSSet<UITouch*>*)touches withEvent:(UIEvent*)event;
@end

@interface SPRViewController () <SPRViewControllerOverrides>
@end

#include "view_controller.mm"
