// The free functions and singletons of the platform interface, served by the process's device:
// the one place that reads the device's environment, and whose device ends the process.
#include <ios/platform.h>

#include <cstdlib>
#include <exception>

#include "device.h"
#include "pbuffer_drawables.h"

namespace sim {
namespace {

// The process's start as near as a library can see it, when no spawn time was handed over.
const std::int64_t loadNs = MonotonicClock().nowNs();

}  // namespace

Device& Device::instance() {
  // Never destroyed: the app's threads may still use it while the process ends.
  static Device* device = [] {
    static const MonotonicClock clock;
    static ProcessExit exit;
    DeviceConfig config;
    AppContainer container;
    try {
      config = readDeviceConfig([](const char* name) { return std::getenv(name); });
      if (const char* display = std::getenv("DISPLAY")) config.display = display;
      container = AppContainer::open(config.container, std::getenv("TMPDIR"));
    } catch (const AppContainer::Error& e) {
      endProcess(e.status, e.what());
    } catch (const std::exception& e) {
      endProcess(2, e.what());
    }
    if (!config.spawnNs && loadNs <= clock.nowNs()) config.spawnNs = loadNs;
    try {
      return new Device(std::move(config), std::move(container), clock, exit,
                        [] { return std::make_unique<PbufferDrawables>(); });
    } catch (const std::exception& e) {
      // The kernel refused the run loop's epoll, eventfd or timerfd.
      endProcess(1, e.what());
    }
  }();
  return *device;
}

}  // namespace sim

namespace ios {

Application& Application::shared() { return sim::Device::instance().application(); }

void applicationMain(std::unique_ptr<ApplicationDelegate> delegate) {
  sim::Device::instance().run(std::move(delegate));
}

std::string deviceModel() { return sim::Device::instance().config().type.model; }

std::string documentsDirectory() { return sim::Device::instance().documentsDirectory(); }

}  // namespace ios
