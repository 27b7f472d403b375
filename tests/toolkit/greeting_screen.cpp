#include "greeting_screen.h"

namespace sprig::test {

void GreetingScreen::start() {
  app = std::make_unique<App>("");
  // Bound first, so that the request show() makes is on the manual clock too.
  loop().bind(presenter, clock);
  window = &app->newWindow("Hello World");
  window->setContent(label);
  window->show();
}

void GreetingScreen::step() {
  loop().handleEvents();
  loop().fireDueTimers(clock.now());
}

void GreetingScreen::post(Event event) { loop().post(std::move(event)); }

void GreetingScreen::send(Event event) {
  post(std::move(event));
  step();
}

void GreetingScreen::launch(bool dark) {
  send(StageEvent{Stage::Alive});
  send(iphoneUpdate(dark, false));
  send(iphoneUpdate(dark, true));
  send(StageEvent{Stage::Focused});
  // The update after the view's was made within the interval of the first one's request.
  if (const auto due = loop().nextDeadline(); due && *due > clock.now()) {
    clock.set(*due);
    step();
  }
}

Color GreetingScreen::inkOf(const Image& image) {
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    if (image.rgba[i + 3] == 255) {
      return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
    }
  }
  return {};
}

}  // namespace sprig::test
