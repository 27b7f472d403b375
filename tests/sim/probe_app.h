// The device tests' app: reports every system callback as a console line and, on each
// refresh after a change, clears to a colour by appearance (light: white, dark: black) and
// puts a 30-pixel red square at the safe area's top-left corner.
#pragma once

namespace sim::test {

// Runs the probe through ios::applicationMain; never returns. With PROBE_GL_IN_BACKGROUND set,
// the probe clears the screen from didEnterBackground, as an app must not; with
// PROBE_NO_WINDOW set it makes no window at all.
[[noreturn]] void runProbeApp();

}  // namespace sim::test
