// The public API over the toolkit's objects, which the toolkit keeps for the life of the process.
#include <sprig/sprig.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "app.h"
#include "label.h"
#include "runtime.h"
#include "window.h"

namespace sprig {
namespace {

std::atomic<App*> current{nullptr};

// Never destroyed, not even at exit: the event loop's thread may still be using them then, and
// apps, windows and labels refer to each other in no order that destruction could follow.
template <class T>
T& keepForever(std::unique_ptr<T> object) {
  static std::mutex mutex;
  static auto* kept = new std::vector<std::unique_ptr<T>>;
  std::lock_guard lock(mutex);
  kept->push_back(std::move(object));
  return *kept->back();
}

}  // namespace

App* currentApp() { return current.load(); }

EventLoop& eventLoop(App& app) { return app.loop(); }

App& newApp(std::string_view uniqueId) {
  App& app = keepForever(std::make_unique<App>(std::string(uniqueId)));
  current.store(&app);
  return app;
}

Window& newWindow(App& app, std::string_view title) { return app.newWindow(std::string(title)); }

Label& newLabel(std::string_view text) {
  return keepForever(std::make_unique<Label>(std::string(text)));
}

void setContent(Window& window, Widget& content) { window.setContent(content); }

void setContent(Window& window, Label& content) { window.setContent(content); }

void showAndRun(Window& window) {
  window.show();
  platform::run(window.app());
}

}  // namespace sprig
