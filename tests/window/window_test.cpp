// The device in a window, end to end: the real hello booted by the real iossim with --window on
// an Xvfb of the test's own, driven with real X input (xdotool) and looked at with captures of
// the X display (xwd), next to what `iossim status` and `io screenshot` say.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>
#include <regex>
#include <sstream>

#include "iossim_session.h"
#include "x_server.h"
#include "xwd_image.h"

namespace window_test {
namespace {

namespace fs = std::filesystem;
using test_support::Image;
using test_support::IossimSession;
using test_support::processAlive;
using test_support::readFile;
using test_support::Result;
using test_support::Rgba;

constexpr int kScreenWidth = 1280, kScreenHeight = 1024;
// iPhone 14, the default device: 390 x 844 points at 3x.
constexpr double kPointsWide = 390, kPointsHigh = 844;
constexpr int kPixelsWide = 1170, kPixelsHigh = 2532;
// The grey frame around the screen: 12 points a side.
constexpr int kBezelPixels = 36;

int scaled(int pixels, double zoom) { return static_cast<int>(std::lround(pixels * zoom)); }
// The window of a screen side of `pixels`: the screen and the frame on both sides.
int windowSide(int pixels, double zoom) {
  return scaled(pixels, zoom) + 2 * scaled(kBezelPixels, zoom);
}

// The default: the device with its frame is 90% of the screen's height.
double fittingZoom() {
  return 0.9 * std::min(kScreenWidth, kScreenHeight) / (kPixelsHigh + 2 * kBezelPixels);
}

// Where the system draws over the app on an iPhone 14, in its native pixels: the status bar's
// and the home indicator's insets, and a square at each corner holding its rounded corner.
struct SystemZones {
  int top = 0, bottom = 0, corner = 0;
  bool contain(int x0, int y0, int x1, int y1, int width, int height) const {
    const bool nearSide = x0 < corner || x1 > width - corner;
    const bool nearEnd = y0 < corner || y1 > height - corner;
    return y0 < top || y1 > height - bottom || (nearSide && nearEnd);
  }
};

SystemZones zonesOf(const Image& screen) {
  const bool landscape = screen.width > screen.height;
  // 47.33 points of corner radius.
  return landscape ? SystemZones{0, 63, 142} : SystemZones{141, 102, 142};
}

int luminance(Rgba c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }

// The window's picture against the device's screen shrunk to the window's size by averaging:
// the mean difference per channel (0..255) over every pixel, and over the pixels where the
// screen shows ink (text), which are few, so that a window without its text cannot pass.
struct Likeness {
  double all = 0, ink = 0;
  long inkPixels = 0;
};

// Window pixels over what the system draws (`zones`) are left out.
Likeness compare(const Image& window, const Image& screen, const SystemZones& zones) {
  Likeness l;
  const Rgba background = screen.at(0, 0);
  double all = 0, ink = 0;
  long compared = 0;
  for (int y = 0; y < window.height; ++y) {
    const int y0 = y * screen.height / window.height;
    const int y1 = std::max(y0 + 1, (y + 1) * screen.height / window.height);
    for (int x = 0; x < window.width; ++x) {
      const int x0 = x * screen.width / window.width;
      const int x1 = std::max(x0 + 1, (x + 1) * screen.width / window.width);
      if (zones.contain(x0, y0, x1, y1, screen.width, screen.height)) continue;
      ++compared;
      double sum[3] = {0, 0, 0};
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const Rgba c = screen.at(sx, sy);
          sum[0] += c.r;
          sum[1] += c.g;
          sum[2] += c.b;
        }
      }
      const double n = static_cast<double>((x1 - x0) * (y1 - y0));
      const Rgba got = window.at(x, y);
      const double expected[3] = {sum[0] / n, sum[1] / n, sum[2] / n};
      const double diff = (std::abs(got.r - expected[0]) + std::abs(got.g - expected[1]) +
                           std::abs(got.b - expected[2])) /
                          3;
      all += diff;
      const double fromBackground =
          std::max({std::abs(expected[0] - background.r), std::abs(expected[1] - background.g),
                    std::abs(expected[2] - background.b)});
      if (fromBackground > 64) {
        ink += diff;
        ++l.inkPixels;
      }
    }
  }
  l.all = compared > 0 ? all / static_cast<double>(compared) : 255;
  l.ink = l.inkPixels > 0 ? ink / static_cast<double>(l.inkPixels) : 0;
  return l;
}

