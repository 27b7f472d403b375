// Any bytes as an app's Info.plist: the keys iossim takes, each of the form it may use (an
// identifier that can name a folder, an executable that is a file name), or a one-line error
// naming the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app_bundle.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "info plist property broken: %s\n", what);
  std::abort();
}

void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

constexpr const char* kFile = "App.app/Info.plist";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // readAppBundle never reads more than this of the file.
  if (size > iossim::kMaxInfoPlistBytes) return -1;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  iossim::AppBundle app;
  try {
    app = iossim::parseInfoPlist(bytes, kFile);
  } catch (const iossim::Failure& failure) {
    const std::string message = failure.what();
    check(message.rfind(kFile, 0) == 0, "an error that does not name the file");
    check(message.find('\n') == std::string::npos, "an error message of several lines");
    return 0;
  }
  check(iossim::isBundleId(app.bundleId), "an identifier that cannot name a folder");
  check(!app.executable.empty() && app.executable.find('/') == std::string::npos &&
            app.executable != "." && app.executable != ".." && app.executable.size() <= 255,
        "an executable that is not a file name");
  check(!app.version.empty(), "an empty version");
  for (const std::string* text : {&app.executable, &app.name, &app.displayName, &app.version,
                                  &app.shortVersion})
    check(text->find('\0') == std::string::npos, "a key holding a NUL");
  return 0;
}
