// Where iossim keeps each thing of one device of a device set, and of the app launched there:
// the paths built from the names iossim itself uses (tools/iossim/device_set_names.h), so that
// no test spells them. A value; it neither makes nor checks anything on disk.
#pragma once

#include <string>
#include <utility>

#include "device_set_names.h"

namespace test_support {

class DevicePaths {
 public:
  using Names = iossim::DeviceSetNames;
  DevicePaths() = default;
  // `folder` is SET/<UDID>; `bundleId` the app whose container and logs are meant.
  DevicePaths(std::string folder, std::string bundleId)
      : folder_(std::move(folder)), bundleId_(std::move(bundleId)) {}

  const std::string& folder() const { return folder_; }
  std::string socket() const { return at(Names::kSocket); }
  std::string record() const { return at(Names::kRecord); }
  std::string appRecord() const { return at(Names::kApp); }
  std::string lock() const { return at(Names::kLock); }
  std::string data() const { return at(Names::kData); }
  std::string logs() const { return at(Names::kLogs); }
  // The app's data container and its default console logs.
  std::string container() const { return data() + "/" + Names::kContainers + "/" + bundleId_; }
  std::string stdoutLog() const { return logs() + "/" + bundleId_ + ".stdout.log"; }
  std::string stderrLog() const { return logs() + "/" + bundleId_ + ".stderr.log"; }

 private:
  std::string at(const char* name) const { return folder_ + "/" + name; }
  std::string folder_;
  std::string bundleId_;
};

}  // namespace test_support
