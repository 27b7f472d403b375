#include "sim/device_config.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

namespace sim {
namespace {

DeviceConfig read(const std::map<std::string, std::string>& env) {
  return readDeviceConfig([&env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
}

TEST(DeviceConfig, AFreshDeviceWithoutSettings) {
  DeviceConfig c = read({});
  EXPECT_EQ(c.type, defaultDeviceType());
  EXPECT_EQ(c.appearance, Appearance::Light);
  EXPECT_EQ(c.orientation, DeviceOrientation::Portrait);
  EXPECT_TRUE(c.container.empty());
  EXPECT_TRUE(c.socketPath.empty());
  EXPECT_FALSE(c.socketFd.has_value());
  EXPECT_FALSE(c.spawnNs.has_value());
  EXPECT_FALSE(c.trace);
  EXPECT_FALSE(c.window);
  EXPECT_FALSE(c.zoom.has_value());
}

TEST(DeviceConfig, ReadsEverySetting) {
  DeviceConfig c = read({
      {"IOSSIM_DEVICE", R"({"name":"T","width_pt":10,"height_pt":20,"scale":1})"},
      {"IOSSIM_APPEARANCE", "dark"},
      {"IOSSIM_ORIENTATION", "landscape-right"},
      {"IOSSIM_CONTAINER", "/some/where"},
      {"IOSSIM_SOCKET", "/run/x/control.sock"},
      {"IOSSIM_SPAWN_NS", "123456789"},
      {"IOSSIM_TRACE", "1"},
      {"IOSSIM_WINDOW", "1"},
      {"IOSSIM_ZOOM", "0.35"},
  });
  EXPECT_EQ(c.type.name, "T");
  EXPECT_EQ(c.appearance, Appearance::Dark);
  EXPECT_EQ(c.orientation, DeviceOrientation::LandscapeRight);
  EXPECT_EQ(c.container, "/some/where");
  EXPECT_EQ(c.socketPath, "/run/x/control.sock");
  EXPECT_EQ(c.spawnNs, 123456789);
  EXPECT_TRUE(c.trace);
  EXPECT_TRUE(c.window);
  EXPECT_EQ(c.zoom, 0.35);
  // Both bounds of the zoom are allowed; IOSSIM_WINDOW=0 is headless.
  EXPECT_EQ(read({{"IOSSIM_ZOOM", "0.1"}}).zoom, kMinZoom);
  EXPECT_EQ(read({{"IOSSIM_ZOOM", "2"}}).zoom, kMaxZoom);
  EXPECT_FALSE(read({{"IOSSIM_WINDOW", "0"}}).window);
  // A socket handed over instead of a path.
  EXPECT_EQ(read({{"IOSSIM_SOCKET_FD", "3"}}).socketFd, 3);
  // A built-in type may be named.
  EXPECT_EQ(read({{"IOSSIM_DEVICE", "iPhone SE (3rd generation)"}}).type.scale, 2);
}

TEST(DeviceConfig, RejectsBadValuesNamingTheVariable) {
  const std::pair<std::map<std::string, std::string>, const char*> table[] = {
      {{{"IOSSIM_DEVICE", "{\"name\":\"T\"}"}}, "IOSSIM_DEVICE: device type: missing field"},
      {{{"IOSSIM_DEVICE", "iPhone 99"}}, "IOSSIM_DEVICE: neither"},
      {{{"IOSSIM_APPEARANCE", "Dark"}}, "IOSSIM_APPEARANCE"},
      {{{"IOSSIM_ORIENTATION", "upside-down"}}, "IOSSIM_ORIENTATION"},
      {{{"IOSSIM_ORIENTATION", "bad\nvalue"}}, "bad?value"},
      {{{"IOSSIM_SOCKET", "/" + std::string(200, 's')}}, "IOSSIM_SOCKET"},
      {{{"IOSSIM_SOCKET_FD", "three"}}, "IOSSIM_SOCKET_FD: \"three\" is not a file descriptor"},
      {{{"IOSSIM_SOCKET_FD", "-1"}}, "IOSSIM_SOCKET_FD"},
      {{{"IOSSIM_SOCKET_FD", "99999999999"}}, "IOSSIM_SOCKET_FD"},
      {{{"IOSSIM_SOCKET_FD", "3"}, {"IOSSIM_SOCKET", "/run/x.sock"}}, "give one of the two"},
      {{{"IOSSIM_SPAWN_NS", "12x"}}, "IOSSIM_SPAWN_NS"},
      {{{"IOSSIM_SPAWN_NS", "-5"}}, "IOSSIM_SPAWN_NS"},
      {{{"IOSSIM_SPAWN_NS", "0"}}, "IOSSIM_SPAWN_NS"},
      {{{"IOSSIM_WINDOW", "yes"}}, "IOSSIM_WINDOW: \"yes\" is neither 1 nor 0"},
      {{{"IOSSIM_ZOOM", "0.09"}}, "IOSSIM_ZOOM: \"0.09\" is not a number from 0.1 to 2"},
      {{{"IOSSIM_ZOOM", "2.01"}}, "IOSSIM_ZOOM"},
      {{{"IOSSIM_ZOOM", "nan"}}, "IOSSIM_ZOOM"},
      {{{"IOSSIM_ZOOM", "inf"}}, "IOSSIM_ZOOM"},
      {{{"IOSSIM_ZOOM", "-1"}}, "IOSSIM_ZOOM"},
      {{{"IOSSIM_ZOOM", "0.5x"}}, "IOSSIM_ZOOM"},
  };
  for (const auto& [env, part] : table) {
    SCOPED_TRACE(part);
    try {
      read(env);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      std::string message = e.what();
      EXPECT_NE(message.find(part), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
}

// What a client hands the device is read back as it was meant.
TEST(DeviceConfig, TheLaunchEnvironmentReadsBackAsItWasWritten) {
  DeviceConfig full;
  full.type = *findDeviceType("iPad Pro (11-inch) (4th generation)");
  full.type.name = "Custom \"quoted\" pad";
  full.appearance = Appearance::Dark;
  full.orientation = DeviceOrientation::LandscapeLeft;
  full.container = "/some/where";
  full.socketPath = "/run/x/control.sock";
  full.spawnNs = 987654321012;
  full.trace = true;
  full.window = true;
  full.zoom = 1.0 / 3;
  DeviceConfig handedOver;
  handedOver.socketFd = 7;
  for (const DeviceConfig& c : {DeviceConfig{}, full, handedOver}) {
    std::map<std::string, std::string> env;
    for (const auto& [name, value] : launchEnvironment(c)) {
      EXPECT_EQ(name.rfind("IOSSIM_", 0), 0u) << name;
      env[name] = value;
    }
    EXPECT_EQ(read(env), c);
  }
}

}  // namespace
}  // namespace sim
