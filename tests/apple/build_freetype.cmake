# FreeType from Debian's source tree SOURCE as FreeType's own CMake build makes it for iOS (its
# BASE_SRCS, the Unix ftsystem.c and ftconfig.h, none of the optional libraries), compiled with
# CLANG and FLAGS ("|"-joined) by NINJA, in parallel: into OUT/libfreetype.a (with AR), for
# Apple's simulator; or, with SHARED set, into OUT/libfreetype.so.6 for this machine, so that the
# Linux app can render with it.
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

# A ninja file of its own in OUT: the sources are known only once the source is fetched.
function(quoted out)
  set(words "")
  foreach(word ${ARGN})
    string(REPLACE "'" "'\\''" word "${word}")
    string(REPLACE "$" "$$" word "${word}")
    list(APPEND words "'${word}'")
  endforeach()
  list(JOIN words " " joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()
quoted(compile "${CLANG}" ${FLAGS} -DFT2_BUILD_LIBRARY -I "${OUT}/include" -I "${SOURCE}/include")
string(CONCAT ninja "rule cc\n  command = ${compile} -MD -MF $out.d -c $in -o $out\n  depfile = $out.d\n"
                    "  description = FreeType $in\n")
set(objects "")
foreach(source ${sources})
  string(MAKE_C_IDENTIFIER "${source}" name)
  string(APPEND ninja "build objects/${name}.o: cc ${SOURCE}/${source}\n")
  list(APPEND objects "objects/${name}.o")
endforeach()
list(JOIN objects " " objects)
if(SHARED)
  quoted(link "${CLANG}" -shared -Wl,-soname,libfreetype.so.6)
  string(APPEND ninja "rule link\n  command = ${link} -o $out $in\n"
                      "build libfreetype.so.6: link ${objects}\n")
else()
  quoted(archive "${AR}")
  string(APPEND ninja "rule archive\n  command = rm -f $out && ${archive} rcs $out $in\n"
                      "build libfreetype.a: archive ${objects}\n")
endif()
file(WRITE "${OUT}/build.ninja" "${ninja}")
execute_process(COMMAND "${NINJA}" -C "${OUT}" RESULT_VARIABLE status
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "FreeType does not build:\n${output}")
endif()
