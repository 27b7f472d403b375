// The folder that holds one booted device: its control socket, its boot record, its console logs
// and (unless the boot named one) its app container. Private to the user, because whoever can
// reach the socket drives the device.
//
// The folder may be one the user already had (IOSSIM_HOME=~/work), so iossim keeps a record of
// what it made there itself (made-by-iossim.json: each name with the device, inode and birth
// time it had when made) and clears, truncates or deletes only those; anything else of the same
// name is refused with an error naming it, and left as it is.
#pragma once

#include <chrono>
#include <string>

#include "errors.h"
#include "state_folder_names.h"

namespace iossim {

// The names of what iossim keeps here (kSocket, kRecord, ...) come from StateFolderNames.
class StateFolder : public StateFolderNames {
 public:
  // $IOSSIM_HOME, else $XDG_RUNTIME_DIR/iossim, else /tmp/iossim-<uid>. Creates it 0700 if
  // missing; throws Failure if it is not a directory of ours that only we can reach.
  static StateFolder locate();

  const std::string& path() const { return path_; }
  std::string at(const std::string& name) const { return path_ + "/" + name; }
  std::string socketPath() const { return at(kSocket); }
  std::string recordPath() const { return at(kRecord); }
  std::string defaultContainer() const { return at(kContainer); }
  std::string defaultStdout() const { return at(kStdout); }
  std::string defaultStderr() const { return at(kStderr); }

  // For what iossim makes and clears again (the container, the default logs): makes `name` if
  // it is missing and records it as made here. Returns whether it was there already (and ours
  // to clear). Throws Failure when something not made here is in its place. Under the
  // StateLock.
  enum class Kind { File, Folder };
  bool claim(const std::string& name, Kind kind) const;
  // Whether `name` is, right now, what iossim recorded making.
  bool madeHere(const std::string& name) const;
  // Records `name` as made here as it is now (after iossim wrote or renamed it into place).
  void recordMade(const std::string& name) const;
  // Deletes `name` if iossim made it; missing is fine. Throws Failure if something else is
  // there or it cannot be removed.
  void removeMade(const std::string& name) const;

 private:
  explicit StateFolder(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

// Replaces `path` with `contents` atomically (a temporary beside it, then rename): a reader
// sees the old file or the new one, never half of one, and nothing of another name is touched.
void replaceFile(const std::string& path, const std::string& contents);

// Thrown when the StateLock stays taken for the whole wait.
struct StateBusy : Failure {
  using Failure::Failure;
};

// Holds an exclusive lock on the folder for the commands that change what is booted (boot,
// launch of a stopped app, shutdown, the record's updates), so two of them never interleave.
// Waits at most `wait` for another command to let go, then throws StateBusy: a boot may hold it
// for the whole of its 30 s, and no other command waits that long on it.
class StateLock {
 public:
  explicit StateLock(const StateFolder& folder,
                     std::chrono::milliseconds wait = std::chrono::seconds(2));
  // Whether another command holds the lock now (a boot in progress, typically).
  static bool heldElsewhere(const StateFolder& folder);
  ~StateLock();
  StateLock(const StateLock&) = delete;
  StateLock& operator=(const StateLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace iossim
