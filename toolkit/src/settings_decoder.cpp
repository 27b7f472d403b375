#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "bounded_json_input.h"
#include "settings.h"

namespace sprig {
namespace {

using nlohmann::json;

// In the order of their names; None is the place past them.
enum class Key : std::size_t { Theme, Scale, PrimaryColor, None };
constexpr std::array<const char*, 3> kKeyNames = {"theme", "scale", "primary_color"};

// The parser's events, of which it keeps the top-level object's three keys. A key decodes on
// its own, so one bad value costs only that key; of a key given twice, the last one counts.
class SettingsReader final : public nlohmann::json_sax<json> {
 public:
  explicit SettingsReader(BoundedJsonInput& input) : input_(input) {}

  bool null() override { return other("null"); }
  bool boolean(bool) override { return other("boolean"); }
  // Every 64-bit integer is within the range of a float.
  bool number_integer(number_integer_t value) override {
    return number(static_cast<double>(value), {});
  }
  bool number_unsigned(number_unsigned_t value) override {
    return number(static_cast<double>(value), {});
  }
  bool number_float(number_float_t value, const string_t& text) override {
    return number(value, text);
  }
  bool string(string_t& value) override {
    const Key key = take();
    if (key == Key::Theme) settings_.theme = std::move(value);
    if (key == Key::PrimaryColor) settings_.primaryColor = std::move(value);
    if (key == Key::Scale) wrongType(key, "string");
    noteTopLevel("string");
    return true;
  }
  bool binary(binary_t&) override { return other("binary"); }
  bool start_object(std::size_t) override {
    other("object");
    ++depth_;
    return true;
  }
  bool key(string_t& name) override {
    if (depth_ != 1) return true;
    const auto* found = std::find(kKeyNames.begin(), kKeyNames.end(), name);
    pending_ = static_cast<Key>(found - kKeyNames.begin());
    if (pending_ != Key::None) {
      // Only the last occurrence of a key counts.
      problems_[index(pending_)].reset();
      if (pending_ == Key::Theme) settings_.theme.clear();
      if (pending_ == Key::Scale) settings_.scale = 0;
      if (pending_ == Key::PrimaryColor) settings_.primaryColor.clear();
    }
    input_.keepNext(pending_ != Key::None);
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override {
    other("array");
    ++depth_;
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    parseError_ = e.what();
    return false;
  }

  const std::string& parseError() const { return parseError_; }
  // The type of a document that is not an object.
  const std::optional<std::string>& topLevel() const { return topLevel_; }
  const Settings& settings() const { return settings_; }
  std::optional<std::string> problems() const {
    std::optional<std::string> cause;
    for (const auto& problem : problems_) {
      if (problem) cause = cause ? *cause + "; " + *problem : *problem;
    }
    return cause;
  }

 private:
  static std::size_t index(Key key) { return static_cast<std::size_t>(key); }
  static std::string quoted(Key key) { return "\"" + std::string(kKeyNames[index(key)]) + "\""; }

  // The key this value belongs to, if it is kept.
  Key take() {
    const Key key = depth_ == 1 ? pending_ : Key::None;
    pending_ = Key::None;
    input_.keepNext(false);
    return key;
  }
  void noteTopLevel(const char* type) {
    if (depth_ == 0 && type != std::string_view("object")) topLevel_ = type;
  }
  void wrongType(Key key, const char* type) {
    problems_[index(key)] = quoted(key) + " must be " +
                            (key == Key::Scale ? "a number" : "a string") + ", but is " + type;
  }
  bool other(const char* type) {
    if (const Key key = take(); key != Key::None) wrongType(key, type);
    noteTopLevel(type);
    return true;
  }
  bool number(double value, std::string_view text) {
    const Key key = take();
    if (key == Key::Scale) {
      // A number beyond a double reaches here as 0; converting a double beyond the float range
      // is undefined, so both are refused.
      const std::string& beyond = input_.lastNumberBeyondDouble();
      if (!beyond.empty() || !std::isfinite(value) ||
          std::fabs(value) > std::numeric_limits<float>::max()) {
        problems_[index(key)] =
            quoted(key) + " is out of range: " + std::string(beyond.empty() ? text : beyond);
      } else {
        settings_.scale = static_cast<float>(value);
      }
    } else if (key != Key::None) {
      wrongType(key, "number");
    }
    noteTopLevel("number");
    return true;
  }

  BoundedJsonInput& input_;
  std::size_t depth_ = 0;
  Key pending_ = Key::None;
  Settings settings_;
  std::array<std::optional<std::string>, 3> problems_;
  std::optional<std::string> topLevel_;
  std::string parseError_;
};

}  // namespace

SettingsDecoding decodeSettings(std::string_view bytes) {
  return decodeSettings([&bytes](std::span<char> buffer) {
    const std::size_t n = std::min(buffer.size(), bytes.size());
    std::memcpy(buffer.data(), bytes.data(), n);
    bytes.remove_prefix(n);
    return n;
  });
}

SettingsDecoding decodeSettings(const SettingsSource& source, std::size_t copiedTokenBytes) {
  BoundedJsonInput input(source, std::max(copiedTokenBytes, kShortestCopiedToken));
  SettingsReader reader(input);
  SettingsDecoding result;
  bool parsed = false;
  try {
    parsed = json::sax_parse(input.begin(), input.end(), &reader);
  } catch (const std::exception& e) {
    // Only a failed allocation for what is kept can get here.
    if (input.sawContent()) result.error = std::string("settings cannot be read: ") + e.what();
    return result;
  }
  if (!input.sawContent()) return result;
  if (!parsed) {
    result.error = input.error() ? *input.error() : reader.parseError();
  } else if (reader.topLevel()) {
    result.error = "settings must be a JSON object, but are " + *reader.topLevel();
  } else {
    result.settings = reader.settings();
    result.error = reader.problems();
  }
  return result;
}

}  // namespace sprig
