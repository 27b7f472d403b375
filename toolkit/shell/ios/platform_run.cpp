// The shell's side of the toolkit's platform hooks on iOS.
#include <ios/platform.h>

#include <memory>
#include <thread>

#include "app_delegate.h"
#include "frame_handover.h"
#include "runtime.h"

namespace sprig::platform {

std::string documentsDirectory() { return ios::documentsDirectory(); }

void run(App& app) {
  EventLoop& loop = eventLoop(app);
  // Both live for the rest of the process: the main loop below never returns.
  static ios_shell::FrameHandover handover;
  std::thread([&loop] { loop.run(handover, steadyClock()); }).detach();
  ios::applicationMain(std::make_unique<ios_shell::AppDelegate>(loop, handover));
}

}  // namespace sprig::platform
