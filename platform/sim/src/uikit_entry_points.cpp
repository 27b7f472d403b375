// The free functions and singletons of the platform interface, served by the process's device.
#include <ios/platform.h>

#include "device.h"

namespace ios {

Application& Application::shared() { return sim::Device::instance(); }

void applicationMain(std::unique_ptr<ApplicationDelegate> delegate) {
  sim::Device::instance().run(std::move(delegate));
}

std::string deviceModel() { return sim::Device::instance().config().type.model; }

std::string documentsDirectory() { return sim::Device::instance().documentsDirectory(); }

}  // namespace ios