bool like(const Likeness& l) { return l.all < 1 && l.ink < 40 && l.inkPixels > 50; }

std::string describe(const Likeness& l) {
  std::ostringstream text;
  text << "mean difference " << l.all << ", on " << l.inkPixels << " ink pixels " << l.ink;
  return text.str();
}

// The screen's part of a capture of the window, inside the frame.
Image screenOf(const Image& window, double zoom) {
  const int m = scaled(kBezelPixels, zoom);
  return crop(window, m, m, window.width - 2 * m, window.height - 2 * m);
}

bool allBlack(const Image& image) {
  for (std::size_t i = 0; i < image.rgba.size(); i += 4)
    if (image.rgba[i] != 0 || image.rgba[i + 1] != 0 || image.rgba[i + 2] != 0) return false;
  return true;
}

struct TouchLine {
  std::string phase;
  double x = 0, y = 0;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XServer::available())
      GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    x_.emplace(xWidth_, xHeight_);
    // The app saves its Ctrl+S screenshots in iossim's current folder: the test's scratch.
    cwd_ = fs::current_path();
    fs::current_path(s_.work());
  }

  void TearDown() override {
    if (!cwd_.empty()) fs::current_path(cwd_);
  }

  // iossim on this test's display; the device traces its callbacks (touches with points).
  Result iossim(std::vector<std::string> args) const {
    return s_.iossim(args, {"DISPLAY=" + x_->display(), "IOSSIM_CHILD_IOSSIM_TRACE=1"});
  }

  // Boots a device into a window and launches hello there.
  void boot(const std::vector<std::string>& options) const {
    std::vector<std::string> args = {"--window"};
    args.insert(args.end(), options.begin(), options.end());
    s_.bootApp(HELLO_BUNDLE, "org.sprig.hello", args,
               {"DISPLAY=" + x_->display(), "IOSSIM_CHILD_IOSSIM_TRACE=1"});
  }

  // The device's window once it is mapped at this size.
  WindowInfo windowOfSize(int width, int height) const {
    std::optional<WindowInfo> w;
    const bool sized = IossimSession::waitUntil([&] {
      w = findDeviceWindow(x_->display());
      return w && w->width == width && w->height == height;
    });
    EXPECT_TRUE(sized) << "no " << width << " x " << height << " window; "
                       << (w ? std::to_string(w->width) + " x " + std::to_string(w->height)
                             : std::string("none"));
    return w.value_or(WindowInfo{});
  }

  Image capture(const WindowInfo& w) const {
    Result r = runTool({"xwd", "-root", "-silent"}, x_->display());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    if (r.exitCode != 0) return {};
    return crop(readXwd(r.out), w.x, w.y, w.width, w.height);
  }

  // Polls until the window shows `screen` inside its frame, as a window updated at the next
  // swap does, apart from what the system draws over it.
  void expectShows(const WindowInfo& w, const Image& screen, double zoom) const {
    Likeness last;
    const bool shown = IossimSession::waitUntil([&] {
      last = compare(screenOf(capture(w), zoom), screen, zonesOf(screen));
      return like(last);
    });
    EXPECT_TRUE(shown) << "the window does not show the screen: " << describe(last);
  }

  void xdotool(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    Result r = runTool(argv, x_->display());
    EXPECT_EQ(r.exitCode, 0) << r.err;
  }

  // Keys go to the window under the pointer: there is no window manager to give focus.
  // `keys`: xdotool's key sequences, separated by spaces.
  void key(const WindowInfo& w, const std::string& keys) const {
    std::vector<std::string> args = {"mousemove", "--window", std::to_string(w.id),
                                     "5",         "5",        "key"};
    std::istringstream words(keys);
    for (std::string k; words >> k;) args.push_back(k);
    xdotool(args);
  }

  std::vector<std::string> console() const {
    std::vector<std::string> lines;
    std::istringstream text(readFile(s_.state().stdoutLog()));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }

  std::vector<TouchLine> touches() const {
    static const std::regex kTouch(R"(iossim: touchesChanged (\w+) ([0-9.e+-]+),([0-9.e+-]+))");
    std::vector<TouchLine> out;
    for (const std::string& line : console()) {
      std::smatch m;
      if (std::regex_match(line, m, kTouch))
        out.push_back({m[1].str(), std::stod(m[2].str()), std::stod(m[3].str())});
    }
    return out;
  }

  nlohmann::json statusWhen(const std::function<bool(const nlohmann::json&)>& condition) const {
    nlohmann::json j;
    // An empty status is a device that did not answer (already a failure): the condition
    // would read keys that are not there.
    const bool reached = IossimSession::waitUntil([&] {
      j = s_.status();
      return j.empty() || condition(j);
    });
    EXPECT_TRUE(reached) << "status: " << j.dump();
    return j;
  }

  // The screenshot once the app has presented at the shape of the orientation in force: the
  // last frame at the old shape stays until then.
  Image screenshotOfShape(bool landscape) const {
    Image shot;
    IossimSession::waitUntil([&] {
      shot = s_.screenshot();
      return shot.width > 0 && (shot.width > shot.height) == landscape;
    });
    return shot;
  }

  Image systemBarsShot() const {
    const std::string path = s_.work() + "/bars-" + std::to_string(++barsShots_) + ".png";
    Result r = iossim({"io", "screenshot", "--system-bars", path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    if (r.exitCode != 0) return {};
    return test_support::readPng(path);
  }

  int xWidth_ = kScreenWidth, xHeight_ = kScreenHeight;
  std::optional<XServer> x_;  // outlives the session, which shuts the device down first
  IossimSession s_;
  fs::path cwd_;
  mutable int barsShots_ = 0;
};

// A screen that takes the iPhone 14 and its frame at 1:1 in either orientation, so that the
// window's pixels are the frame's own.
class FullSizeWindowTest : public WindowTest {
 protected:
  FullSizeWindowTest() { xWidth_ = xHeight_ = kPixelsHigh + 2 * kBezelPixels + 16; }
};

bool isInk(Rgba c, bool dark) { return dark ? luminance(c) > 200 : luminance(c) < 60; }

// Pixels in the ink colour of the appearance in the rectangle from (x0, y0) to (x1, y1).
long inkIn(const Image& image, int x0, int y0, int x1, int y1, bool dark) {
  long n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += isInk(image.at(x, y), dark);
  return n;
}

// Pixels of `a` and `b` (of one size) that differ, outside `zones`; or inside them only.
long differing(const Image& a, const Image& b, const SystemZones& zones, bool inside = false) {
  long n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (zones.contain(x, y, x + 1, y + 1, a.width, a.height) == inside)
        n += !(a.at(x, y) == b.at(x, y));
  return n;
}

TEST_F(WindowTest, ShowsTheScreenScaledAndTakesTheShortcutsAndTheMouse) {
  boot({});
  const double zoom = fittingZoom();
  WindowInfo w = windowOfSize(windowSide(kPixelsWide, zoom), windowSide(kPixelsHigh, zoom));
  ASSERT_NE(w.id, 0u);
  EXPECT_EQ(w.title, "iPhone 14 \u2014 iossim");

  // Light and portrait: the window is the native screen, shrunk.
  Image shot = s_.screenshot();
  ASSERT_EQ(shot.width, kPixelsWide);
  ASSERT_EQ(shot.height, kPixelsHigh);
  expectShows(w, shot, zoom);
  if (const char* picture = std::getenv("SPRIG_WINDOW_PICTURE"))
    test_support::writePng(capture(w), picture);

  // Ctrl+Shift+A: dark.
  int frames = s_.status()["frames"].get<int>();
  key(w, "ctrl+shift+a");
  statusWhen([&](const auto& j) { return j["appearance"] == "dark" && j["frames"] > frames; });
  shot = s_.screenshot();
  EXPECT_LT(luminance(shot.at(0, 0)), 64);
  expectShows(w, shot, zoom);

  // Ctrl+Right: landscape-right, and the window takes its shape once the transition is over.
  frames = s_.status()["frames"].get<int>();
  key(w, "ctrl+Right");
  statusWhen([&](const auto& j) {
    return j["orientation"] == "landscape-right" && j["transitioning"] == false &&
           j["frames"] > frames;
  });
  w = windowOfSize(windowSide(kPixelsHigh, zoom), windowSide(kPixelsWide, zoom));
  shot = s_.screenshot();
  ASSERT_EQ(shot.width, kPixelsHigh);
  ASSERT_EQ(shot.height, kPixelsWide);
  expectShows(w, shot, zoom);

  // A drag: one finger, in landscape points, through the zoom.
  const std::string id = std::to_string(w.id);
  xdotool({"mousemove", "--window", id, "100", "50", "mousedown", "1", "mousemove", "--window", id,
           "300", "200", "mouseup", "1"});
  ASSERT_TRUE(IossimSession::waitUntil([&] {
    auto t = touches();
    return !t.empty() && t.back().phase == "ended";
  }));
  const std::vector<TouchLine> drag = touches();
  ASSERT_GE(drag.size(), 3u);
  EXPECT_EQ(drag.front().phase, "began");
  EXPECT_TRUE(std::any_of(drag.begin(), drag.end(), [](auto& t) { return t.phase == "moved"; }));
  // Landscape: 844 x 390 points over the screen inside the frame; within one window pixel of
  // its centre.
  const int m = scaled(kBezelPixels, zoom);
  const double ptX = kPointsHigh / (w.width - 2 * m), ptY = kPointsWide / (w.height - 2 * m);
  EXPECT_NEAR(drag.front().x, (100.5 - m) * ptX, ptX);
  EXPECT_NEAR(drag.front().y, (50.5 - m) * ptY, ptY);
  EXPECT_NEAR(drag.back().x, (300.5 - m) * ptX, ptX);
  EXPECT_NEAR(drag.back().y, (200.5 - m) * ptY, ptY);

  // A press on the frame is no touch, nor is its drag onto the screen.
  const std::size_t touchLines = touches().size();
  xdotool({"mousemove", "--window", id, "2", "2", "mousedown", "1", "mousemove", "--window", id,
           "300", "200", "mouseup", "1"});

  // Ctrl+Shift+H: home, where the screen is plain black (its corners still rounded).
  const int touchCount = s_.status()["touches"].get<int>();
  key(w, "ctrl+shift+h");
  statusWhen([](const auto& j) { return j["state"] == "background"; });
  EXPECT_EQ(touches().size(), touchLines) << "a press on the frame was a touch";
  const int corner = scaled(142, zoom) + 1;
  EXPECT_TRUE(IossimSession::waitUntil([&] {
    const Image screen = screenOf(capture(w), zoom);
    return allBlack(crop(screen, corner, 0, screen.width - 2 * corner, screen.height)) &&
           !allBlack(crop(screen, 0, 0, 2, 2));
  })) << "the window is not black at home";

  // A click at home launches the app again, and is no touch.
  xdotool({"click", "1"});
  statusWhen([](const auto& j) { return j["state"] == "active"; });
  expectShows(w, s_.screenshot(), zoom);
  EXPECT_EQ(s_.status()["touches"].get<int>(), touchCount);

  // Ctrl+S: the native screen as a PNG in the current folder; the console says where.
  key(w, "ctrl+s");
  const std::regex kSaved("iossim: screenshot saved to (.*)");
  std::string saved;
  ASSERT_TRUE(IossimSession::waitUntil([&] {
    for (const std::string& line : console()) {
      std::smatch m;
      if (std::regex_match(line, m, kSaved)) saved = m[1].str();
    }
    return !saved.empty();
  })) << readFile(s_.state().stderrLog());
  EXPECT_EQ(fs::path(saved).parent_path(), fs::path(s_.work()));
  EXPECT_TRUE(std::regex_match(
      fs::path(saved).filename().string(),
      std::regex(R"(iPhone-14-screenshot-\d{4}-\d\d-\d\d-at-\d\d\.\d\d\.\d\d\.png)")))
      << saved;
  const Image file = test_support::readPng(saved);
  shot = s_.screenshot();
  EXPECT_EQ(file.width, kPixelsHigh);
  EXPECT_EQ(file.height, kPixelsWide);
  EXPECT_TRUE(file.rgba == shot.rgba) << "Ctrl+S saved something else than io screenshot";

  nlohmann::json end = s_.status();
  EXPECT_EQ(end["state"], "active");
  EXPECT_EQ(end["appearance"], "dark");
  EXPECT_EQ(end["orientation"], "landscape-right");
}

TEST_F(WindowTest, TheWindowTurnsWithTheDeviceByShortcutOrCommand) {
  boot({"--zoom", "0.25"});
  struct Step {
    const char* keys;     // or else
    const char* command;  // an iossim rotate
    const char* orientation;
  };
  const Step steps[] = {
      {"ctrl+Left", nullptr, "landscape-left"},
      // Past landscape lies upside down, which an iPhone app does not take: it stays.
      {"ctrl+Left", nullptr, "landscape-left"},
      {"ctrl+Right", nullptr, "portrait"},
      {"ctrl+Right", nullptr, "landscape-right"},
      {"ctrl+Right", nullptr, "landscape-right"},
      {nullptr, "landscape-left", "landscape-left"},
      {"ctrl+Right", nullptr, "portrait"},
  };
  WindowInfo w = windowOfSize(windowSide(kPixelsWide, 0.25), windowSide(kPixelsHigh, 0.25));
  bool dark = false;
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.keys ? step.keys : step.command) + " -> " + step.orientation);
    if (step.keys != nullptr) {
      // An appearance switch after the keys: once it is seen, the keys have been handled.
      key(w, std::string(step.keys) + " ctrl+shift+a");
      dark = !dark;
      statusWhen([&](const auto& j) { return j["appearance"] == (dark ? "dark" : "light"); });
    } else {
      Result r = iossim({"rotate", step.command});
      ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    statusWhen([&](const auto& j) {
      return j["orientation"] == step.orientation && j["transitioning"] == false;
    });
    const bool portrait = std::string(step.orientation) == "portrait";
    w = windowOfSize(windowSide(portrait ? kPixelsWide : kPixelsHigh, 0.25),
                     windowSide(portrait ? kPixelsHigh : kPixelsWide, 0.25));
    expectShows(w, screenshotOfShape(!portrait), 0.25);
  }
}

