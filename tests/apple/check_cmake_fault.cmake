# The fault FAULT of cmake_faults.cmake, made in a scratch copy of the project SOURCE_DIR: a tree
# of links to it in SCRATCH/source, in which FILE alone is a copy, with the one occurrence of TEXT
# made FAULTY. That copy is configured (GENERATOR) in SCRATCH/build, and the link command its
# configure writes (commands.cmake), run on the objects and stubs of the build folder BUILD_DIR,
# must fail with DIAGNOSTIC.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/cmake_faults.cmake)
if(NOT DEFINED FILE)
  message(FATAL_ERROR "cmake_faults.cmake has no fault ${FAULT}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")

# SCRATCH/source/PATH mirrors SOURCE_DIR/PATH: a link to each entry, but FILE (which PATH leads
# to) a copy, and the folders on its way real ones. Build folders in the source are left out.
function(mirror path)
  file(MAKE_DIRECTORY "${SCRATCH}/source/${path}")
  file(GLOB entries RELATIVE "${SOURCE_DIR}/${path}" "${SOURCE_DIR}/${path}/*")
  foreach(entry ${entries})
    string(REGEX REPLACE "^/" "" relative "${path}/${entry}")
    string(FIND "${FILE}/" "${relative}/" on_the_way)
    if(relative STREQUAL FILE)
      file(COPY_FILE "${SOURCE_DIR}/${relative}" "${SCRATCH}/source/${relative}")
    elseif(on_the_way EQUAL 0)
      mirror("${relative}")
    elseif(NOT EXISTS "${SOURCE_DIR}/${relative}/CMakeCache.txt")
      file(CREATE_LINK "${SOURCE_DIR}/${relative}" "${SCRATCH}/source/${relative}" SYMBOLIC)
    endif()
  endforeach()
endfunction()
mirror("")
include(${CMAKE_CURRENT_LIST_DIR}/../support/replace_once.cmake)
replace_once("${SCRATCH}/source/${FILE}" "${TEXT}" "${FAULTY}")

execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SCRATCH}/source" -B "${SCRATCH}/build"
                        -G "${GENERATOR}" -DSPRIG_TESTS=ON
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the copy with \"${TEXT}\" made \"${FAULTY}\" does not configure:\n${output}")
endif()
# Its link command, on this build folder's objects, FreeType and stubs, writing into SCRATCH.
include("${SCRATCH}/build/tests/apple/commands.cmake")
set(link "")
foreach(word ${APPLE_LINK})
  string(REPLACE "${SCRATCH}/build/" "${BUILD_DIR}/" word "${word}")
  list(APPEND link "${word}")
endforeach()
list(FIND link -o output)
math(EXPR output "${output} + 1")
list(REMOVE_AT link ${output})
list(INSERT link ${output} "${SCRATCH}/hello")
execute_process(COMMAND ${link} RESULT_VARIABLE status
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0)
  message(FATAL_ERROR "the link check passed with \"${TEXT}\" made \"${FAULTY}\" in ${FILE}")
endif()
string(FIND "${output}" "${DIAGNOSTIC}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "the link check failed, but without \"${DIAGNOSTIC}\":\n${output}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
message(STATUS "the link check fails, as it must:\n${output}")
