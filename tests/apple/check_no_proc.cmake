# No source of hello.app reads /proc or /sys: Linux has them, iOS does not, and a read of one
# compiles and links for Apple's simulator and fails only when the app runs there. SOURCES are
# the files compiled into hello.app ("|" or ";" between them), HEADERS the folders whose headers
# they include. A file fails on each string literal that names a path under /proc or /sys
# ("/proc/self/status", "/sys"), with its line. The simulated device's own sources and tests,
# which read /proc on Linux by design, are not hello.app's and are not given here.
cmake_policy(VERSION 3.25)
string(REPLACE "|" ";" sources "${SOURCES}")
string(REPLACE "|" ";" headers "${HEADERS}")
foreach(folder ${headers})
  file(GLOB_RECURSE in_folder "${folder}/*.h")
  list(APPEND sources ${in_folder})
endforeach()
if(sources STREQUAL "")
  message(FATAL_ERROR "check_no_proc: no sources given")
endif()

set(reads FALSE)
foreach(source ${sources})
  file(READ "${source}" content)
  set(offset 0)
  while(TRUE)
    string(REGEX MATCH "\"/(proc|sys)[/\"]" path "${content}")
    if(path STREQUAL "")
      break()
    endif()
    string(FIND "${content}" "${path}" at)
    string(SUBSTRING "${content}" 0 ${at} before)
    string(REGEX MATCHALL "\n" lines "${before}")
    list(LENGTH lines line)
    math(EXPR line "${offset} + ${line} + 1")
    # One finding a line, unwrapped, as a compiler's diagnostic.
    message(STATUS "${source}:${line}: reads /proc or /sys, which iOS does not have")
    set(reads TRUE)
    # On from the end of that line.
    string(SUBSTRING "${content}" ${at} -1 content)
    string(FIND "${content}" "\n" end)
    if(end EQUAL -1)
      break()
    endif()
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${content}" ${end} -1 content)
    math(EXPR offset "${line}")
  endwhile()
endforeach()
if(reads)
  message(FATAL_ERROR "a source of hello.app names a path under /proc or /sys")
endif()
message(STATUS "no source of hello.app names a path under /proc or /sys")
