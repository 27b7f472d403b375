// Any bytes as one request line of the control socket: a command with numbers the device can
// act on at once, which a client's encoding of it gives back unchanged, or a one-line error.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <type_traits>
#include <variant>

#include "sim/control_command.h"

namespace {

namespace command = sim::command;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "control command property broken: %s\n", what);
  std::abort();
}

void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

bool knownOrientation(sim::DeviceOrientation o) {
  return o == sim::DeviceOrientation::Portrait || o == sim::DeviceOrientation::LandscapeLeft ||
         o == sim::DeviceOrientation::LandscapeRight;
}

void checkCommand(const command::Command& parsed) {
  std::visit(
      [](const auto& c) {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, command::Tap>) {
          check(std::isfinite(c.x) && std::isfinite(c.y), "touch at a point that is not finite");
          check(c.holdMs >= 0 && c.holdMs <= command::kMaxHoldMs, "touch held out of bounds");
        } else if constexpr (std::is_same_v<C, command::Drag>) {
          check(std::isfinite(c.x1) && std::isfinite(c.y1) && std::isfinite(c.x2) &&
                    std::isfinite(c.y2),
                "drag between points that are not finite");
        } else if constexpr (std::is_same_v<C, command::Multitouch>) {
          check(c.fingers >= 1 && c.fingers <= command::kMaxFingers, "fingers out of bounds");
        } else if constexpr (std::is_same_v<C, command::Rotate>) {
          check(knownOrientation(c.to), "rotation to an orientation that does not exist");
        }
      },
      parsed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const auto result = command::parse(line);
  if (const auto* error = std::get_if<command::ParseError>(&result)) {
    check(!error->message.empty(), "an error without a message");
    // The message goes back to the client as one line of the reply.
    check(error->message.find('\n') == std::string::npos, "an error message of several lines");
    check(error->message.find('\r') == std::string::npos, "an error message with a return");
    return 0;
  }
  const auto& parsed = std::get<command::Command>(result);
  checkCommand(parsed);
  const auto again = command::parse(command::encode(parsed));
  check(std::holds_alternative<command::Command>(again) &&
            std::get<command::Command>(again) == parsed,
        "a command that does not survive its encoding");
  return 0;
}
