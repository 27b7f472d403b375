#include "view_controller.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "gl_view.h"
#include "touch_identities.h"

@implementation SPRViewController {
  ios::ViewController* _controller;
  uikit::TouchIdentities _touches;
}

- (instancetype)initWithController:(ios::ViewController*)controller {
  self = [super initWithNibName:nil bundle:nil];
  if (self != nil) _controller = controller;
  return self;
}

- (void)loadView {
  SPRGLView* view = [[SPRGLView alloc] initWithFrame:UIScreen.mainScreen.bounds];
  view.controller = _controller;
  view.multipleTouchEnabled = YES;
  self.view = view;
}

- (SPRGLView*)glView {
  return (SPRGLView*)self.viewIfLoaded;
}

- (void)viewDidLoad {
  [super viewDidLoad];
  _controller->viewDidLoad();
}

- (void)viewWillTransitionToSize:(CGSize)size
       withTransitionCoordinator:(id<UIViewControllerTransitionCoordinator>)coordinator {
  [super viewWillTransitionToSize:size withTransitionCoordinator:coordinator];
  const ios::Size to{size.width, size.height};
  _controller->viewWillTransitionToSize(to);
  ios::ViewController* controller = _controller;
  [coordinator animateAlongsideTransition:nil
                               completion:^(id<UIViewControllerTransitionCoordinatorContext>) {
                                 controller->viewDidTransitionToSize(to);
                               }];
}

- (void)traitCollectionDidChange:(UITraitCollection*)previousTraitCollection {
  [super traitCollectionDidChange:previousTraitCollection];
  _controller->traitCollectionDidChange();
}

- (void)touchesBegan:(NSSet<UITouch*>*)touches withEvent:(UIEvent*)event {
  [self forwardTouches:touches phase:ios::TouchPhase::Began];
}

- (void)touchesMoved:(NSSet<UITouch*>*)touches withEvent:(UIEvent*)event {
  [self forwardTouches:touches phase:ios::TouchPhase::Moved];
}

- (void)touchesEnded:(NSSet<UITouch*>*)touches withEvent:(UIEvent*)event {
  [self forwardTouches:touches phase:ios::TouchPhase::Ended];
}

- (void)touchesCancelled:(NSSet<UITouch*>*)touches withEvent:(UIEvent*)event {
  [self forwardTouches:touches phase:ios::TouchPhase::Cancelled];
}

- (void)forwardTouches:(NSSet<UITouch*>*)touches phase:(ios::TouchPhase)phase {
  std::vector<ios::Touch> batch;
  for (UITouch* touch in touches) {
    const std::optional<std::uint64_t> identity =
        _touches.identify((__bridge const void*)touch, phase);
    if (!identity) continue;
    const CGPoint at = [touch locationInView:nil];
    batch.push_back({*identity, phase, at.x, at.y});
  }
  if (!batch.empty()) _controller->touchesChanged(batch);
}

@end
