// greeting_check, the command, run as a person runs it: on screenshots of the real hello that
// iossim saved, as saved and changed the ways a real simulator's screenshot differs from ours
// (its status bar and home indicator drawn over the insets) or a wrong screen does (one pixel).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "greeting_check.h"
#include "iossim_session.h"
#include "run_program.h"

namespace greeting_test {
namespace {

using test_support::Image;
using test_support::IossimSession;
using test_support::Result;
using namespace std::chrono_literals;

// Runs greeting_check with `args`.
Result greetingCheck(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {GREETING_CHECK_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  // The binary's path comes in as a macro; each run is bounded by a 60-second limit.
  return test_support::runProgram(argv, {}, 60s);
}

void paint(Image& image, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // Row-major, four bytes per pixel, with the index computed in size_t.
  std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
  p[0] = r;
  p[1] = g;
  p[2] = b;
  // Alpha is set opaque, so an edited pixel differs from the checker's expectations only through
  // its colour.
  p[3] = 255;
}

// Rows [from, to) drawn over with black and white blocks, as a bar of system glyphs would be.
void drawBar(Image& image, int from, int to) {
  for (int y = from; y < to; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Blocks 9 pixels wide and 7 tall, one in three white and the rest black, so every bar row
      // differs somewhere from either background.
      const std::uint8_t v = (x / 9 + y / 7) % 3 == 0 ? 255 : 0;
      paint(image, x, y, v, v, v);
    }
  }
}

// One grey level up or down, whichever stays in range.
void nudge(Image& image, int x, int y) {
  const std::uint8_t v = image.at(x, y).r;
  // 255 goes down to 254 and any other level goes up, so the pixel stays grey but leaves its exact
  // level.
  const std::uint8_t to = v < 255 ? v + 1 : v - 1;
  paint(image, x, y, to, to, to);
}

// Everything moved one pixel down; the top row keeps its pixels.
void shiftDown(Image& image) {
  const std::size_t row = static_cast<std::size_t>(image.width) * 4;
  // Going from the bottom up copies each row before it is overwritten.
  for (int y = image.height - 1; y > 0; --y) {
    std::copy_n(&image.rgba[(y - 1) * row], row, &image.rgba[y * row]);
  }
}

// Everything moved one pixel right; the left column keeps its pixels.
void shiftRight(Image& image) {
  for (int y = 0; y < image.height; ++y) {
    std::uint8_t* row = &image.rgba[static_cast<std::size_t>(y) * image.width * 4];
    // copy_backward because source and destination overlap with the destination to the right; a
    // forward copy would repeat the first pixel along the row.
    std::copy_backward(row, row + (image.width - 1) * 4, row + image.width * 4);
  }
}

// One change to the saved screenshot and the exit status greeting_check must give for it; 0 means
// the greeting screen, 1 means not.
struct Edit {
  const char* what;
  std::function<void(Image&, const ExpectedScreen&)> apply;
  int status;              // greeting_check's exit status
  int statusIgnoringBars;  // with --ignore-system-bars
};

// Bars confined to the insets pass only when the bars are ignored; one row more, or any change
// outside the insets, fails either way, and a one-pixel shift moves the ink's centre beyond
// kInkCentreTolerance.
const Edit kEdits[] = {
    {"as saved", [](Image&, const ExpectedScreen&) {}, 0, 0},
    {"a status bar over the top inset",
     [](Image& i, const ExpectedScreen& s) { drawBar(i, 0, s.systemBars.top); }, 1, 0},
    {"a home indicator over the bottom inset",
     [](Image& i, const ExpectedScreen& s) {
       drawBar(i, i.height - s.systemBars.bottom, i.height);
     },
     1, 0},
    {"both bars",
     [](Image& i, const ExpectedScreen& s) {
       drawBar(i, 0, s.systemBars.top);
       drawBar(i, i.height - s.systemBars.bottom, i.height);
     },
     1, 0},
    {"a status bar one row taller than the inset",
     [](Image& i, const ExpectedScreen& s) { drawBar(i, 0, s.systemBars.top + 1); }, 1, 1},
    {"a home indicator one row taller than the inset",
     [](Image& i, const ExpectedScreen& s) {
       // Starts one row above the bottom inset, a row the option still checks.
       drawBar(i, i.height - s.systemBars.bottom - 1, i.height);
     },
     1, 1},
    {"one background pixel off by one grey level",
     [](Image& i, const ExpectedScreen&) { nudge(i, i.width / 2, i.height / 2); }, 1, 1},
    {"one pixel of the top inset off by one grey level",
     [](Image& i, const ExpectedScreen& s) { nudge(i, i.width - 1, s.systemBars.top - 1); }, 1, 0},
    {"one pixel of the text tinted",
     [](Image& i, const ExpectedScreen& s) {
       // The middle of the box, whether ink or background lies there.
       const int x = s.box.x + s.box.width / 2, y = s.box.y + s.box.height / 2;
       const test_support::Rgba p = i.at(x, y);
       // Red alone moves by one, breaking r = g = b, which no blend of two greys allows.
       paint(i, x, y, p.r == 255 ? 254 : p.r + 1, p.g, p.b);
     },
     1, 1},
    {"the screen one pixel lower", [](Image& i, const ExpectedScreen&) { shiftDown(i); }, 1, 1},
    {"the screen one pixel to the right", [](Image& i, const ExpectedScreen&) { shiftRight(i); },
     1, 1},
};

struct ShotCase {
  const char* device;
  const char* orientation;
  const char* appearance;
};

// gtest prints the parameter with this in failure messages.
void PrintTo(const ShotCase& c, std::ostream* out) {
  *out << c.device << ", " << c.orientation << ", " << c.appearance;
}

class GreetingCheckCommand : public testing::TestWithParam<ShotCase> {};

TEST_P(GreetingCheckCommand, TellsTheGreetingFromEveryChangedScreenshot) {
  const ShotCase& c = GetParam();
  IossimSession session;
  session.bootApp(HELLO_BUNDLE, "org.sprig.hello",
                  {"--device", c.device, "--orientation", c.orientation, "--appearance",
                   c.appearance});
  // A fatal failure inside a helper such as bootApp only returns from the helper; this stops the
  // test there.
  ASSERT_FALSE(HasFatalFailure());
  const std::string saved = session.work() + "/saved.png";
  const Result shoot = session.iossim({"io", "screenshot", saved});
  ASSERT_EQ(shoot.exitCode, 0) << shoot.err;
  const Image shot = test_support::readPng(saved);
  const ExpectedScreen screen =
      expectedScreen(*findDeviceGeometry(c.device), std::string(c.orientation) != "portrait");
  // Both cases need non-empty insets, or the bar edits would draw nothing and the nudge at row top
  // - 1 would leave the image.
  ASSERT_GT(screen.systemBars.top, 0);
  ASSERT_GT(screen.systemBars.bottom, 0);

  const std::string edited = session.work() + "/edited.png";
  const std::vector<std::string> options = {
      edited, "--device", c.device, "--orientation", c.orientation, "--appearance", c.appearance};
  for (const Edit& edit : kEdits) {
    SCOPED_TRACE(edit.what);
    // Each edit starts from a fresh copy of the one screenshot, so edits never add up.
    Image image = shot;
    edit.apply(image, screen);
    // One file, overwritten for each edit, is what every run reads.
    test_support::writePng(image, edited);
    for (const bool ignoring : {false, true}) {
      std::vector<std::string> args = options;
      if (ignoring) args.push_back("--ignore-system-bars");
      const Result r = greetingCheck(args);
      EXPECT_EQ(r.exitCode, ignoring ? edit.statusIgnoringBars : edit.status)
          << (ignoring ? "with" : "without") << " --ignore-system-bars:\n"
          << r.out << r.err;
      EXPECT_EQ(r.err, "");
      // A result of 0 means stdout starts with the file's path followed by the verdict that fits
      // the exit status.
      EXPECT_EQ(r.out.find(edited + (r.exitCode == 0 ? ": the greeting screen (" : ": not the")),
                0u)
          << r.out;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screenshots, GreetingCheckCommand,
                         testing::Values(ShotCase{"iPhone 14", "portrait", "dark"},
                                         ShotCase{"iPad Pro (11-inch) (4th generation)",
                                                  "landscape-left", "light"}),
                         [](const testing::TestParamInfo<ShotCase>& info) {
                           // gtest accepts only letters, digits and underscores in test names,
                           // which device names with spaces and parentheses are not, so the names
                           // go by index.
                           return info.index == 0 ? std::string("iPhone14PortraitDark")
                                                  : std::string("IpadProLandscapeLight");
                         });

struct Misuse {
  const char* what;
  std::vector<std::string> args;
  int status;
  const char* says;  // a part of stdout (status 0 and 1) or of stderr (status 2)
};

TEST(GreetingCheckCommandLine, SaysWhatIsWrongWithTheScreenshotOrTheRequest) {
  IossimSession session;
  // Booted without --orientation; the right request below, also without it, must pass on this
  // portrait screenshot.
  session.bootApp(HELLO_BUNDLE, "org.sprig.hello", {"--device", "iPhone 14", "--appearance", "dark"});
  ASSERT_FALSE(HasFatalFailure());
  const std::string shot = session.work() + "/shot.png";
  ASSERT_EQ(session.iossim({"io", "screenshot", shot}).exitCode, 0);
  const std::string text = session.work() + "/not.png";
  // The temporary stream is flushed and closed at the end of this statement, before any run reads
  // the file.
  std::ofstream(text) << "not a PNG\n";

  // Status 2 marks a bad request; 1 a readable screenshot of the wrong screen, such as the wrong
  // size for the named device and orientation.
  const Misuse cases[] = {
      {"the right request", {shot, "--device", "iPhone 14", "--appearance", "dark"}, 0, ""},
      {"the other appearance",
       {shot, "--device", "iPhone 14", "--appearance", "light"},
       1,
       "not the background"},
      {"landscape",
       {shot, "--device", "iPhone 14", "--orientation", "landscape-left", "--appearance", "dark"},
       1,
       "the screenshot is 1170 x 2532 pixels; the screen of iPhone 14 in landscape is 2532 x 1170"},
      {"another device",
       {shot, "--device", "iPhone 14 Pro Max", "--appearance", "dark"},
       1,
       "is 1290 x 2796"},
      {"an unknown device",
       {shot, "--device", "iPhone 99", "--appearance", "dark"},
       2,
       "unknown device \"iPhone 99\"; known are:\n  iPhone 14\n"},
      {"no device", {shot, "--appearance", "dark"}, 2, "--device is needed"},
      {"no appearance", {shot, "--device", "iPhone 14"}, 2, "--appearance dark or"},
      {"an appearance that is neither",
       {shot, "--device", "iPhone 14", "--appearance", "Dark"},
       2,
       "--appearance dark or"},
      {"an orientation iOS does not name so",
       {shot, "--device", "iPhone 14", "--orientation", "upside-down", "--appearance", "dark"},
       2,
       "--orientation is portrait"},
      {"an option without its value",
       {shot, "--appearance", "dark", "--device"},
       2,
       "--device needs a value"},
      {"an unknown option",
       {shot, "--device", "iPhone 14", "--appearance", "dark", "--fuzzy"},
       2,
       "unknown option --fuzzy"},
      {"two screenshots",
       {shot, shot, "--device", "iPhone 14", "--appearance", "dark"},
       2,
       "one PNG only"},
      {"no screenshot", {"--device", "iPhone 14", "--appearance", "dark"}, 2, "no PNG given"},
      {"a file that is no PNG",
       {text, "--device", "iPhone 14", "--appearance", "dark"},
       2,
       "cannot read"},
      {"a file that is not there",
       {session.work() + "/missing.png", "--device", "iPhone 14", "--appearance", "dark"},
       2,
       "cannot read"},
  };
  for (const Misuse& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = greetingCheck(c.args);
    EXPECT_EQ(r.exitCode, c.status) << r.out << r.err;
    // The right request expects an empty text, which find matches at 0, so that case checks only
    // the status.
    EXPECT_NE((c.status == 2 ? r.err : r.out).find(c.says), std::string::npos) << r.out << r.err;
    // Only a bad request may write to stderr.
    if (c.status != 2) {
      EXPECT_EQ(r.err, "");
    }
  }
}

}  // namespace
}  // namespace greeting_test
