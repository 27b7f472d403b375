# The table of check_fault.cmake: each row is made at test time in a scratch copy, where the one
# occurrence of TEXT in FILE becomes the row's own text, and the check of STAGE runs on the copy.
#
#   apple_fault(NAME STAGE FILE TEXT FAULTY DIAGNOSTIC): the check of STAGE must fail, with
#     DIAGNOSTIC in its output (test apple_check_fails.NAME).
#   apple_correct(NAME STAGE FILE TEXT CORRECT): correct code for Apple's simulator, which the
#     check of STAGE must pass (test apple_check_passes.NAME).
#
# STAGE is compile (the compile check's command for FILE), link (that, then the link check's
# command with the copy's object in place of FILE's) or sources (the check that no source of
# hello.app reads /proc or /sys, check_no_proc.cmake, on the copy of FILE). Included by
# CMakeLists.txt for the names and by check_fault.cmake for the row it makes (FAULT).
set(APPLE_FAULTS "")
macro(apple_check_row name test stage file text changed expect diagnostic)
  list(APPEND APPLE_FAULTS ${name})
  set(APPLE_FAULT_STAGE_${name} ${stage})
  set(APPLE_FAULT_TEST_${name} ${test}.${name})
  if(FAULT STREQUAL "${name}")
    set(STAGE ${stage})
    set(FILE ${file})
    set(TEXT "${text}")
    set(FAULTY "${changed}")
    set(EXPECT ${expect})
    set(DIAGNOSTIC "${diagnostic}")
  endif()
endmacro()
macro(apple_fault name stage file text faulty diagnostic)
  apple_check_row(${name} apple_check_fails ${stage} ${file} "${text}" "${faulty}" fail "${diagnostic}")
endmacro()
macro(apple_correct name stage file text correct)
  apple_check_row(${name} apple_check_passes ${stage} ${file} "${text}" "${correct}" pass "")
endmacro()

# --- What the C library of Apple's systems lacks, or marks unavailable on iOS.
# glibc's own secure_getenv, which Apple's C library does not have.
apple_fault(glibc_only_call compile toolkit/src/steady_clock.cpp
  "#include <chrono>"
  "#include <chrono>\n#include <cstdlib>\n[[maybe_unused]] static const char* home() { return secure_getenv(\"HOME\"); }"
  "use of undeclared identifier 'secure_getenv'")
# std::system: Apple marks system(3) unavailable on iOS.
apple_fault(std_system compile toolkit/src/steady_clock.cpp
  "#include <chrono>"
  "#include <chrono>\n#include <cstdlib>\n[[maybe_unused]] static int run() { return std::system(\"true\"); }"
  "'system' is unavailable: not available on iOS")
# std::quick_exit: in Apple's C library only from iOS 18, later than the deployment target.
apple_fault(std_quick_exit compile toolkit/src/steady_clock.cpp
  "#include <chrono>"
  "#include <chrono>\n#include <cstdlib>\n[[maybe_unused]] [[noreturn]] static void leave() { std::quick_exit(0); }"
  "'quick_exit' is only available on iOS 18.0 or newer")
# Linux's own socket calls and flags, where Darwin's socket headers are there: the name is
# missing, not the header.
apple_fault(accept4 compile toolkit/src/steady_clock.cpp
  "#include <chrono>"
  "#include <chrono>\n#include <sys/socket.h>\n[[maybe_unused]] static int take(int fd) { return accept4(fd, nullptr, nullptr, 0); }"
  "use of undeclared identifier 'accept4'")
apple_fault(msg_nosignal compile toolkit/src/steady_clock.cpp
  "#include <chrono>"
  "#include <chrono>\n#include <sys/socket.h>\n[[maybe_unused]] static long put(int fd) { return send(fd, \"x\", 1, MSG_NOSIGNAL); }"
  "use of undeclared identifier 'MSG_NOSIGNAL'")
apple_fault(sock_cloexec compile toolkit/src/steady_clock.cpp
  "#include <chrono>"
  "#include <chrono>\n#include <sys/socket.h>\n[[maybe_unused]] static int open() { return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); }"
  "use of undeclared identifier 'SOCK_CLOEXEC'")
# Linux's /proc, read at run time: iOS has none.
apple_fault(proc_read_at_run_time sources toolkit/src/steady_clock.cpp
  "#include <chrono>"
  "#include <chrono>\n#include <fstream>\n[[maybe_unused]] static bool hasStatus() { return std::ifstream(\"/proc/self/status\").good(); }"
  "steady_clock.cpp:3: reads /proc or /sys")

