// A number in its shortest form that reads back as the same double ("0.35", "2", "1e-300"): the
// one way the protocol and the device write a number, in requests, settings, messages and the
// trace, and what their clients use to write one the same way.
#pragma once

#include <array>
#include <charconv>
#include <string>

namespace sim {

inline std::string shortestNumber(double v) {
  std::array<char, 32> text{};
  auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), v);
  return std::string(text.data(), end);
}

}  // namespace sim
