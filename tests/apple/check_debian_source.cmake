# A library as cmake/ios.cmake builds it is Debian's source package as apt checked it here: the
# version ios.cmake names (SPRIG_<NAME>_DEBIAN_VERSION) is the one scripts/fetch-debian-source
# fetched (that of the package the Linux build uses), the SHA-256 it pins are those of the
# archives apt checked, and the tree it builds is the one dpkg-source unpacked, but for the
# components the iOS build leaves out (LEFT_OUT, |-separated). When ios.cmake pins Debian's own
# archive too (SPRIG_<NAME>_DEBIAN_SHA256), that tree is the upstream archive patched by
# DEBIAN_PATCHES (cmake/debian_patches.cmake); when it does not, Debian's package must have no
# patches, and the tree is the upstream archive as it is.
#
#   cmake -DBUILD_DIR=... -DTARGET=... -DIOS_CMAKE=... -DNAME=FREETYPE -DPACKAGE=freetype
#         -DFETCHED=... -DSCRATCH=... [-DDEBIAN_PATCHES=...] [-DLEFT_OUT=...] -P check_debian_source.cmake
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/build_target.cmake)
file(READ "${IOS_CMAKE}" ios)
foreach(setting DEBIAN_VERSION ORIG_SHA256 DEBIAN_SHA256)
  if(ios MATCHES "set\\(SPRIG_${NAME}_${setting} ([^)]+)\\)")
    set(${setting} ${CMAKE_MATCH_1})
  elseif(NOT setting STREQUAL "DEBIAN_SHA256")
    message(FATAL_ERROR "cmake/ios.cmake sets no SPRIG_${NAME}_${setting}")
  endif()
endforeach()
file(READ "${FETCHED}/source/.sprig-debian-version" fetched)
string(STRIP "${fetched}" fetched)
if(NOT fetched STREQUAL DEBIAN_VERSION)
  message(FATAL_ERROR "the Linux build uses ${PACKAGE} ${fetched}; cmake/ios.cmake builds "
    "${DEBIAN_VERSION}: set its SPRIG_${NAME}_DEBIAN_VERSION and SHA-256 from ${FETCHED}/download")
endif()
string(REGEX REPLACE "-[^-]+$" "" upstream "${DEBIAN_VERSION}")
file(GLOB orig "${FETCHED}/download/${PACKAGE}_${upstream}.orig.tar.*")
set(debian "${FETCHED}/download/${PACKAGE}_${DEBIAN_VERSION}.debian.tar.xz")
set(pins "orig|${ORIG_SHA256}")
if(DEFINED DEBIAN_SHA256)
  list(APPEND pins "debian|${DEBIAN_SHA256}")
elseif(EXISTS "${FETCHED}/source/debian/patches")
  message(FATAL_ERROR "Debian's ${PACKAGE} ${DEBIAN_VERSION} has patches, which cmake/ios.cmake "
    "does not apply: pin its debian.tar.xz as SPRIG_${NAME}_DEBIAN_SHA256 and patch the source")
endif()
foreach(pair ${pins})
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 which)
  list(GET pair 1 expected)
  file(SHA256 "${${which}}" actual)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${${which}}: SHA-256 ${actual}, cmake/ios.cmake pins ${expected}")
  endif()
endforeach()

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}/upstream")
file(ARCHIVE_EXTRACT INPUT "${orig}" DESTINATION "${SCRATCH}/upstream")
file(GLOB tree LIST_DIRECTORIES true "${SCRATCH}/upstream/*")
if(DEFINED DEBIAN_SHA256)
  file(ARCHIVE_EXTRACT INPUT "${debian}" DESTINATION "${SCRATCH}/debian-archive")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DPATCHES=${SCRATCH}/debian-archive/debian/patches
                          -P "${DEBIAN_PATCHES}"
                  WORKING_DIRECTORY "${tree}" RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake/debian_patches.cmake failed:\n${errors}")
  endif()
endif()
set(excluded -x debian -x .pc -x .sprig-debian-version)
string(REPLACE "|" ";" left_out "${LEFT_OUT}")
foreach(name ${left_out})
  list(APPEND excluded -x ${name})
endforeach()
execute_process(COMMAND diff -r -q ${excluded} "${FETCHED}/source" "${tree}"
                RESULT_VARIABLE status OUTPUT_VARIABLE differences ERROR_VARIABLE differences)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the iOS build's ${PACKAGE} differs from Debian's:\n${differences}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
message(STATUS "cmake/ios.cmake builds ${PACKAGE} ${DEBIAN_VERSION}, the source apt checked")
