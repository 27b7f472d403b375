// Check-only stand-in, never built into anything (see README.md): the two macros of
// <AvailabilityMacros.h> that FreeType's mac-support.h reads, to leave out its support of the
// Carbon frameworks, which iOS does not have. The version the build's minimum maps to is a
// placeholder, chosen so that FreeType leaves that support out.
#pragma once

#define MAC_OS_X_VERSION_10_4 1040
#define MAC_OS_X_VERSION_MIN_REQUIRED MAC_OS_X_VERSION_10_4
