# FreeType from Debian's source tree SOURCE as FreeType's own CMake build makes it for iOS (its
# BASE_SRCS, the Unix ftsystem.c and ftconfig.h, none of the optional libraries), compiled with
# CLANG and FLAGS ("|"-joined): into OUT/libfreetype.a, for Apple's simulator; or, with SHARED set,
# into OUT/libfreetype.so.6 for this machine, so that the Linux app can render with it.
cmake_policy(VERSION 3.25)
string(REPLACE "|" ";" FLAGS "${FLAGS}")
file(READ "${SOURCE}/CMakeLists.txt" lists)
if(NOT lists MATCHES "set\\(BASE_SRCS([^)]*)\\)")
  message(FATAL_ERROR "no BASE_SRCS in ${SOURCE}/CMakeLists.txt")
endif()
string(REGEX REPLACE "[ \t\r\n]+" ";" sources "${CMAKE_MATCH_1}")
list(FILTER sources EXCLUDE REGEX "^$")
list(APPEND sources builds/unix/ftsystem.c src/base/ftdebug.c)

# What FreeType's CMake writes for a system that has unistd.h and fcntl.h.
file(READ "${SOURCE}/builds/unix/ftconfig.h.in" config)
string(REGEX REPLACE "#undef +(HAVE_UNISTD_H)" "#define \\1 1" config "${config}")
string(REGEX REPLACE "#undef +(HAVE_FCNTL_H)" "#define \\1 1" config "${config}")
file(WRITE "${OUT}/include/freetype/config/ftconfig.h" "${config}")

file(MAKE_DIRECTORY "${OUT}/objects")
set(objects "")
foreach(source ${sources})
  string(MAKE_C_IDENTIFIER "${source}" name)
  set(object "${OUT}/objects/${name}.o")
  execute_process(COMMAND "${CLANG}" ${FLAGS} -DFT2_BUILD_LIBRARY -I "${OUT}/include"
                          -I "${SOURCE}/include" -c "${SOURCE}/${source}" -o "${object}"
                  RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "FreeType's ${source} does not compile for the simulator:\n${errors}")
  endif()
  list(APPEND objects "${object}")
endforeach()
if(SHARED)
  execute_process(COMMAND "${CLANG}" -shared -Wl,-soname,libfreetype.so.6 -o "${OUT}/libfreetype.so.6"
                          ${objects} RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "linking libfreetype.so.6: ${errors}")
  endif()
  return()
endif()
file(REMOVE "${OUT}/libfreetype.a")
execute_process(COMMAND "${AR}" rcs "${OUT}/libfreetype.a" ${objects}
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "llvm-ar: ${errors}")
endif()
