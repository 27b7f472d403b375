/*
 * Polls a caller's condition every 10 ms until it holds or a steady-clock deadline passes; a
 * timeout adds a GoogleTest failure at the caller's file and line and returns false, without
 * throwing.
 */
#include "wait_until.h"

#include <gtest/gtest.h>

#include <thread>

namespace test_support {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience,
               std::source_location where) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
          << "what this waited for did not come within " << patience.count() << " ms";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace test_support
