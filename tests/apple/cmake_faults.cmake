# The faults of the CMake files that the link check must fail on, each made at test time in a
# scratch copy of the project by check_cmake_fault.cmake: in FILE, the one occurrence of TEXT
# becomes FAULTY; the copy is configured, and the link command its configure writes must fail with
# DIAGNOSTIC. Included by CMakeLists.txt for the names and by check_cmake_fault.cmake for the one
# it makes (FAULT).
set(APPLE_CMAKE_FAULTS "")
macro(apple_cmake_fault name file text faulty diagnostic)
  list(APPEND APPLE_CMAKE_FAULTS ${name})
  if(FAULT STREQUAL "${name}")
    set(FILE ${file})
    set(TEXT "${text}")
    set(FAULTY "${faulty}")
    set(DIAGNOSTIC "${diagnostic}")
  endif()
endmacro()

# OpenGL ES left out of the UIKit platform's frameworks: EAGLContext, which gl_view.mm makes, is
# then defined by nothing hello links.
apple_cmake_fault(opengles_framework_removed platform/uikit/CMakeLists.txt
  "\"-framework QuartzCore\" \"-framework OpenGLES\""
  "\"-framework QuartzCore\""
  "undefined symbol: _OBJC_CLASS_$_EAGLContext")
# A framework's name misspelt: no SDK has it.
apple_cmake_fault(framework_misspelt platform/uikit/CMakeLists.txt
  "\"-framework UserNotifications\""
  "\"-framework UserNotification\""
  "framework not found for -framework UserNotification")
