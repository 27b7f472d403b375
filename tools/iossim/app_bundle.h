// An application bundle (NAME.app): a folder holding the app's executable and its Info.plist,
// read with libplist (XML and binary property lists alike).
//
// What a bundle says about itself is outside input: the Info.plist is read only as a regular
// file inside the bundle (no link followed, no FIFO waited on) and at most kMaxInfoPlistBytes
// of it; the bundle identifier is accepted only in the form that may name a folder
// (isBundleId), the executable only as a plain file name of a regular, executable file in the
// bundle. Every refusal is a Failure naming the file and the key.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "safe_files.h"

namespace iossim {

struct AppBundle {
  std::string bundleId;      // CFBundleIdentifier
  std::string executable;    // CFBundleExecutable, a file name in the bundle
  std::string name;          // CFBundleName; the executable's name when absent
  std::string displayName;   // CFBundleDisplayName; the name when absent
  std::string version;       // CFBundleVersion
  std::string shortVersion;  // CFBundleShortVersionString; empty when absent
};

// An Info.plist beyond this is refused (Apple's own are a few KiB).
inline constexpr std::size_t kMaxInfoPlistBytes = 1 << 20;

// `[A-Za-z0-9.-]+`, not starting with '.', at most 255 bytes: a bundle identifier iossim takes,
// one that can name a folder of its own ("..", "a/b" and "" cannot).
bool isBundleId(std::string_view word);

// The home screen's identifier, the one system app a device has.
inline constexpr std::string_view kSpringBoard = "com.apple.springboard";

// The keys of the Info.plist `bytes` (XML or binary), each checked as above except that the
// executable is not looked for; `file` names it in messages. Throws Failure.
AppBundle parseInfoPlist(const std::string& bytes, const std::string& file);

// Reads the bundle open as `bundle` (its path names it in messages): its Info.plist as
// parseInfoPlist does, then its executable. Throws Failure.
AppBundle readAppBundle(const Folder& bundle);

}  // namespace iossim
