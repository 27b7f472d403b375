# FreeType as cmake/ios.cmake builds it is Debian's source package as apt checked it here: the
# version ios.cmake names is the one scripts/fetch-freetype-source fetched (the libfreetype6 the
# Linux build renders with), the SHA-256 it pins are those of the archives apt checked, and its
# patching (cmake/debian_patches.cmake) of the upstream archive gives the tree dpkg-source
# unpacked, but for the components the iOS build leaves out.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/build_target.cmake)
file(READ "${IOS_CMAKE}" ios)
foreach(setting DEBIAN_VERSION ORIG_SHA256 DEBIAN_SHA256)
  if(NOT ios MATCHES "set\\(SPRIG_FREETYPE_${setting} ([^)]+)\\)")
    message(FATAL_ERROR "cmake/ios.cmake sets no SPRIG_FREETYPE_${setting}")
  endif()
  set(${setting} ${CMAKE_MATCH_1})
endforeach()
file(READ "${FETCHED}/source/.sprig-debian-version" fetched)
string(STRIP "${fetched}" fetched)
if(NOT fetched STREQUAL DEBIAN_VERSION)
  message(FATAL_ERROR "the Linux build renders with freetype ${fetched}; cmake/ios.cmake builds "
    "${DEBIAN_VERSION}: set its version and SHA-256 from ${FETCHED}/download")
endif()
string(REGEX REPLACE "-[^-]+$" "" upstream "${DEBIAN_VERSION}")
set(orig "${FETCHED}/download/freetype_${upstream}.orig.tar.xz")
set(debian "${FETCHED}/download/freetype_${DEBIAN_VERSION}.debian.tar.xz")
foreach(pair "orig;${ORIG_SHA256}" "debian;${DEBIAN_SHA256}")
  list(GET pair 0 which)
  list(GET pair 1 expected)
  file(SHA256 "${${which}}" actual)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${${which}}: SHA-256 ${actual}, cmake/ios.cmake pins ${expected}")
  endif()
endforeach()

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
file(ARCHIVE_EXTRACT INPUT "${orig}" DESTINATION "${SCRATCH}")
file(ARCHIVE_EXTRACT INPUT "${debian}" DESTINATION "${SCRATCH}/debian-archive")
file(GLOB tree LIST_DIRECTORIES true "${SCRATCH}/freetype-*")
execute_process(COMMAND "${CMAKE_COMMAND}" -DPATCHES=${SCRATCH}/debian-archive/debian/patches
                        -P "${DEBIAN_PATCHES}"
                WORKING_DIRECTORY "${tree}" RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake/debian_patches.cmake failed:\n${errors}")
endif()
execute_process(COMMAND diff -r -q -x ft2demos -x ft2docs -x debian -x .pc -x .sprig-debian-version
                        "${FETCHED}/source" "${tree}"
                RESULT_VARIABLE status OUTPUT_VARIABLE differences ERROR_VARIABLE differences)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the iOS build's FreeType differs from Debian's:\n${differences}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
message(STATUS "cmake/ios.cmake builds freetype ${DEBIAN_VERSION}, the source apt checked")
