// A simulated device made in the test's own process: on a manual clock, headless on pbuffers,
// its end handed to the test as an exception, its requests sent straight to it as the control
// socket would hand them over. The app is the harness's own: it records every system callback
// as a line and, on each refresh after a change, clears to a colour by appearance (light:
// white, dark: black) with a 30-pixel red square at the safe area's top-left corner.
#pragma once

#include <ios/platform.h>

#include <array>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "device.h"
#include "clock.h"

namespace sim::test {

// How a device made here ended.
struct DeviceEnded {
  int status = 0;
  std::string message;
};

// What a request was answered.
struct Answer {
  std::string line;                         // without its '\n'
  std::shared_ptr<const FrameBytes> frame;  // a screenshot's bytes, as the device sends them
};

using Rgba = std::array<int, 4>;
inline constexpr Rgba kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255};

struct Shot {
  int width = 0, height = 0;
  std::shared_ptr<const FrameBytes> rgba;  // top row first
  Rgba at(int x, int y) const;
};

class DeviceHarness {
 public:
  struct Options {
    bool window = true;  // the app makes its window
    bool launch = true;  // launched and its first frame presented before the test goes on
  };
  explicit DeviceHarness(DeviceConfig config = {});
  DeviceHarness(DeviceConfig config, Options options);
  ~DeviceHarness();

  Device& device() { return *device_; }
  ManualClock& clock() { return clock_; }
  void launch();

  // Runs what is due now. Once the device has ended, nothing more runs.
  void runPending();
  // How the device ended, once it has: its Exit was called, which ends a process's device.
  const std::optional<DeviceEnded>& ended() const { return ended_; }
  // Moves the clock on by `by`, a display refresh at a time, running what comes due.
  void advance(std::chrono::nanoseconds by);

  // A request, answered at once or once its gesture is over: the clock is moved on until it is
  // (at most 10 s of the device's time, else the test fails).
  Answer send(const std::string& line);
  // A request whose answer comes later: read it with answer() once the clock has moved on.
  struct Pending {
    std::shared_ptr<std::optional<Answer>> answer = std::make_shared<std::optional<Answer>>();
  };
  Pending start(const std::string& line);
  Shot screenshot(const std::string& line = "screenshot");
  nlohmann::json status();

  // The app's callbacks so far, one line each.
  const std::vector<std::string>& log() const { return *log_; }
  // The lines that start with one of `prefixes`, in order.
  std::vector<std::string> lines(const std::vector<std::string>& prefixes) const;
  int count(const std::string& prefix) const;

 private:
  class Exit;
  ManualClock clock_;
  std::unique_ptr<Exit> exit_;
  std::shared_ptr<std::vector<std::string>> log_ = std::make_shared<std::vector<std::string>>();
  Options options_;
  std::optional<DeviceEnded> ended_;
  std::unique_ptr<Device> device_;
};

}  // namespace sim::test
