// Where iossim keeps each thing of a booted device in a state folder (IOSSIM_HOME): the paths
// built from the names iossim itself uses (tools/iossim/state_folder_names.h), so that no test
// spells them. A value; it neither makes nor checks anything on disk.
#pragma once

#include <string>
#include <utility>

#include "state_folder_names.h"

namespace test_support {

class StateFolderPaths {
 public:
  using Names = iossim::StateFolderNames;
  explicit StateFolderPaths(std::string folder) : folder_(std::move(folder)) {}

  const std::string& folder() const { return folder_; }
  std::string socket() const { return at(Names::kSocket); }
  std::string record() const { return at(Names::kRecord); }
  std::string container() const { return at(Names::kContainer); }
  std::string stdoutLog() const { return at(Names::kStdout); }
  std::string stderrLog() const { return at(Names::kStderr); }
  std::string lock() const { return at(Names::kLock); }

 private:
  std::string at(const char* name) const { return folder_ + "/" + name; }
  std::string folder_;
};

}  // namespace test_support
