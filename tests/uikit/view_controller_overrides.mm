// The check of platform/uikit/src/view_controller.mm with the UIViewController methods
// SPRViewController must override declared again in a class extension: clang then wants each
// of them defined in SPRViewController's own @implementation, so an override whose name is
// misspelt there is reported as missing (gl_view_overrides.mm says why not a protocol).
#include "view_controller.h"

@interface SPRViewController ()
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

#include "view_controller.mm"
