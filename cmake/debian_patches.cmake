# Applies a Debian source package's patches to the upstream tree in the working folder, as
# dpkg-source does: each patch of PATCHES/series in order, with patch -p1. A patch that changes
# only the components the iOS build does not fetch (FreeType's ft2demos and ft2docs) is left
# out. Run by cmake/ios.cmake as FreeType's PATCH_COMMAND, and by tests/apple on Linux.
cmake_policy(VERSION 3.25)
file(STRINGS "${PATCHES}/series" series REGEX "^[^#]")
foreach(entry ${series})
  string(STRIP "${entry}" patch)
  if(patch STREQUAL "")
    continue()
  endif()
  file(STRINGS "${PATCHES}/${patch}" targets REGEX "^\\+\\+\\+ ")
  list(FILTER targets EXCLUDE REGEX "^\\+\\+\\+ [^/ ]+/(ft2demos|ft2docs)/")
  if(NOT targets)
    message(STATUS "debian_patches: ${patch} changes only ft2demos or ft2docs: left out")
    continue()
  endif()
  execute_process(COMMAND patch -p1 --forward --no-backup-if-mismatch -i "${PATCHES}/${patch}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "debian_patches: ${patch} does not apply:\n${output}")
  endif()
  message(STATUS "debian_patches: applied ${patch}")
endforeach()
