// One request to a device's control socket as any client could send it, well-formed or not:
// `bytes` as they are, through the protocol's own client (sim/control_client.h), then the
// sending side shut when `endSending`. Returns the reply line (without its '\n') and what
// followed it until the device closed the connection. A device that cannot be reached, or does
// not close within `patience`, fails the test (not fatally) and gives an empty reply.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "sim/control_client.h"

namespace test_support {

inline sim::RawReply rawControlRequest(
    const std::string& socketPath, std::string_view bytes, bool endSending = false,
    std::chrono::milliseconds patience = std::chrono::seconds(30)) {
  try {
    return sim::ControlClient(socketPath).exchange(bytes, endSending, patience);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "no reply from the device at " << socketPath << ": " << e.what();
    return {};
  }
}

}  // namespace test_support
