/*
 * Finds and checks the per-user state folder, keeps a JSON record of the entries iossim created in
 * it (each as device, inode and birth time), and lets commands that change state take turns
 * through a flock on the lock file. claim creates an entry exclusively and then records it;
 * madeHere compares the entry's identity now with the recorded one; removeMade deletes only a
 * matching entry and drops it from the record. Each record update rewrites the whole file through
 * replaceFile. These read-modify-write steps take no lock themselves, so they are meant to run
 * under a StateLock.
 */
#include "state_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

namespace iossim {

namespace {

// An empty variable counts as unset. The fallback name carries the effective uid, so two users on
// one host get different folders.
std::string chooseStatePath() {
  if (const char* home = std::getenv("IOSSIM_HOME"); home && *home) return home;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    return std::string(runtime) + "/iossim";
  return "/tmp/iossim-" + std::to_string(geteuid());
}

// A file, told from whatever later takes its name or even its inode number: the birth time
// tells a reused inode apart, where the file system keeps one (0 where it does not).
struct Identity {
  unsigned long long device = 0, inode = 0, bornNs = 0;
  friend bool operator==(const Identity&, const Identity&) = default;
};

// AT_SYMLINK_NOFOLLOW identifies a symlink itself rather than its target, so a link put in place
// of a recorded entry does not match it. A btime of 5 s and 20 ns gives bornNs 5000000020; without
// STATX_BTIME it stays 0.
std::optional<Identity> identityOf(const std::string& path) {
  struct statx st {};
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &st) != 0)
    return std::nullopt;
  Identity id{makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino, 0};
  if (st.stx_mask & STATX_BTIME)
    id.bornNs = static_cast<unsigned long long>(st.stx_btime.tv_sec) * 1000000000ULL +
                st.stx_btime.tv_nsec;
  return id;
}

// The record of what was made here: {"name": [device, inode, birth ns], ...}. Missing is empty.
nlohmann::json readMadeRecord(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    // A missing record means nothing was made here yet; any other open failure is reported, not
    // read as an empty record.
    if (errno == ENOENT) return nlohmann::json::object();
    throw Failure("cannot read " + path + ": " + std::strerror(errno));
  }
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, bad JSON yields a discarded value, which is not an object, so a truncated
  // record stops here instead of quietly forgetting entries.
  auto j = nlohmann::json::parse(text.str(), nullptr, false);
  if (!j.is_object()) throw Failure(path + " is damaged; remove it to start the record again");
  return j;
}

std::optional<Identity> recordedIdentity(const nlohmann::json& made, const std::string& name) {
  auto it = made.find(name);
  // An entry of the wrong shape, or one whose elements cannot be read as numbers, counts as
  // unrecorded, so its file is then treated as not made here.
  if (it == made.end() || !it->is_array() || it->size() != 3) return std::nullopt;
  try {
    return Identity{(*it)[0].get<unsigned long long>(), (*it)[1].get<unsigned long long>(),
                    (*it)[2].get<unsigned long long>()};
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

}  // namespace

// Written beside the old one, then renamed over it, so a reader never sees half of one.
void replaceFile(const std::string& path, const std::string& contents) {
  std::string temporary = path + ".XXXXXX";
  // The unique temporary sits in the same folder as `path`, so the rename below stays within one
  // file system.
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) throw Failure("cannot write " + path + ": " + std::strerror(errno));
  std::size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = write(fd, contents.data() + done, contents.size() - done);
    // An interrupted write is retried, and a short write continues from `done`.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    done += static_cast<std::size_t>(n);
  }
  // errno is captured before close can overwrite it. Empty contents skip the loop with done == 0
  // == size.
  int err = done == contents.size() ? 0 : errno;
  if (close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    unlink(temporary.c_str());
    throw Failure("cannot write " + path + ": " + std::strerror(err));
  }
}

