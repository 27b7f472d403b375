#include "view_controller.h"

#include <cstdio>
#include <string>

#include "sim/shortest_number.h"

namespace sim {

void ViewControllerCalls::trace(std::string_view callback) const {
  if (!trace_) return;
  std::printf("iossim: %.*s\n", static_cast<int>(callback.size()), callback.data());
  std::fflush(stdout);
}

ios::ViewController* ViewControllerCalls::keyRoot() const {
  const AppWindow* key = application_.keyWindow();
  return key != nullptr ? key->rootViewController() : nullptr;
}

void ViewControllerCalls::viewDidLoad(ios::ViewController& controller) const {
  trace("viewDidLoad");
  controller.viewDidLoad();
}

bool ViewControllerCalls::viewWillTransitionToSize(ios::Size size) const {
  trace("viewWillTransitionToSize");
  const auto roots = application_.rootViewControllers();
  for (ios::ViewController* root : roots) root->viewWillTransitionToSize(size);
  return !roots.empty();
}

bool ViewControllerCalls::viewDidTransitionToSize(ios::Size size) const {
  trace("viewDidTransitionToSize");
  const auto roots = application_.rootViewControllers();
  for (ios::ViewController* root : roots) root->viewDidTransitionToSize(size);
  return !roots.empty();
}

bool ViewControllerCalls::traitCollectionDidChange() const {
  trace("traitCollectionDidChange");
  const auto roots = application_.rootViewControllers();
  for (ios::ViewController* root : roots) root->traitCollectionDidChange();
  return !roots.empty();
}

bool ViewControllerCalls::touchesChanged(const std::vector<ios::Touch>& batch) const {
  ios::ViewController* root = keyRoot();
  if (root == nullptr || batch.empty()) return false;
  if (trace_) {
    static const char* const kPhases[] = {"began", "moved", "ended", "cancelled"};
    std::string line =
        std::string("touchesChanged ") + kPhases[static_cast<int>(batch.front().phase)];
    for (const ios::Touch& t : batch) line += " " + shortestNumber(t.x) + "," + shortestNumber(t.y);
    trace(line);
  }
  root->touchesChanged(batch);
  return true;
}

bool ViewControllerCalls::displayRefresh(ios::GLView& view) const {
  ios::ViewController* root = keyRoot();
  if (root == nullptr) return false;
  root->displayRefresh(view);
  return true;
}

}  // namespace sim
