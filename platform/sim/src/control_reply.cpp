#include "sim/control_reply.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "overloaded.h"
#include "sim/device_type.h"

namespace sim::reply {
namespace {

using nlohmann::json;

// The device's bytes as an exception's message can carry them: a NUL, which would end the
// message there, as \0. Whoever prints a message escapes the rest for its own output.
std::string messageText(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    if (c == '\0') {
      text += "\\0";
    } else {
      text += c;
    }
  }
  return text;
}

// The start of a reply line, for a message about it.
std::string excerpt(std::string_view line) { return messageText(line.substr(0, 80)); }

[[noreturn]] void unexpected(const command::Command& request, std::string_view line) {
  throw std::runtime_error("the device's reply to " + command::encode(request) +
                           " is not the one it gets: " + excerpt(line));
}

// A whole number of `json` within [min, max], or an error naming `what`: a fraction, a
// negative count or one beyond the range is never taken as a value wrapped or cut to fit.
int whole(const json& j, const char* name, int min, int max, const std::string& what) {
  auto it = j.find(name);
  if (it == j.end()) throw std::runtime_error(what + " has no \"" + name + "\"");
  const bool fits = it->is_number_integer() && it->get<std::int64_t>() >= min &&
                    (it->is_number_unsigned() ? it->get<std::uint64_t>() <= std::uint64_t(max)
                                              : it->get<std::int64_t>() <= max);
  if (!fits)
    throw std::runtime_error(what + "'s \"" + name + "\" is " + it->dump() +
                             ", not a whole number from " + std::to_string(min) + " to " +
                             std::to_string(max));
  return static_cast<int>(it->get<std::int64_t>());
}

// The JSON object after "ok ", or null when the line has none.
json object(std::string_view body) {
  json j = json::parse(body, nullptr, false);
  return j.is_object() ? j : json();
}

Reply appearance(const command::Command& request, std::string_view line, std::string_view body) {
  json j = object(body);
  if (j.is_null() || !j.contains("appearance")) unexpected(request, line);
  const json& word = j["appearance"];
  auto value = word.is_string() ? fromWord<sim::Appearance>(word.get<std::string>()) : std::nullopt;
  if (!value) unexpected(request, line);
  return Appearance{*value};
}

Reply frame(std::string_view body) {
  json header = json::parse(body, nullptr, false);
  if (!header.is_object())
    throw std::runtime_error("the device sent a bad screenshot header: " + excerpt(body));
  // Bounded by the largest screen a device may have, so a corrupt header cannot make a client
  // allocate without limit.
  const std::string what = "the device's screenshot header";
  return Frame{whole(header, "width", 1, kMaxNativePixelSide, what),
               whole(header, "height", 1, kMaxNativePixelSide, what)};
}

}  // namespace

std::string encode(const Reply& reply) {
  return std::visit(
      Overloaded{
          [](const Done&) -> std::string { return "ok"; },
          [](const Appearance& a) -> std::string {
            return "ok " + json{{"appearance", wordOf(a.value)}}.dump();
          },
          [](const Rotating&) -> std::string { return "ok {}"; },
          [](const Delivered& d) { return "ok {\"delivered\":" + std::to_string(d.fingers) + "}"; },
          [](const Frame& f) {
            return "ok {\"width\":" + std::to_string(f.width) +
                   ",\"height\":" + std::to_string(f.height) + "}";
          },
          [](const DeviceStatus& s) { return "ok " + sim::encode(s); },
          [](const Error& e) { return "error " + e.message; },
      },
      reply);
}

Reply decode(const command::Command& request, std::string_view line) {
  if (line == "error") return Error{"the device reported an error"};
  if (line.substr(0, 6) == "error ") return Error{messageText(line.substr(6))};
  if (line != "ok" && line.substr(0, 3) != "ok ") {
    throw std::runtime_error("the device sent a reply that is neither ok nor error: " +
                             excerpt(line));
  }
  const std::string_view body = line.size() > 3 ? line.substr(3) : std::string_view();
  return std::visit(
      Overloaded{
          [&](const command::Status&) -> Reply {
            try {
              return decodeStatus(body);
            } catch (const std::exception& e) {
              throw std::runtime_error(std::string("the device sent a bad status: ") + e.what());
            }
          },
          [&](const command::GetAppearance&) -> Reply { return appearance(request, line, body); },
          [&](const command::SetAppearance&) -> Reply { return appearance(request, line, body); },
          [&](const command::Rotate&) -> Reply {
            if (object(body).is_null()) unexpected(request, line);
            return Rotating{};
          },
          [&](const command::Multitouch&) -> Reply {
            json j = object(body);
            if (j.is_null() || !j.contains("delivered") || !j["delivered"].is_number_integer())
              unexpected(request, line);
            return Delivered{whole(j, "delivered", 0, std::numeric_limits<int>::max(),
                                   "the device's count of fingers")};
          },
          [&](const command::Screenshot&) -> Reply { return frame(body); },
          [&](const auto&) -> Reply {
            if (line != "ok") unexpected(request, line);
            return Done{};
          },
      },
      request);
}

}  // namespace sim::reply
