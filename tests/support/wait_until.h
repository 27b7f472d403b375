// Waiting in a test for something another process or thread does: `condition` polled until it
// holds. A wait whose time runs out is a failure of the running test, reported at the caller's
// line, so a test can never pass on something that did not come.
//
// In the test_support library.
#pragma once

#include <chrono>
#include <functional>
#include <source_location>

namespace test_support {

// Only a guard against a hung program: nothing a test waits for takes this long.
inline constexpr std::chrono::milliseconds kWaitPatience = std::chrono::seconds(10);

// True once `condition` holds; false, with a failure at `where`, once `patience` has passed.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds patience = kWaitPatience,
               std::source_location where = std::source_location::current());

}  // namespace test_support
