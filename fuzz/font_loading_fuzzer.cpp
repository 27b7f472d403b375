// Any bytes as the file a font setting names (the monospace one, which names one file where the
// regular one names four). Either the font loads and the greeting measures and draws sanely
// with it, or the failure is logged once and the built-in font stands in, to the same 26.6 unit
// as if no font had been set.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "error_log.h"
#include "text/text_engine.h"

namespace {

constexpr std::string_view kText = "Hello World!";
constexpr float kSize = 14;
constexpr float kScale = 3;
constexpr sprig::Color kColor{20, 40, 60, 255};
// The built-in font's figures for kText at kSize, in 26.6.
constexpr std::int32_t kBuiltinWidth = 5609;   // 87.640625 units
constexpr std::int32_t kBuiltinHeight = 1323;  // 20.671875 units

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "font loading property broken: %s\n", what);
  std::abort();
}

void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

// One folder and file for the whole run; each input overwrites the file.
class FontFile {
 public:
  FontFile() {
    std::string dir = (std::filesystem::temp_directory_path() / "sprig-font-fuzz-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) fail("cannot make a temporary folder");
    dir_ = dir;
    path_ = (dir_ / "font.ttf").string();
  }
  ~FontFile() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;

  const std::string& write(const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) fail("cannot write the temporary font file");
    return path_;
  }

 private:
  std::filesystem::path dir_;
  std::string path_;
};

std::vector<std::string>& entries() {
  static std::vector<std::string> e;
  return e;
}

bool logged(std::string_view message) {
  for (const std::string& entry : entries()) {
    if (entry.find(message) != std::string::npos) return true;
  }
  return false;
}

std::int64_t scaledSide(std::int32_t units26_6) {
  return static_cast<std::int64_t>(std::round(units26_6 / 64.0 * kScale));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Kept across inputs: setFonts() replaces every font and empties the cache, so no input sees
  // another's.
  static FontFile file;
  static sprig::TextEngine engine;
  static const bool sinkSet = [] {
    sprig::setErrorSink([](std::string_view entry) { entries().emplace_back(entry); });
    return true;
  }();
  (void)sinkSet;
  entries().clear();

  engine.setFonts({"", file.write(data, size)});
  const sprig::TextMetrics metrics = engine.measure(kText, kSize, sprig::TextStyle::Monospace);
  const sprig::Image image =
      engine.render(kText, kSize, sprig::TextStyle::Monospace, kScale, kColor);

  // For triage: what one input did, with FUZZ_VERBOSE=1 set while replaying it.
  static const bool verbose = std::getenv("FUZZ_VERBOSE") != nullptr;
  if (verbose) {
    std::fprintf(stderr, "metrics %d x %d, ascent %d, descent %d; image %d x %d; %zu entries\n",
                 metrics.width, metrics.height, metrics.ascent, metrics.descent, image.width,
                 image.height, entries().size());
    for (const std::string& entry : entries()) std::fputs(entry.c_str(), stderr);
  }

  check(image.rgba.size() ==
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4,
        "image pixels do not match its size");

  if (logged("Error loading specified font")) {
    check(entries().size() == 1, "a failed load logged more than its one entry");
    check(metrics.width == kBuiltinWidth && metrics.height == kBuiltinHeight,
          "a failed load did not keep the built-in font's metrics");
    check(image.width == scaledSide(kBuiltinWidth) && image.height == scaledSide(kBuiltinHeight),
          "a failed load did not draw with the built-in font");
    return 0;
  }

  // The font loaded: whatever it says, the figures stay usable.
  for (const std::string& entry : entries()) {
    check(entry.find("Text image too large") != std::string::npos ||
              entry.find("Error drawing text") != std::string::npos,
          "an unexpected error entry for a font that loaded");
  }
  check(metrics.width >= 0 && metrics.height >= 0, "negative text size");
  check(metrics.ascent >= 0 && metrics.descent >= 0, "negative ascent or descent");
  if (logged("Text image too large") || metrics.height == 0) {
    check(image.width == 0 && image.height == 0, "an image drawn for text refused");
  } else {
    check(image.width == scaledSide(metrics.width) && image.height == scaledSide(metrics.height),
          "the image is not the measured size x the scale");
  }
  return 0;
}
