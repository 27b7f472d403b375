#include "sim/device_type.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>

#include "sim/shortest_number.h"

namespace sim {
namespace {

DeviceType make(const char* name, double w, double h, double scale, Insets portrait,
                Insets landscape, double cornerRadiusPt, bool homeIndicator) {
  DeviceType t;
  t.name = name;
  t.widthPt = w;
  t.heightPt = h;
  t.scale = scale;
  t.portrait = portrait;
  t.landscape = landscape;
  t.cornerRadiusPt = cornerRadiusPt;
  t.homeIndicator = homeIndicator;
  return t;
}

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error("device type: " + what);
}

void rejectUnknownKeys(const nlohmann::json& object, std::initializer_list<const char*> known,
                       const std::string& where) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool found = false;
    for (const char* k : known) found = found || it.key() == k;
    if (!found) fail("unknown field " + nlohmann::json(it.key()).dump() + where);
  }
}

double number(const nlohmann::json& object, const char* key, const std::string& where) {
  auto it = object.find(key);
  if (it == object.end()) fail("missing field \"" + std::string(key) + "\"" + where);
  if (!it->is_number()) fail("field \"" + std::string(key) + "\"" + where + " must be a number");
  double v = it->get<double>();
  if (!std::isfinite(v)) fail("field \"" + std::string(key) + "\"" + where + " must be finite");
  return v;
}

std::string text(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) fail("missing field \"" + std::string(key) + "\"");
  if (!it->is_string()) fail("field \"" + std::string(key) + "\" must be a string");
  std::string v = it->get<std::string>();
  if (v.empty()) fail("field \"" + std::string(key) + "\" must not be empty");
  return v;
}

Insets insets(const nlohmann::json& all, const char* orientation) {
  auto it = all.find(orientation);
  if (it == all.end()) return {};
  const std::string where = std::string(" in insets.") + orientation;
  if (!it->is_object()) fail("insets." + std::string(orientation) + " must be an object");
  rejectUnknownKeys(*it, {"top", "left", "bottom", "right"}, where);
  Insets result;
  double* fields[] = {&result.top, &result.left, &result.bottom, &result.right};
  const char* names[] = {"top", "left", "bottom", "right"};
  for (int i = 0; i < 4; ++i) {
    if (!it->contains(names[i])) continue;
    *fields[i] = number(*it, names[i], where);
    if (*fields[i] < 0) fail("field \"" + std::string(names[i]) + "\"" + where + " is negative");
  }
  return result;
}

void checkFits(const Insets& in, double width, double height, const char* orientation) {
  if (in.left + in.right >= width || in.top + in.bottom >= height) {
    fail(std::string("the ") + orientation + " insets leave no room on a " +
         shortestNumber(width) + " x " + shortestNumber(height) + " point screen");
  }
}

}  // namespace

const std::vector<DeviceType>& builtinDeviceTypes() {
  static const std::vector<DeviceType> types = {
      make("iPhone 14", 390, 844, 3, {47, 0, 34, 0}, {0, 47, 21, 47}, 47.33, true),
      make("iPhone 14 Pro Max", 430, 932, 3, {59, 0, 34, 0}, {0, 59, 21, 59}, 55, true),
      make("iPhone SE (3rd generation)", 375, 667, 2, {20, 0, 0, 0}, {}, 0, false),
      make("iPad Pro (11-inch) (4th generation)", 834, 1194, 2, {24, 0, 20, 0}, {24, 0, 20, 0}, 18,
           true),
      make("iPad (9th generation)", 810, 1080, 2, {20, 0, 0, 0}, {20, 0, 0, 0}, 0, false),
  };
  return types;
}

const DeviceType& defaultDeviceType() { return builtinDeviceTypes().front(); }

std::optional<DeviceType> findDeviceType(std::string_view name) {
  for (const DeviceType& t : builtinDeviceTypes()) {
    if (t.name == name) return t;
  }
  return std::nullopt;
}

DeviceType parseDeviceType(std::string_view json) {
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(json);
  } catch (const nlohmann::json::parse_error& e) {
    fail(std::string("invalid JSON: ") + e.what());
  }
  if (!root.is_object()) fail("the JSON must be an object");
  rejectUnknownKeys(root,
                    {"name", "model", "width_pt", "height_pt", "scale", "insets",
                     "corner_radius_pt", "home_indicator"},
                    "");

  DeviceType t;
  t.name = text(root, "name");
  if (root.contains("model")) t.model = text(root, "model");
  t.widthPt = number(root, "width_pt", "");
  t.heightPt = number(root, "height_pt", "");
  t.scale = number(root, "scale", "");
  if (t.widthPt <= 0) fail("field \"width_pt\" must be positive");
  if (t.heightPt <= 0) fail("field \"height_pt\" must be positive");
  if (!(t.scale >= kMinScale && t.scale <= kMaxScale)) {
    fail("field \"scale\" must be from " + shortestNumber(kMinScale) + " to " +
         shortestNumber(kMaxScale) + ", not " + shortestNumber(t.scale));
  }
  // Native pixels, each side checked by division first, so that no product overflows.
  for (auto [key, pt] : {std::pair{"width_pt", t.widthPt}, std::pair{"height_pt", t.heightPt}}) {
    const std::string what = std::string("field \"") + key + "\": " + shortestNumber(pt) +
                             " points at scale " + shortestNumber(t.scale);
    if (pt > kMaxNativePixelSide / t.scale) {
      fail(what + " exceed the largest screen taken, " + std::to_string(kMaxNativePixelSide) +
           " native pixels a side");
    }
    if (std::lround(pt * t.scale) < 1) fail(what + " make less than one native pixel");
  }

  if (auto it = root.find("insets"); it != root.end()) {
    if (!it->is_object()) fail("field \"insets\" must be an object");
    rejectUnknownKeys(*it, {"portrait", "landscape"}, " in insets");
    t.portrait = insets(*it, "portrait");
    t.landscape = insets(*it, "landscape");
  }
  checkFits(t.portrait, t.widthPt, t.heightPt, "portrait");
  checkFits(t.landscape, t.heightPt, t.widthPt, "landscape");
  if (root.contains("corner_radius_pt")) {
    t.cornerRadiusPt = number(root, "corner_radius_pt", "");
    if (t.cornerRadiusPt < 0) fail("field \"corner_radius_pt\" is negative");
    if (2 * t.cornerRadiusPt > std::min(t.widthPt, t.heightPt)) {
      fail("field \"corner_radius_pt\" is more than half the screen's shorter side");
    }
  }
  if (auto it = root.find("home_indicator"); it != root.end()) {
    if (!it->is_boolean()) fail("field \"home_indicator\" must be true or false");
    t.homeIndicator = it->get<bool>();
  }
  return t;
}

std::string toJson(const DeviceType& type) {
  auto insets = [](const Insets& in) {
    return nlohmann::json{
        {"top", in.top}, {"left", in.left}, {"bottom", in.bottom}, {"right", in.right}};
  };
  nlohmann::json j = {
      {"name", type.name},
      {"model", type.model},
      {"width_pt", type.widthPt},
      {"height_pt", type.heightPt},
      {"scale", type.scale},
      {"insets", {{"portrait", insets(type.portrait)}, {"landscape", insets(type.landscape)}}},
      {"corner_radius_pt", type.cornerRadiusPt},
      {"home_indicator", type.homeIndicator},
  };
  return j.dump();
}

}  // namespace sim
