#include "state_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "errors.h"

namespace iossim {

namespace {

std::string chooseStatePath() {
  if (const char* home = std::getenv("IOSSIM_HOME"); home && *home) return home;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    return std::string(runtime) + "/iossim";
  return "/tmp/iossim-" + std::to_string(geteuid());
}

}  // namespace

StateFolder StateFolder::locate() {
  std::string path = chooseStatePath();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    throw Failure("cannot create the state folder " + path + ": " + std::strerror(errno));
  // lstat: a symlink planted in a shared /tmp must not redirect us into someone else's folder.
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0)
    throw Failure("cannot read the state folder " + path + ": " + std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) throw Failure("the state folder " + path + " is not a directory");
  if (st.st_uid != geteuid())
    throw Failure("the state folder " + path + " belongs to another user");
  if ((st.st_mode & 077) != 0)
    throw Failure("the state folder " + path +
                  " is reachable by other users (chmod 700 it or pick another IOSSIM_HOME)");
  return StateFolder(path);
}

StateLock::StateLock(const StateFolder& folder) {
  std::string lockPath = folder.path() + "/lock";
  fd_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) throw Failure("cannot open " + lockPath + ": " + std::strerror(errno));
  while (flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) throw Failure("cannot lock " + lockPath + ": " + std::strerror(errno));
  }
}

StateLock::~StateLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace iossim
