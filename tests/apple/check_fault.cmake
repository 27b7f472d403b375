# The fault FAULT of faults.cmake, made in a scratch copy: the folder of FILE (a path in the
# project) is copied to SCRATCH, the one occurrence of TEXT in the copy of FILE becomes FAULTY,
# and the copy is compiled with the compile check's own command for
# FILE, taken from the build folder. For STAGE compile that must fail with DIAGNOSTIC; for STAGE
# link it must compile, and the link check's own command, with the faulty object in place of the
# real one, must fail with DIAGNOSTIC.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/faults.cmake)
if(NOT DEFINED STAGE)
  message(FATAL_ERROR "faults.cmake has no fault ${FAULT}")
endif()
get_filename_component(folder "${FILE}" DIRECTORY)
get_filename_component(name "${FILE}" NAME)
file(REMOVE_RECURSE "${SCRATCH}")
file(COPY "${SOURCE_DIR}/${folder}/" DESTINATION "${SCRATCH}/${folder}")
set(copy "${SCRATCH}/${FILE}")
include(${CMAKE_CURRENT_LIST_DIR}/../support/replace_once.cmake)
replace_once("${copy}" "${TEXT}" "${FAULTY}")

# The check's commands, as the build folder runs them.
execute_process(COMMAND "${NINJA}" -C "${BUILD_DIR}" -t commands apple_hello
                OUTPUT_VARIABLE commands RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ninja -t commands apple_hello failed")
endif()
string(REPLACE "\n" ";" commands "${commands}")
set(compile "")
set(link "")
foreach(command ${commands})
  if(command MATCHES " -c ${SOURCE_DIR}/${FILE} -o ([^ ]+)")
    set(object "${CMAKE_MATCH_1}")
    string(REGEX REPLACE " && [^ ]+ -E cmake_transform_depfile .*" "" compile "${command}")
  elseif(command MATCHES "(ld64\\.lld[^&]*)")
    set(link "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(compile STREQUAL "" OR link STREQUAL "")
  message(FATAL_ERROR "the check has no command for ${FILE}, or none to link")
endif()
set(faulty_object "${SCRATCH}/${name}.o")
string(REPLACE " -c ${SOURCE_DIR}/${FILE} -o ${object}" " -c ${copy} -o ${faulty_object}"
       compile "${compile}")
string(REPLACE " -MD -MF ${object}.d" "" compile "${compile}")

function(expect_failure what command)
  execute_process(COMMAND sh -c "${command}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(status EQUAL 0)
    message(FATAL_ERROR "the ${what} check passed with \"${TEXT}\" made \"${FAULTY}\"")
  endif()
  string(FIND "${output}" "${DIAGNOSTIC}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the ${what} check failed, but without \"${DIAGNOSTIC}\":\n${output}")
  endif()
  message(STATUS "the ${what} check fails, as it must:\n${output}")
endfunction()

if(STAGE STREQUAL "compile")
  expect_failure(compile "${compile}")
else()
  execute_process(COMMAND sh -c "${compile}" RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the faulty copy of ${FILE} should compile:\n${errors}")
  endif()
  string(REPLACE " ${object} " " ${faulty_object} " link "${link}")
  string(REGEX REPLACE " -o [^ ]+" " -o ${SCRATCH}/hello" link "${link}")
  expect_failure(link "${link}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
