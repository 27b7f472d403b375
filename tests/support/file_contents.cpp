#include "file_contents.h"

#include <fstream>
#include <sstream>

namespace test_support {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace test_support
