// Shared by the text tests: error capture, scratch folders, the system's Liberation fonts.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "error_log.h"

namespace sprig::test {

// Collects error log entries for its lifetime.
class ErrorCapture {
 public:
  ErrorCapture() {
    setErrorSink([this](std::string_view entry) { entries.emplace_back(entry); });
  }
  ~ErrorCapture() { setErrorSink({}); }
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  std::vector<std::string> entries;
};

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sprig-text-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string operator/(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The cause line of each entry, in order; an entry that is not "Error loading specified font"
// stands as "not a font error: " and its text.
inline std::vector<std::string> fontLoadCauses(const std::vector<std::string>& entries) {
  std::vector<std::string> causes;
  for (const std::string& entry : entries) {
    const std::size_t cause = entry.find("   Cause: ");
    if (entry.find(" sprig error: Error loading specified font\n") == std::string::npos ||
        cause == std::string::npos) {
      causes.push_back("not a font error: " + entry);
      continue;
    }
    const std::size_t start = cause + 10;
    causes.push_back(entry.substr(start, entry.find('\n', start) - start));
  }
  return causes;
}

inline std::string liberation(std::string_view file) {
  return (std::filesystem::path(SPRIG_TEST_LIBERATION_DIR) / file).string();
}

inline std::vector<char> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void copyFile(const std::string& from, const std::string& to) {
  writeFile(to, readFile(from));
}

}  // namespace sprig::test
