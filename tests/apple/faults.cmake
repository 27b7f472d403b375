# The faults the compile and link checks must fail on, each made at test time in a scratch copy
# by check_fault.cmake: in FILE, the one occurrence of TEXT becomes FAULTY, and the check of
# STAGE (compile or link) must fail with DIAGNOSTIC. Included by CMakeLists.txt for the names
# and by check_fault.cmake for the one it makes (FAULT).
set(APPLE_FAULTS "")
macro(apple_fault name stage file text faulty diagnostic)
  list(APPEND APPLE_FAULTS ${name})
  set(APPLE_FAULT_STAGE_${name} ${stage})
  if(FAULT STREQUAL "${name}")
    set(STAGE ${stage})
    set(FILE ${file})
    set(TEXT "${text}")
    set(FAULTY "${faulty}")
    set(DIAGNOSTIC "${diagnostic}")
  endif()
endmacro()

# glibc's own secure_getenv, which Apple's C library does not have.
apple_fault(glibc_only_call compile toolkit/src/steady_clock.cpp
  "#include <chrono>"
  "#include <chrono>\n#include <cstdlib>\n[[maybe_unused]] static const char* home() { return secure_getenv(\"HOME\"); }"
  "use of undeclared identifier 'secure_getenv'")
# A double read with std::from_chars, which libc++ does not give Apple's systems.
apple_fault(from_chars_of_a_double compile toolkit/src/steady_clock.cpp
  "#include <chrono>"
  "#include <chrono>\n#include <charconv>\n[[maybe_unused]] static double parse(const char* text) { double value = 0; std::from_chars(text, text + 3, value); return value; }"
  "call to deleted function 'from_chars'")
# What libc++ has only from a later iOS than the deployment target, 15.0: its availability
# annotations for Apple's systems are on.
apple_fault(libcxx_newer_than_ios_14 compile toolkit/src/steady_clock.cpp
  "#include <chrono>"
  "#include <chrono>\n#include <charconv>\n[[maybe_unused]] static char* print(char* text, double value) { return std::to_chars(text, text + 32, value).ptr; }"
  "'to_chars' is unavailable: introduced in iOS 16.5 simulator")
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
