// A whole file read into a string, for the tests' looks at logs, records and outputs.
#pragma once

#include <string>

namespace test_support {

// The bytes of the file at `path`, read to its end (a FIFO: until its writer closes it); ""
// when it cannot be opened.
std::string readFile(const std::string& path);

}  // namespace test_support