TEST_F(WindowTest, AMousePressIsCancelledAsTheAppResignsOrTheDeviceTurns) {
  boot({"--zoom", "0.25"});
  struct Case {
    const char* keys;     // pressed while the mouse button is down, or else
    const char* command;  // an iossim command run then
    const char* restore;  // what makes the app active again, if anything must
    // The device's callbacks from the cancel on: the press's later moves and its release are
    // not among them.
    std::vector<std::string> fromCancel;
  };
  const Case cases[] = {
      {"ctrl+Right", nullptr, nullptr, {"viewWillTransitionToSize", "viewDidTransitionToSize"}},
      {nullptr, "resign", "activate", {"willResignActive", "didBecomeActive"}},
      {"ctrl+shift+h",
       nullptr,
       "launch",
       {"willResignActive", "didEnterBackground", "didBecomeActive"}},
  };
  WindowInfo w = windowOfSize(windowSide(kPixelsWide, 0.25), windowSide(kPixelsHigh, 0.25));
  bool dark = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys ? c.keys : c.command);
    const std::size_t seen = console().size();
    const std::string id = std::to_string(w.id);
    xdotool({"mousemove", "--window", id, "40", "60", "mousedown", "1"});
    ASSERT_TRUE(IossimSession::waitUntil([&] {
      auto t = touches();
      return !t.empty() && t.back().phase == "began";
    }));
    if (c.keys != nullptr) {
      key(w, c.keys);
    } else {
      ASSERT_EQ(iossim({c.command}).exitCode, 0);
    }
    xdotool({"mousemove", "--window", id, "60", "90", "mouseup", "1"});
    // An appearance switch after the release: once it is seen, the mouse has been handled.
    key(w, "ctrl+shift+a");
    dark = !dark;
    statusWhen([&](const auto& j) {
      return j["appearance"] == (dark ? "dark" : "light") && j["transitioning"] == false;
    });
    if (c.restore != nullptr) {
      std::vector<std::string> restore = {c.restore};
      if (restore[0] == "launch") restore.insert(restore.end(), {s_.udid(), "org.sprig.hello"});
      ASSERT_EQ(iossim(restore).exitCode, 0);
    }

    std::vector<std::string> lines;
    const std::vector<std::string> all = console();
    for (std::size_t i = seen; i < all.size(); ++i) {
      const std::string& line = all[i];
      if (line.rfind("iossim: ", 0) != 0 ||
          line.find("traitCollectionDidChange") != std::string::npos)
        continue;
      lines.push_back(line.substr(8));
    }
    auto cancel = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.rfind("touchesChanged cancelled ", 0) == 0;
    });
    if (cancel == lines.end()) {
      ADD_FAILURE() << "the press was not cancelled";
      continue;
    }
    std::vector<std::string> expected = c.fromCancel;
    expected.insert(expected.begin(), *cancel);
    EXPECT_EQ(std::vector<std::string>(cancel, lines.end()), expected);
    w = findDeviceWindow(x_->display()).value_or(w);
  }
}

