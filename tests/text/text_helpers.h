// Shared by the text tests: the causes of font errors, the system's Liberation fonts, and files
// as bytes. Scratch folders and error capture come from tests/support.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace sprig::test {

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