# --- What libc++ and the frameworks have only from a later iOS than the deployment target.
# A double read with std::from_chars, which libc++ does not give Apple's systems.
apple_fault(from_chars_of_a_double compile toolkit/src/steady_clock.cpp
  "#include <chrono>"
  "#include <chrono>\n#include <charconv>\n[[maybe_unused]] static double parse(const char* text) { double value = 0; std::from_chars(text, text + 3, value); return value; }"
  "call to deleted function 'from_chars'")
# libc++'s availability annotations for Apple's systems are on.
apple_fault(libcxx_newer_than_the_target compile toolkit/src/steady_clock.cpp
  "#include <chrono>"
  "#include <chrono>\n#include <charconv>\n[[maybe_unused]] static char* print(char* text, double value) { return std::to_chars(text, text + 32, value).ptr; }"
  "'to_chars' is unavailable: introduced in iOS 16.5 simulator")
# The scene's geometry (iOS 16), the replacement Apple names for the scene's own orientation.
apple_fault(uikit_api_newer_than_the_target compile platform/uikit/src/application.mm
  "return toOrientation(scene.interfaceOrientation);"
  "return toOrientation(scene.effectiveGeometry.interfaceOrientation);"
  "'effectiveGeometry' is only available on iOS 16.0 or newer")

# --- What the link finds.
# A UIKit class the stand-in does not declare, declared by the code itself: it compiles, and only
# the link against stubs written from the stand-in finds it.
apple_fault(uikit_call_outside_the_stand_in link platform/uikit/src/window.mm
  "#import <UIKit/UIKit.h>"
  "#import <UIKit/UIKit.h>\n@interface UIAlertController : UIViewController\n@end\n__attribute__((used)) static id alert() { return [[UIAlertController alloc] init]; }"
  "undefined symbol: _OBJC_CLASS_$_UIAlertController")
# A function of the shell declared and called, but defined for no target.
apple_fault(shell_function_defined_nowhere link toolkit/shell/ios/app_delegate.cpp
  "void AppDelegate::didBecomeActive() {"
  "void flushPendingFrames();\nvoid AppDelegate::didBecomeActive() {\n  flushPendingFrames();"
  "undefined symbol: __ZN5sprig9ios_shell18flushPendingFramesEv")

# --- Correct code for Apple's simulator, which must compile and link. Each function is kept in
# the object (`used`), so that the link must resolve what it calls.
# A file read with std::ifstream: libc++'s exports that take an mbstate_t.
apple_correct(iostreams link toolkit/src/steady_clock.cpp
  "#include <chrono>"
  "#include <chrono>\n#include <fstream>\n#include <string>\n__attribute__((used)) static std::string firstLine(const char* path) { std::ifstream in(path); std::string line; std::getline(in, line); return line; }")
# A local socket as Darwin makes it: close-on-exec and non-blocking by fcntl, SO_NOSIGPIPE for
# the writes to a closed peer, the address with its length byte.
apple_correct(darwin_socket link toolkit/src/steady_clock.cpp
  "#include <chrono>"
  "#include <chrono>\n#include <cerrno>\n#include <cstring>\n#include <fcntl.h>\n#include <poll.h>\n#include <sys/socket.h>\n#include <sys/un.h>\n#include <unistd.h>\n__attribute__((used)) static int connectTo(const char* path) {\n  int fd = socket(AF_UNIX, SOCK_STREAM, 0);\n  int on = 1;\n  setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);\n  fcntl(fd, F_SETFD, FD_CLOEXEC);\n  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);\n  sockaddr_un address{};\n  address.sun_len = sizeof address;\n  address.sun_family = AF_UNIX;\n  std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);\n  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) { close(fd); return -1; }\n  pollfd ready{fd, POLLOUT, 0};\n  return poll(&ready, 1, 100) == 1 && send(fd, \"x\", 1, 0) == 1 ? fd : -1;\n}")
# std::filesystem, which libc++ gives iOS from 13.0.
apple_correct(filesystem link toolkit/src/steady_clock.cpp
  "#include <chrono>"
  "#include <chrono>\n#include <filesystem>\n__attribute__((used)) static bool present(const char* path) { std::error_code error; return std::filesystem::is_regular_file(path, error); }")
