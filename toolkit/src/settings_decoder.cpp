#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "settings.h"

namespace sprig {
namespace {

using nlohmann::json;

bool isJsonWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool blank(std::string_view bytes) {
  for (char c : bytes) {
    if (!isJsonWhitespace(c)) return false;
  }
  return true;
}

std::string wrongType(std::string_view key, std::string_view wanted, const json& value) {
  return "\"" + std::string(key) + "\" must be " + std::string(wanted) + ", but is " +
         value.type_name();
}

// Each key decodes on its own, so one bad value costs only that key.
void decodeString(const json& object, std::string_view key, std::string& out,
                  std::vector<std::string>& problems) {
  const auto it = object.find(key);
  if (it == object.end()) return;
  if (!it->is_string()) {
    problems.push_back(wrongType(key, "a string", *it));
    return;
  }
  out = it->get<std::string>();
}

void decodeFloat(const json& object, std::string_view key, float& out,
                 std::vector<std::string>& problems) {
  const auto it = object.find(key);
  if (it == object.end()) return;
  // is_number() rather than get<double>(): the latter would quietly turn true into 1.
  if (!it->is_number()) {
    problems.push_back(wrongType(key, "a number", *it));
    return;
  }
  const double value = it->get<double>();
  // Converting a double beyond the float range is undefined, so it is refused here.
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
    problems.push_back("\"" + std::string(key) + "\" is out of range: " + it->dump());
    return;
  }
  out = static_cast<float>(value);
}

}  // namespace

SettingsDecoding decodeSettings(std::string_view bytes) {
  SettingsDecoding result;
  if (blank(bytes)) return result;

  json document;
  try {
    document = json::parse(bytes.begin(), bytes.end());
  } catch (const json::exception& e) {
    result.error = e.what();
    return result;
  }
  if (!document.is_object()) {
    result.error = std::string("settings must be a JSON object, but are ") + document.type_name();
    return result;
  }

  std::vector<std::string> problems;
  decodeString(document, "theme", result.settings.theme, problems);
  decodeFloat(document, "scale", result.settings.scale, problems);
  decodeString(document, "primary_color", result.settings.primaryColor, problems);
  if (!problems.empty()) {
    std::string cause = problems.front();
    for (std::size_t i = 1; i < problems.size(); ++i) cause += "; " + problems[i];
    result.error = std::move(cause);
  }
  return result;
}

}  // namespace sprig
