// The device's own settings are iossim's to give: handed over as a child variable
// (IOSSIM_CHILD_IOSSIM_WINDOW=1, SIMCTL_CHILD_IOSSIM_APPEARANCE=dark) they do not reach the app,
// and iossim says so; everything else handed over does, by either prefix.
#include <gtest/gtest.h>

#include <map>

#include "iossim_session.h"

namespace device_test {
namespace {

using test_support::IossimSession;
using test_support::Result;

TEST(ChildSettings, TheDevicesOwnSettingsCannotBeHandedOver) {
  IossimSession s;
  s.installProbe();
  Result r = s.iossim({"launch", s.udid(), IossimSession::kProbeId},
                      {"IOSSIM_CHILD_IOSSIM_WINDOW=1", "SIMCTL_CHILD_IOSSIM_APPEARANCE=dark",
                       "SIMCTL_CHILD_PROBE_GREETING=from simctl", "IOSSIM_CHILD_PROBE_BOTH=iossim",
                       "SIMCTL_CHILD_PROBE_BOTH=simctl", "IOSSIM_CHILD_IOSSIM_TRACE=1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err,
            "iossim: SIMCTL_CHILD_IOSSIM_APPEARANCE is not handed to the app: the device's own "
            "settings come from iossim's options\n"
            "iossim: IOSSIM_CHILD_IOSSIM_WINDOW is not handed to the app: the device's own "
            "settings come from iossim's options\n");
  std::map<std::string, std::string> env;
  for (const std::string& line : s.console())
    if (line.rfind("env ", 0) == 0) {
      auto eq = line.find('=');
      env[line.substr(4, eq - 4)] = line.substr(eq + 1);
    }
  EXPECT_EQ(env.count("IOSSIM_WINDOW"), 0u) << "a headless device stays headless";
  EXPECT_NE(env["IOSSIM_APPEARANCE"], "dark");
  EXPECT_EQ(s.status()["appearance"], "light");
  EXPECT_EQ(env["PROBE_GREETING"], "from simctl");
  EXPECT_EQ(env["PROBE_BOTH"], "iossim") << "iossim's own prefix wins over simctl's";
  // The device's debugging switch is no setting: it is handed over.
  EXPECT_EQ(env["IOSSIM_TRACE"], "1");
}

}  // namespace
}  // namespace device_test