// The app ends with its window; the device stays booted, at its home screen.
TEST_F(WindowTest, ClosingTheWindowEndsTheApp) {
  for (const char* how : {"WM_DELETE_WINDOW", "destroyed"}) {
    SCOPED_TRACE(how);
    boot({"--zoom", "0.25"});
    const WindowInfo w = windowOfSize(windowSide(kPixelsWide, 0.25), windowSide(kPixelsHigh, 0.25));
    const int pid = s_.status()["pid"].get<int>();
    if (std::string(how) == "WM_DELETE_WINDOW") {
      sendDeleteWindow(x_->display(), w.id);
    } else {
      xdotool({"windowclose", std::to_string(w.id)});
    }
    EXPECT_TRUE(IossimSession::waitUntil([&] { return !processAlive(pid); }))
        << "the app outlived its window";
    const auto lines = console();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "iossim: willTerminate"), lines.end());
    EXPECT_EQ(s_.status()["state"], "not running");
    EXPECT_EQ(readFile(s_.state().stderrLog()), "");
    Result r = iossim({"shutdown", s_.udid()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The server drops a client's windows when it reads the closed connection, a moment after
    // the process has gone.
    EXPECT_TRUE(IossimSession::waitUntil([&] { return !findDeviceWindow(x_->display()); }))
        << "the window outlived the device";
  }
}

