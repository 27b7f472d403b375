#include <sprig/sprig.h>

int main() {
  sprig::App& app = sprig::newApp("");
  sprig::Window& window = sprig::newWindow(app, "Hello World");
  sprig::Label& label = sprig::newLabel("Hello World!");
  sprig::setContent(window, label);
  sprig::showAndRun(window);
}
