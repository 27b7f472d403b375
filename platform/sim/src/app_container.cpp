#include "app_container.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "sim/device_config.h"

namespace sim {

AppContainer AppContainer::open(const std::string& given, const char* tmpdir) {
  AppContainer c;
  if (given.empty()) {
    std::string pattern = std::string(tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp") +
                          "/iossim-container-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      throw Error("cannot make a data container in " + pattern + ": " + std::strerror(errno), 1);
    }
    c.path = pattern;
    c.documents = c.path + "/Documents";
    if (mkdir(c.documents.c_str(), 0700) != 0) {
      throw Error("cannot make " + c.documents + ": " + std::strerror(errno), 1);
    }
    return c;
  }
  struct stat st {};
  if (stat(given.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    throw Error(std::string(launch::kContainer) + ": " + given + " is not an existing folder", 2);
  }
  c.path = given;
  c.documents = c.path + "/Documents";
  return c;
}

}  // namespace sim
