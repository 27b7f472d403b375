#include "sim/control_reply.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "overloaded.h"
#include "sim/device_type.h"

namespace sim::reply {
namespace {

using nlohmann::json;

[[noreturn]] void unexpected(const command::Command& request, std::string_view line) {
  throw std::runtime_error("the device's reply to " + command::encode(request) +
                           " is not the one it gets: " + std::string(line.substr(0, 80)));
}

// The JSON object after "ok ", or null when the line has none.
json object(std::string_view body) {
  json j = json::parse(body, nullptr, false);
  return j.is_object() ? j : json();
}

Reply appearance(const command::Command& request, std::string_view line, std::string_view body) {
  json j = object(body);
  if (j.is_null() || !j.contains("appearance")) unexpected(request, line);
  if (j["appearance"] == "dark") return Appearance{true};
  if (j["appearance"] == "light") return Appearance{false};
  unexpected(request, line);
}

Reply frame(std::string_view body) {
  Frame f;
  try {
    json header = json::parse(body);
    f.width = header.at("width").get<int>();
    f.height = header.at("height").get<int>();
  } catch (const std::exception&) {
    throw std::runtime_error("the device sent a bad screenshot header: " +
                             std::string(body.substr(0, 80)));
  }
  // Bounded by the largest screen a device may have, so a corrupt header cannot make a client
  // allocate without limit.
  if (f.width <= 0 || f.height <= 0 || f.width > kMaxNativePixelSide ||
      f.height > kMaxNativePixelSide) {
    throw std::runtime_error("the device sent a screenshot of impossible size " +
                             std::to_string(f.width) + "x" + std::to_string(f.height));
  }
  return f;
}

}  // namespace

std::string encode(const Reply& reply) {
  return std::visit(
      Overloaded{
          [](const Done&) -> std::string { return "ok"; },
          [](const Appearance& a) -> std::string {
            return std::string("ok {\"appearance\":\"") + (a.dark ? "dark" : "light") + "\"}";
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
  if (line.substr(0, 6) == "error ") return Error{std::string(line.substr(6))};
  if (line != "ok" && line.substr(0, 3) != "ok ") {
    throw std::runtime_error("the device sent a reply that is neither ok nor error: " +
                             std::string(line.substr(0, 80)));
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
            return Delivered{j["delivered"].get<int>()};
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
