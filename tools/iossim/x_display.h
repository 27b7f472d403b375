// Whether a device can be shown in a window here: an X display named by DISPLAY that answers.
#pragma once

#include <chrono>

namespace iossim {

// How long the check waits for the X server to accept the connection, and then to answer the
// connection's opening handshake.
inline constexpr std::chrono::seconds kDisplayPatience{3};

// Throws Failure saying why not: DISPLAY unset, the server not there, not accepting or not
// answering within kDisplayPatience (naming the display and which of the two it waited for), or
// refusing the connection.
void checkDisplay();

}  // namespace iossim
