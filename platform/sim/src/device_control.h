// The control socket's requests carried out on the device, and what each is answered: the
// parsed command is dispatched by an exhaustive visit, run through the device's parts, and
// replied to once, at once or when its gesture is over, with the protocol's reply for it
// (sim/control_reply.h). The status record is filled in here.
//
// Screenshot readers of the same presented frame share one copy of it, held only while any of
// them is still being sent; so do the readers of it with the system's bars, a copy of their own
// with the bars of the frame's orientation and appearance blended in. The bars are drawn once
// for each orientation and appearance in turn, not once per screenshot. A copy there is no
// memory for is refused with an error, and the device goes on.
//
// Owned by the device; runs on its main thread, as the control server hands requests over.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "control_server.h"
#include "display_surface.h"
#include "sim/control_command.h"
#include "sim/control_reply.h"
#include "sim/device_status.h"
#include "system_bars.h"

namespace sim {

class Device;

class ControlDispatch {
 public:
  explicit ControlDispatch(Device& device) : device_(device) {}

  // One request line, without its '\n'.
  void handle(const std::string& line, ControlServer::Reply reply);

 private:
  using Reply = std::function<void(const reply::Reply&)>;
  void execute(const command::Command& command, const Reply& reply,
               const ControlServer::Reply& rawReply);
  void screenshot(const command::Screenshot& request, const ControlServer::Reply& reply);
  // The copies of the last presented frame; throw std::bad_alloc.
  std::shared_ptr<const Pixels> plainShot();
  std::shared_ptr<const Pixels> shotWithBars();
  DeviceStatus status() const;

  Device& device_;
  // A copy of a frame screenshots are being sent of, while any is, and the present that
  // showed it.
  struct Shared {
    std::weak_ptr<const Pixels> pixels;
    std::uint64_t frame = 0;
  };
  Shared plain_, withBars_;
  // The system's bars last drawn, and for what.
  SystemBarsOverlay bars_;
  bool barsDrawn_ = false, barsLandscape_ = false, barsDark_ = false;
};

}  // namespace sim
