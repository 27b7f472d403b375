# The fault FAULT of cmake_faults.cmake, made in a scratch copy of the project SOURCE_DIR: a tree
# of links to it in SCRATCH/source, in which each of FILES alone is a copy, with the one occurrence
# of its text of TEXTS made the same entry of FAULTIES. That copy is configured (GENERATOR) in SCRATCH/build, and the link command its
# configure writes (commands.cmake), run on the objects and stubs of the build folder BUILD_DIR,
# must fail with DIAGNOSTIC.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/cmake_faults.cmake)
if(NOT DEFINED FILES)
  message(FATAL_ERROR "cmake_faults.cmake has no fault ${FAULT}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")

# SCRATCH/source/PATH mirrors SOURCE_DIR/PATH: a link to each entry, but each of FILES (which PATH
# leads to) a copy, and the folders on their way real ones. Build folders in the source are left out.
function(mirror path)
  file(MAKE_DIRECTORY "${SCRATCH}/source/${path}")
  file(GLOB entries RELATIVE "${SOURCE_DIR}/${path}" "${SOURCE_DIR}/${path}/*")
  foreach(entry ${entries})
    string(REGEX REPLACE "^/" "" relative "${path}/${entry}")
    set(on_the_way -1)
    foreach(file ${FILES})
      string(FIND "${file}/" "${relative}/" found)
      if(found EQUAL 0)
        set(on_the_way 0)
      endif()
    endforeach()
    if(relative IN_LIST FILES)
      file(COPY_FILE "${SOURCE_DIR}/${relative}" "${SCRATCH}/source/${relative}")
    elseif(on_the_way EQUAL 0)
      mirror("${relative}")
    elseif(NOT EXISTS "${SOURCE_DIR}/${relative}/CMakeCache.txt")
      file(CREATE_LINK "${SOURCE_DIR}/${relative}" "${SCRATCH}/source/${relative}" SYMBOLIC)
    endif()
  endforeach()
endfunction()
mirror("")
include(${CMAKE_CURRENT_LIST_DIR}/../support/fault_check.cmake)
list(LENGTH FILES edits)
math(EXPR last "${edits} - 1")
foreach(i RANGE ${last})
  list(GET FILES ${i} file)
  list(GET TEXTS ${i} text)
  list(GET FAULTIES ${i} faulty)
  replace_once("${SCRATCH}/source/${file}" "${text}" "${faulty}")
endforeach()
string(JOIN ", " edited ${FILES})

execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SCRATCH}/source" -B "${SCRATCH}/build"
                        -G "${GENERATOR}" -DSPRIG_TESTS=ON
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the copy with ${edited} made faulty does not configure:\n${output}")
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
fails_with(link "${edited} made faulty" "${status}" "${output}" "${DIAGNOSTIC}")
file(REMOVE_RECURSE "${SCRATCH}")
