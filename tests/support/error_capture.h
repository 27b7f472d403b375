// The toolkit's error log captured: while an ErrorCapture lives, every entry the toolkit logs
// (all of its lines) is appended to `entries` instead of going to stderr; when it goes, stderr
// is the sink again. One at a time: a second one replaces the first's sink. Entries logged on
// another thread arrive on that thread; read them once that thread has done.
//
// Part of test_support_errors, which links the toolkit. Header-only, so that what compiles
// tests/toolkit's harness outside the tests (bench/micro) needs no library for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "error_log.h"

namespace test_support {

class ErrorCapture {
 public:
  ErrorCapture() {
    sprig::setErrorSink([this](std::string_view entry) { entries.emplace_back(entry); });
  }
  ~ErrorCapture() { sprig::setErrorSink({}); }
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  std::vector<std::string> entries;
};

}  // namespace test_support
