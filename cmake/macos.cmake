# On the Mac itself: greeting_check, the greeting screen's pixel check as a command, for the
# screenshots of Apple's simulator (docs/ios.md). It needs libpng and pkg-config, nothing else.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
add_subdirectory(tests/support)
add_subdirectory(tests/greeting)
