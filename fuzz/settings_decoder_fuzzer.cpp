// Any bytes as a settings file. Besides surviving them, the decoder must agree with an
// independent reading of the same document: which keys apply, with which values, and whether
// there is an error at all.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

#include "settings.h"

namespace {

using nlohmann::json;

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

// What the decoder should make of the document, key by key.
Expected expect(const json& object) {
  Expected e;
  if (const auto it = object.find("theme"); it != object.end()) {
    if (it->is_string()) {
      e.settings.theme = it->get<std::string>();
    } else {
      e.error = true;
    }
  }
  if (const auto it = object.find("scale"); it != object.end()) {
    if (!it->is_number()) {
      e.error = true;
    } else {
      const double v = it->get<double>();
      if (std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max()) {
        e.settings.scale = static_cast<float>(v);
      } else {
        e.error = true;
      }
    }
  }
  if (const auto it = object.find("primary_color"); it != object.end()) {
    if (it->is_string()) {
      e.settings.primaryColor = it->get<std::string>();
    } else {
      e.error = true;
    }
  }
  return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const sprig::SettingsDecoding got = sprig::decodeSettings(bytes);
  check(!got.error || !got.error->empty(), "an error without a cause");

  if (blank(bytes)) {
    check(got == sprig::SettingsDecoding{}, "blank input is not \"no settings\"");
    return 0;
  }

  const json document = json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    check(got.error.has_value(), "a document that is not a JSON object decoded without error");
    check(got.settings == sprig::Settings{}, "settings applied from a document that is not one");
    return 0;
  }

  const Expected want = expect(document);
  check(got.error.has_value() == want.error, "error reported for the wrong documents");
  check(got.settings.theme == want.settings.theme, "\"theme\" differs from the document's");
  check(got.settings.primaryColor == want.settings.primaryColor,
        "\"primary_color\" differs from the document's");
  // Bitwise through ==, except that a NaN never gets here: the range check refuses it.
  check(got.settings.scale == want.settings.scale, "\"scale\" differs from the document's");
  return 0;
}