TEST_F(WindowTest, ADisplayThatGoesAwayEndsTheDeviceWithOneErrorLine) {
  boot({"--zoom", "0.25"});
  windowOfSize(windowSide(kPixelsWide, 0.25), windowSide(kPixelsHigh, 0.25));
  const int pid = s_.status()["pid"].get<int>();
  const std::string display = x_->display();
  x_->kill();
  EXPECT_TRUE(IossimSession::waitUntil([&] { return !processAlive(pid); }))
      << "the app hangs on without its display";
  EXPECT_EQ(readFile(s_.state().stderrLog()),
            "iossim device: lost the connection to the X display " + display + "\n");
  EXPECT_EQ(s_.status()["state"], "not running");
}

TEST_F(WindowTest, RunWithAWindowStaysUntilTheWindowIsClosed) {
  const std::string png = s_.work() + "/screen.png";
  auto run = std::async(std::launch::async, [&] {
    return runTool(
        {IossimSession::iossimPath(), "run", "--window", "--zoom", "0.25", "--screenshot", png},
        x_->display(), {"IOSSIM_HOME=" + s_.home()});
  });
  const WindowInfo w = windowOfSize(windowSide(kPixelsWide, 0.25), windowSide(kPixelsHigh, 0.25));
  ASSERT_TRUE(IossimSession::waitUntil([&] { return fs::exists(png); }));
  EXPECT_EQ(run.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
      << "run ended with its window open";
  key(w, "ctrl+s");
  ASSERT_TRUE(IossimSession::waitUntil([&] {
    for (const auto& entry : fs::directory_iterator(s_.work()))
      if (entry.path().filename().string().rfind("iPhone-14-screenshot-", 0) == 0) return true;
    return false;
  }));
  sendDeleteWindow(x_->display(), w.id);
  const Result r = run.get();
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The screenshot's path first, then the device's console: where Ctrl+S put its file.
  EXPECT_EQ(r.out.rfind("screen: " + png + "\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("iossim: screenshot saved to " + s_.work() + "/iPhone-14-screenshot-"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(test_support::readPng(png).width, kPixelsWide);
  // Shut down on the way out: nothing is booted any more.
  EXPECT_EQ(s_.iossim({"status"}).err, IossimSession::kNoneBooted);
}

TEST_F(FullSizeWindowTest, TheSystemDrawsItsBarsAndCornersOverTheAppsPixelsUntouched) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    // The device keeps the orientation it had: portrait again, asked for.
    boot({"--zoom", "1", "--appearance", dark ? "dark" : "light", "--orientation", "portrait"});
    for (const bool landscape : {false, true}) {
      SCOPED_TRACE(landscape ? "landscape" : "portrait");
      if (landscape) {
        ASSERT_EQ(iossim({"rotate", "landscape-left"}).exitCode, 0);  // returns once it is over
      }
      const int width = landscape ? kPixelsHigh : kPixelsWide;
      const int height = landscape ? kPixelsWide : kPixelsHigh;
      const WindowInfo w = windowOfSize(width + 2 * kBezelPixels, height + 2 * kBezelPixels);
      const Image shot = screenshotOfShape(landscape);
      ASSERT_EQ(shot.width, width);
      ASSERT_EQ(shot.height, height);
      const SystemZones zones = zonesOf(shot);

      // Inside the frame, away from the bars and corners, the app's pixels as they are.
      Image window, screen;
      const bool shown = IossimSession::waitUntil([&] {
        window = capture(w);
        screen = screenOf(window, 1);
        return screen.width == width && differing(screen, shot, zones) == 0;
      });
      ASSERT_TRUE(shown) << differing(screen, shot, zones) << " of the app's pixels differ";

      // The status bar in the top inset: the time on the left, the glyphs on the right, in
      // the appearance's ink, over the app's plain background; none on an iPhone in landscape.
      const int top = 141, bottom = landscape ? 63 : 102;
      if (!landscape) {
        EXPECT_EQ(inkIn(shot, 0, 0, width, top, dark), 0);
        EXPECT_GT(inkIn(screen, 0, 0, width / 2, top, dark), 500) << "no time";
        EXPECT_GT(inkIn(screen, width / 2, 0, width, top, dark), 500) << "no glyphs";
      }
      // The home indicator in the middle of the bottom inset.
      EXPECT_GT(inkIn(screen, width / 3, height - bottom, 2 * width / 3, height, dark), 500);
      EXPECT_EQ(inkIn(screen, 142, height - bottom, width / 4, height, dark), 0);

      // The corners are the frame's grey, apart from the app's background.
      const Rgba frame = window.at(0, 0);
      EXPECT_FALSE(frame == shot.at(0, 0));
      for (auto [x, y] :
           {std::pair{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}})
        EXPECT_TRUE(screen.at(x, y) == frame) << x << "," << y;

      // With --system-bars the screenshot has the same bars, over the app's frame at its pixel
      // size: no frame, no corners, every other pixel the plain screenshot's.
      const Image bars = systemBarsShot();
      ASSERT_EQ(bars.width, width);
      ASSERT_EQ(bars.height, height);
      const SystemZones insets{landscape ? 0 : top, bottom, 0};
      EXPECT_EQ(differing(bars, shot, insets), 0);
      EXPECT_GT(differing(bars, shot, insets, true), 1000);
      for (auto [x, y] :
           {std::pair{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}})
        EXPECT_TRUE(bars.at(x, y) == shot.at(x, y)) << x << "," << y;
      // And they are the window's: the same shapes, blended alike.
      long unlike = 0;
      for (int y = 0; y < height; ++y)
        for (int x = 142; x < width - 142; ++x) {
          const Rgba a = bars.at(x, y), b = screen.at(x, y);
          unlike += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 2;
        }
      EXPECT_EQ(unlike, 0) << "the window's bars and the screenshot's differ";
    }
    ASSERT_EQ(iossim({"shutdown", s_.udid()}).exitCode, 0);
  }
}

TEST(WindowOptions, BadOnesAreRefusedAndNothingIsBooted) {
  IossimSession s;
  struct Case {
    std::vector<std::string> args;
    std::string display;
    int exitCode;
    const char* says;
  };
  const Case cases[] = {
      {{"boot", "iPhone 14", "--zoom", "0.5"}, ":0", 2, "--zoom is for a device in a --window"},
      {{"boot", "iPhone 14", "--window", "--zoom", "0"}, ":0", 2,
       "--zoom must be from 0.1 to 2, not 0"},
      {{"boot", "iPhone 14", "--window", "--zoom", "2.5"}, ":0", 2,
       "--zoom must be from 0.1 to 2, not 2.5"},
      {{"boot", "iPhone 14", "--window", "--zoom", "half"}, ":0", 2, "--zoom must be a number"},
      {{"boot", "iPhone 14", "--window", "--zoom", "nan"}, ":0", 2, "--zoom must be a number"},
      {{"boot", "iPhone 14", "--window", "--zoom"}, ":0", 2, "--zoom needs a value"},
      {{"boot", "iPhone 14", "--window=yes"}, ":0", 2, "--window takes no value"},
      {{"run", "--window", "--zoom", "-1", "--screenshot", "x.png"}, ":0", 2, "--zoom must be"},
      {{"boot", "iPhone 14", "--window"}, "", 1,
       "--window needs an X display, and DISPLAY is not set"},
      // No server listens on so high a display number.
      {{"boot", "iPhone 14", "--window"}, ":64999", 1,
       "--window: cannot open the X display :64999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back() + " on DISPLAY=" + c.display);
    Result r = s.iossim(c.args, {"DISPLAY=" + c.display});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.err.rfind("iossim: ", 0), 0u) << r.err;
    EXPECT_EQ(s.iossim({"status"}).err, IossimSession::kNoneBooted);
  }
}

// boot's help gives the window's options and points to `help window`, which lists the rest.
TEST(WindowOptions, TheHelpListsTheWindowAndItsShortcuts) {
  IossimSession s;
  for (const auto& args : {std::vector<std::string>{"help", "boot"}, {"boot", "--help"}}) {
    Result r = s.iossim(args);
    EXPECT_EQ(r.exitCode, 0);
    for (const char* part : {"--window", "--zoom FACTOR", "`iossim help window`"})
      EXPECT_NE(r.out.find(part), std::string::npos) << part;
  }
  Result r = s.iossim({"help", "window"});
  EXPECT_EQ(r.exitCode, 0);
  for (const char* part :
       {"Ctrl+Left, Ctrl+Right", "Ctrl+Shift+A", "Ctrl+Shift+H", "click, at home", "Ctrl+S",
        "closing the window", "status bar", "home indicator", "rounded corners", "grey frame",
        "--system-bars"})
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace window_test
