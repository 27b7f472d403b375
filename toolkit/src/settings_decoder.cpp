#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "settings.h"

namespace sprig {
namespace {

using nlohmann::json;

// In the order of their names; None is the place past them.
enum class Key : std::size_t { Theme, Scale, PrimaryColor, None };
constexpr std::array<const char*, 3> kKeyNames = {"theme", "scale", "primary_color"};

// The parser quotes the token it stopped at; a longer one is shown by its two ends.
constexpr std::size_t kQuotedTokenBytes = 80;
constexpr std::size_t kQuotedHeadBytes = 24;
constexpr std::size_t kQuotedTailBytes = 40;

// A double rounds to the nearest float: only from halfway between the largest float and 2^128
// on does it round to infinity (the tie goes to the even neighbour, infinity).
constexpr double kFloatOverflow = 0x1.ffffffp127;

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A token as a message quotes it: a long one by its two ends, at whole characters.
std::string shortQuote(std::string_view token) {
  if (token.size() <= kQuotedTokenBytes) return std::string(token);
  std::size_t head = kQuotedHeadBytes;
  while (head > 0 && isContinuationByte(token[head])) --head;
  std::size_t tail = token.size() - kQuotedTailBytes;
  while (tail < token.size() && isContinuationByte(token[tail])) ++tail;
  return std::string(token.substr(0, head)) + "... (" + std::to_string(token.size()) +
         " bytes) ..." + std::string(token.substr(tail));
}

// The parser's message with its quote of `token` shortened.
std::string withShortQuote(std::string what, const std::string& token) {
  if (token.size() <= kQuotedTokenBytes) return what;
  const std::size_t at = what.find(token);
  if (at != std::string::npos) what.replace(at, token.size(), shortQuote(token));
  return what;
}

// Whether the parser's quote holds only JSON whitespace, as it writes it.
bool blank(std::string_view token) {
  for (;;) {
    if (token.empty()) return true;
    if (token.front() == ' ') {
      token.remove_prefix(1);
      continue;
    }
    bool found = false;
    for (std::string_view space : {"<U+0009>", "<U+000A>", "<U+000D>"}) {
      if (token.starts_with(space)) {
        token.remove_prefix(space.size());
        found = true;
      }
    }
    if (!found) return false;
  }
}

// The parser's events, of which it keeps the top-level object's three keys. A key decodes on
// its own, so one bad value costs only that key; of a key given twice, the last one counts.
class SettingsReader final : public nlohmann::json_sax<json> {
 public:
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
  bool parse_error(std::size_t, const std::string& token,
                   const nlohmann::detail::exception& e) override {
    // Nothing but whitespace before the end: no settings at all.
    if (!sawValue_ && blank(token)) {
      empty_ = true;
    } else {
      parseError_ = withShortQuote(e.what(), token);
    }
    return false;
  }

  SettingsDecoding result() const {
    if (empty_) return {};
    if (topLevel_) {
      return {{}, parseError_.value_or("settings must be a JSON object, but are " + *topLevel_)};
    }
    std::optional<std::string> cause;
    for (const auto& problem : problems_) {
      if (problem) cause = cause ? *cause + "; " + *problem : *problem;
    }
    if (parseError_) cause = cause ? *parseError_ + "; " + *cause : *parseError_;
    return {settings_, cause};
  }

 private:
  static std::size_t index(Key key) { return static_cast<std::size_t>(key); }
  static std::string name(Key key) { return "\"" + std::string(kKeyNames[index(key)]) + "\""; }

  // The key this value belongs to, if it is kept.
  Key take() {
    sawValue_ = true;
    const Key key = depth_ == 1 ? pending_ : Key::None;
    pending_ = Key::None;
    return key;
  }
  void noteTopLevel(const char* type) {
    if (depth_ == 0 && type != std::string_view("object")) topLevel_ = type;
  }
  void wrongType(Key key, const char* type) {
    problems_[index(key)] = name(key) + " must be " +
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
      if (!(std::fabs(value) < kFloatOverflow)) {
        problems_[index(key)] = name(key) + " is out of range: " + shortQuote(text);
      } else {
        // Between the largest float and the midpoint is what rounds to the largest float; the
        // conversion itself is left no value outside the float range.
        constexpr float kLargest = std::numeric_limits<float>::max();
        settings_.scale = std::fabs(value) <= kLargest ? static_cast<float>(value)
                          : value > 0                   ? kLargest
                                                        : -kLargest;
      }
    } else if (key != Key::None) {
      wrongType(key, "number");
    }
    noteTopLevel("number");
    return true;
  }

  std::size_t depth_ = 0;
  Key pending_ = Key::None;
  bool sawValue_ = false;
  bool empty_ = false;
  Settings settings_;
  std::array<std::optional<std::string>, 3> problems_;
  std::optional<std::string> topLevel_;
  std::optional<std::string> parseError_;
};

template <class Parse>
SettingsDecoding decode(const Parse& parse) {
  SettingsReader reader;
  try {
    parse(reader);
  } catch (const std::exception& e) {
    // Only a failed allocation for a token or what is kept can get here.
    return {{}, std::string("settings cannot be read: ") + e.what()};
  }
  return reader.result();
}

}  // namespace

SettingsDecoding decodeSettings(std::string_view bytes) {
  return decode([bytes](SettingsReader& reader) {
    json::sax_parse(bytes.begin(), bytes.end(), &reader);
  });
}

SettingsDecoding decodeSettings(std::FILE* file) {
  return decode([file](SettingsReader& reader) { json::sax_parse(file, &reader); });
}

}  // namespace sprig
