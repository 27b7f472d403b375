// SIGTERM, turned into an event of the device's run loop: the handler only writes to an
// eventfd (all a signal handler may safely do, on whichever thread it runs), and the loop runs
// `onSignal` on its own thread when that becomes readable.
//
// One per process: the handler reaches the eventfd through a global. Made once as the device
// starts, and never destroyed (the process ends with _Exit).
#pragma once

#include <functional>

#include "run_loop.h"

namespace sim {

class TerminationSignal {
 public:
  // Installs the handler. Throws std::runtime_error when the kernel refuses the eventfd.
  TerminationSignal(RunLoop& loop, std::function<void()> onSignal);
  TerminationSignal(const TerminationSignal&) = delete;
  TerminationSignal& operator=(const TerminationSignal&) = delete;

 private:
  std::function<void()> onSignal_;
};

}  // namespace sim
