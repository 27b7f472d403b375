// The address of a unix stream socket at a path, for the device's control server, its client
// and iossim: one spelling of the rule that the path must fit (a longer one is refused, never cut).
#pragma once

#include <sys/un.h>

#include <cstddef>
#include <optional>
#include <string>

namespace sim {

// The longest path a unix socket address holds, in bytes (without its terminating NUL).
inline constexpr std::size_t kMaxUnixPath = sizeof(sockaddr_un::sun_path) - 1;

// The address of `path`; nothing when it is longer than kMaxUnixPath.
std::optional<sockaddr_un> unixAddress(const std::string& path);

// "the socket path PATH is too long (at most N bytes)": what a caller says when unixAddress
// refuses a path.
std::string tooLongPath(const std::string& path);

}  // namespace sim