StateFolder StateFolder::locate() {
  std::string path = chooseStatePath();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // EEXIST is accepted because the folder may already exist; the checks below decide whether it
  // can be used.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    throw Failure("cannot create the state folder " + path + ": " + std::strerror(errno));
  // lstat: a symlink planted in a shared /tmp must not redirect us into someone else's folder.
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0)
    throw Failure("cannot read the state folder " + path + ": " + std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) throw Failure("the state folder " + path + " is not a directory");
  if (st.st_uid != geteuid())
    throw Failure("the state folder " + path + " belongs to another user");
  // Any group or other permission bit, as in 0750 or 0701, is refused.
  if ((st.st_mode & 077) != 0)
    throw Failure("the state folder " + path +
                  " is reachable by other users (chmod 700 it or pick another IOSSIM_HOME)");
  return StateFolder(path);
}

bool StateFolder::madeHere(const std::string& name) const {
  auto now = identityOf(at(name));
  // The record is read only when the entry exists, so a missing entry is never made here, even if
  // it is still recorded.
  return now && recordedIdentity(readMadeRecord(at(kMadeRecord)), name) == now;
}

void StateFolder::recordMade(const std::string& name) const {
  auto now = identityOf(at(name));
  if (!now) throw Failure("cannot read " + at(name) + ": " + std::strerror(errno));
  nlohmann::json made = readMadeRecord(at(kMadeRecord));
  // If the identity is unchanged, the record is not rewritten.
  if (recordedIdentity(made, name) == now) return;
  // Replaces any older identity under this name, as after a new file was renamed into place.
  made[name] = {now->device, now->inode, now->bornNs};
  replaceFile(at(kMadeRecord), made.dump() + "\n");
}

bool StateFolder::claim(const std::string& name, Kind kind) const {
  const std::string entry = at(name);
  if (identityOf(entry)) {
    // true tells the caller that the existing entry is ours to clear.
    if (madeHere(name)) return true;
    throw Failure(entry + " was not made by iossim, which leaves it as it is: move it away, or " +
                  "pick another IOSSIM_HOME");
  }
  // O_EXCL and mkdir: made now, by us, or not at all.
  if (kind == Kind::Folder) {
    // mkdir and O_EXCL fail with EEXIST if something took the name since the check above.
    if (mkdir(entry.c_str(), 0700) != 0)
      throw Failure("cannot create " + entry + ": " + std::strerror(errno));
  } else {
    int fd = open(entry.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw Failure("cannot create " + entry + ": " + std::strerror(errno));
    close(fd);
  }
  // If recording fails, the new entry stays unrecorded, and the next claim refuses it.
  recordMade(name);
  return false;
}

void StateFolder::removeMade(const std::string& name) const {
  const std::string entry = at(name);
  if (!identityOf(entry)) return;
  if (!madeHere(name))
    throw Failure(entry + " was not made by iossim, which leaves it as it is");
  // std::remove also removes a directory, though only an empty one. ENOENT is tolerated for an
  // entry that vanished after the check.
  if (std::remove(entry.c_str()) != 0 && errno != ENOENT)
    throw Failure("cannot remove " + entry + ": " + std::strerror(errno));
  // Forgotten, so that whatever later gets its inode number is not taken for ours.
  nlohmann::json made = readMadeRecord(at(kMadeRecord));
  made.erase(name);
  replaceFile(at(kMadeRecord), made.dump() + "\n");
}

StateLock::StateLock(const StateFolder& folder, std::chrono::milliseconds wait) {
  const std::string lockPath = folder.at(StateFolder::kLock);
  // Never truncated or written: only its lock matters, so a file of this name is left as it is.
  fd_ = open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) throw Failure("cannot open " + lockPath + ": " + std::strerror(errno));
  const auto deadline = std::chrono::steady_clock::now() + wait;
  // The non-blocking lock is retried every 10 ms; EINTR counts as one more try. With a zero wait,
  // one attempt is made.
  while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      int err = errno;
      close(fd_);
      throw Failure("cannot lock " + lockPath + ": " + std::strerror(err));
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      close(fd_);
      throw StateBusy("another iossim command is using " + folder.path());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool StateLock::heldElsewhere(const StateFolder& folder) {
  int fd = open(folder.at(StateFolder::kLock).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A shared request is refused only while someone holds the exclusive lock. A lock file that
  // cannot be opened means not held. Closing releases the probe's own lock.
  bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held;
}

StateLock::~StateLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace iossim
