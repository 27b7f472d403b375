// The replies of the device's control socket: one line (without its '\n') for each request,
// "ok", "ok JSON" or "error MESSAGE"; a screenshot's line is followed by its pixels. Which kind
// of "ok" a request gets is fixed by the request:
//
//   status                      DeviceStatus      ok {"device":...}
//   appearance [dark|light]     Appearance        ok {"appearance":"dark"}
//   rotate O                    Rotating          ok {}  (the turn has begun, or was not needed)
//   multitouch N                Delivered         ok {"delivered":N}  (fingers the app got)
//   screenshot                  Frame             ok {"width":W,"height":H}, then W*H*4 bytes
//                                                 of RGBA, top row first
//   every other request         Done              ok
//
// and any request may get an Error instead. Pure: the device encodes, clients decode.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "sim/control_command.h"
#include "sim/device_status.h"

namespace sim::reply {

struct Done {
  friend bool operator==(const Done&, const Done&) = default;
};
struct Appearance {
  sim::Appearance value = sim::Appearance::Light;
  friend bool operator==(const Appearance&, const Appearance&) = default;
};
struct Rotating {
  friend bool operator==(const Rotating&, const Rotating&) = default;
};
struct Delivered {
  int fingers = 0;
  friend bool operator==(const Delivered&, const Delivered&) = default;
};
struct Frame {
  int width = 0, height = 0;
  friend bool operator==(const Frame&, const Frame&) = default;
};
struct Error {
  std::string message;
  friend bool operator==(const Error&, const Error&) = default;
};

using Reply = std::variant<Done, Appearance, Rotating, Delivered, Frame, DeviceStatus, Error>;

// The reply line, without its '\n'.
std::string encode(const Reply& reply);

// The reply line the device sent for `request`, without its '\n'. Throws std::runtime_error when
// it is neither ok nor error, or its "ok" is not the one `request` gets, a number in it out of
// its range included (a screenshot's width and height from 1 to kMaxNativePixelSide, fingers
// from 0 to INT_MAX), naming the field. An Error's message, and the excerpt of a bad line in
// an exception's message, hold a NUL of the line as \0.
Reply decode(const command::Command& request, std::string_view line);

}  // namespace sim::reply
