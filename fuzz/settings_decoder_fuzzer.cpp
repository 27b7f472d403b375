// Any bytes as a settings file. Besides surviving them, the decoder must agree with an
// independent reading of the same bytes, by nlohmann/json's DOM parser and its callback: which
// keys apply, with which values, and whether there is an error at all; also where a parse error
// ends the document. Read from a C stream, as the file is, it must decode the same as from
// memory, and its cause stays short whatever the file holds.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "settings.h"

namespace {

using nlohmann::json;

// Longer than any cause: the parser's message with its quote cut down, and three keys' own.
constexpr std::size_t kLongestCause = 1024;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "settings decoder property broken: %s\n", what);
  std::abort();
}

void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

bool blank(std::string_view bytes) {
  return bytes.find_first_not_of(" \t\n\r") == std::string_view::npos;
}

struct Expected {
  sprig::Settings settings;
  bool error = false;
};

// The top-level object's keys as the DOM parser reports them, up to where it stops.
Expected expect(std::string_view bytes) {
  enum class Key { None, Theme, Scale, PrimaryColor };
  bool object = false;
  Key pending = Key::None;
  sprig::Settings settings;
  bool wrong[3] = {false, false, false};
  const auto settle = [&](const json* value) {
    const Key key = pending;
    pending = Key::None;
    if (key == Key::None) return;
    bool& bad = wrong[static_cast<int>(key) - 1];
    if (key == Key::Scale) {
      // Rounded to nearest, as the conversion does: too large only where it gives infinity.
      const float rounded = value && value->is_number()
                                ? static_cast<float>(value->get<double>())
                                : std::numeric_limits<float>::infinity();
      bad = !std::isfinite(rounded);
      if (!bad) settings.scale = rounded;
      return;
    }
    bad = !(value && value->is_string());
    if (!bad) (key == Key::Theme ? settings.theme : settings.primaryColor) = value->get<std::string>();
  };
  const json::parser_callback_t callback = [&](int depth, json::parse_event_t event,
                                               json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        if (depth == 0) object = true;
        [[fallthrough]];
      case json::parse_event_t::array_start:
        if (depth == 1) settle(nullptr);
        break;
      case json::parse_event_t::key:
        if (depth == 1) {
          const std::string name = parsed.get<std::string>();
          pending = name == "theme"           ? Key::Theme
                    : name == "scale"         ? Key::Scale
                    : name == "primary_color" ? Key::PrimaryColor
                                              : Key::None;
          if (pending != Key::None) {
            wrong[static_cast<int>(pending) - 1] = false;
            if (pending == Key::Theme) settings.theme.clear();
            if (pending == Key::Scale) settings.scale = 0;
            if (pending == Key::PrimaryColor) settings.primaryColor.clear();
          }
        }
        break;
      case json::parse_event_t::value:
        if (depth == 0 && !parsed.is_object()) object = false;
        if (depth == 1) settle(&parsed);
        break;
      default:
        break;
    }
    return true;
  };
  const json document = json::parse(bytes.begin(), bytes.end(), callback, false);
  Expected e;
  if (!object) {
    e.error = true;
    return e;
  }
  e.settings = settings;
  e.error = document.is_discarded() || wrong[0] || wrong[1] || wrong[2];
  return e;
}

sprig::SettingsDecoding decodeFromStream(std::string bytes) {
  std::FILE* file = fmemopen(bytes.data(), bytes.size(), "r");
  if (file == nullptr) fail("fmemopen failed");
  const sprig::SettingsDecoding decoded = sprig::decodeSettings(file);
  std::fclose(file);
  return decoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const sprig::SettingsDecoding got = sprig::decodeSettings(bytes);
  check(!got.error || !got.error->empty(), "an error without a cause");
  check(!got.error || got.error->size() <= kLongestCause, "a cause that quotes too much");
  // fmemopen takes no empty buffer.
  if (size > 0) check(decodeFromStream(std::string(bytes)) == got, "a stream decodes otherwise");

  if (blank(bytes)) {
    check(got == sprig::SettingsDecoding{}, "blank input is not \"no settings\"");
    return 0;
  }
  const Expected want = expect(bytes);
  check(got.error.has_value() == want.error, "error reported for the wrong documents");
  check(got.settings.theme == want.settings.theme, "\"theme\" differs from the document's");
  check(got.settings.primaryColor == want.settings.primaryColor,
        "\"primary_color\" differs from the document's");
  // Bitwise through ==: both are finite floats.
  check(got.settings.scale == want.settings.scale, "\"scale\" differs from the document's");
  return 0;
}
