// Any bytes as a settings file. Besides surviving them, the decoder must agree with an
// independent reading of the same document: which keys apply, with which values, and whether
// there is an error at all. It must also read the same when it holds the strings and numbers it
// does not keep only up to the shortest length, checking the rest as it goes by.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings.h"

namespace {

using nlohmann::json;
// nlohmann/json refuses a number beyond its float type outright, though it is valid JSON: with
// long double it reads those beyond a double too.
using WideJson = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                      std::uint64_t, long double>;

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

// What the decoder should make of the document, key by key. `exactScale` is false where the
// reading's numbers are not the decoder's doubles.
template <class Json>
Expected expect(const Json& object, bool exactScale) {
  Expected e;
  if (const auto it = object.find("theme"); it != object.end()) {
    if (it->is_string()) {
      e.settings.theme = it->template get<std::string>();
    } else {
      e.error = true;
    }
  }
  if (const auto it = object.find("scale"); it != object.end()) {
    if (!it->is_number()) {
      e.error = true;
    } else {
      const auto v = it->template get<typename Json::number_float_t>();
      if (std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max()) {
        e.settings.scale =
            exactScale ? static_cast<float>(v) : std::numeric_limits<float>::quiet_NaN();
      } else {
        e.error = true;
      }
    }
  }
  if (const auto it = object.find("primary_color"); it != object.end()) {
    if (it->is_string()) {
      e.settings.primaryColor = it->template get<std::string>();
    } else {
      e.error = true;
    }
  }
  return e;
}

template <class Json>
void compare(const Json& document, const sprig::SettingsDecoding& got, bool exactScale) {
  if (!document.is_object()) {
    check(got.error.has_value(), "a document that is not a JSON object decoded without error");
    check(got.settings == sprig::Settings{}, "settings applied from a document that is not one");
    return;
  }
  const Expected want = expect(document, exactScale);
  check(got.error.has_value() == want.error, "error reported for the wrong documents");
  check(got.settings.theme == want.settings.theme, "\"theme\" differs from the document's");
  check(got.settings.primaryColor == want.settings.primaryColor,
        "\"primary_color\" differs from the document's");
  // Bitwise through ==, except that a NaN never gets here: the range check refuses it.
  if (!std::isnan(want.settings.scale)) {
    check(got.settings.scale == want.settings.scale, "\"scale\" differs from the document's");
  }
}

enum class Reading { Done, NotJson, BeyondItsNumbers };

// nlohmann/json's own reading of the bytes, compared with the decoder's.
template <class Json>
Reading compareWith(std::string_view bytes, const sprig::SettingsDecoding& got, bool exactScale) {
  try {
    compare(Json::parse(bytes.begin(), bytes.end()), got, exactScale);
    return Reading::Done;
  } catch (const json::out_of_range& e) {
    if (e.id == 406) return Reading::BeyondItsNumbers;
  } catch (const json::exception&) {
  }
  return Reading::NotJson;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const sprig::SettingsDecoding got = sprig::decodeSettings(bytes);
  check(!got.error || !got.error->empty(), "an error without a cause");

  std::string_view rest = bytes;
  const sprig::SettingsDecoding shortened = sprig::decodeSettings(
      [&rest](std::span<char> buffer) {
        // A few bytes at a time, so that chunk edges fall everywhere.
        const std::size_t n = std::min({buffer.size(), rest.size(), std::size_t{7}});
        std::memcpy(buffer.data(), rest.data(), n);
        rest.remove_prefix(n);
        return n;
      },
      sprig::kShortestCopiedToken);
  check(shortened.settings == got.settings, "shortened tokens changed the settings");
  check(shortened.error.has_value() == got.error.has_value(),
        "shortened tokens changed whether there is an error");

  if (blank(bytes)) {
    check(got == sprig::SettingsDecoding{}, "blank input is not \"no settings\"");
    return 0;
  }

  Reading reading = compareWith<json>(bytes, got, true);
  if (reading == Reading::BeyondItsNumbers) reading = compareWith<WideJson>(bytes, got, false);
  if (reading == Reading::NotJson) {
    check(got.error.has_value(), "bytes that are not JSON decoded without error");
    check(got.settings == sprig::Settings{}, "settings applied from bytes that are not JSON");
  }
  // Numbers beyond a long double too: no reading to compare with.
  return 0;
}
