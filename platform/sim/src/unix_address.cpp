#include "sim/unix_address.h"

#include <sys/socket.h>

#include <cstring>

namespace sim {

std::optional<sockaddr_un> unixAddress(const std::string& path) {
  if (path.size() > kMaxUnixPath) return std::nullopt;
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
  return a;
}

std::string tooLongPath(const std::string& path) {
  return "the socket path " + path + " is too long (at most " + std::to_string(kMaxUnixPath) +
         " bytes)";
}

}  // namespace sim
