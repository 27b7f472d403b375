# The faults of the CMake files that the link check must fail on, each made at test time in a
# scratch copy of the project by check_cmake_fault.cmake: in FILE, the one occurrence of TEXT
# becomes FAULTY (and so in each FILE of the row's apple_cmake_fault_also lines); the copy is
# configured, and the link command its configure writes must fail with DIAGNOSTIC. Included by
# CMakeLists.txt for the names and by check_cmake_fault.cmake for the one it makes (FAULT), which
# gets the lists FILES, TEXTS and FAULTIES, one entry an edit (the texts hold no semicolon).
set(APPLE_CMAKE_FAULTS "")
macro(apple_cmake_fault_also name file text faulty)
  if(FAULT STREQUAL "${name}")
    list(APPEND FILES ${file})
    list(APPEND TEXTS "${text}")
    list(APPEND FAULTIES "${faulty}")
  endif()
endmacro()
macro(apple_cmake_fault name file text faulty diagnostic)
  list(APPEND APPLE_CMAKE_FAULTS ${name})
  apple_cmake_fault_also(${name} ${file} "${text}" "${faulty}")
  if(FAULT STREQUAL "${name}")
    set(DIAGNOSTIC "${diagnostic}")
  endif()
endmacro()

# OpenGL ES left out of the CMake files, both the UIKit platform's frameworks and the shell's:
# EAGLContext, which gl_view.mm makes, is then defined by nothing hello links. (Left out of one
# alone, hello still links it through the other, on a Mac as here.)
apple_cmake_fault(opengles_framework_removed platform/uikit/CMakeLists.txt
  "\"-framework QuartzCore\" \"-framework OpenGLES\""
  "\"-framework QuartzCore\""
  "undefined symbol: _OBJC_CLASS_$_EAGLContext")
apple_cmake_fault_also(opengles_framework_removed toolkit/shell/ios/CMakeLists.txt
  "INTERFACE \"-framework OpenGLES\")" "INTERFACE)")
# A framework's name misspelt: no SDK has it.
apple_cmake_fault(framework_misspelt platform/uikit/CMakeLists.txt
  "\"-framework UserNotifications\""
  "\"-framework UserNotification\""
  "framework not found for -framework UserNotification")
