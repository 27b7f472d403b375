# The row FAULT of faults.cmake, made in a scratch copy: the folder of FILE (a path in the
# project) is copied to SCRATCH, the one occurrence of TEXT in the copy of FILE becomes FAULTY,
# and the check of STAGE runs on the copy, with the check's own commands, from the COMMANDS the
# configure wrote: for compile, the compile check's command for FILE; for link, that, then the link
# check's command with the copy's object in place of FILE's; for sources, the check that no
# source of hello.app reads /proc or /sys. A fault (EXPECT fail) must fail that check with
# DIAGNOSTIC; correct code (EXPECT pass) must pass it.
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
include(${CMAKE_CURRENT_LIST_DIR}/../support/fault_check.cmake)
replace_once("${copy}" "${TEXT}" "${FAULTY}")

# The check's commands, as the configure wrote them to COMMANDS (a list each), made words for sh.
include("${COMMANDS}")
if(NOT DEFINED APPLE_COMPILE_${FILE} OR NOT DEFINED APPLE_LINK)
  message(FATAL_ERROR "${COMMANDS} has no command for ${FILE}, or none to link")
endif()
function(shell_words out)
  set(words "")
  foreach(word ${ARGN})
    if(word MATCHES "[^A-Za-z0-9_./=+,:@%-]")
      string(REPLACE "'" "'\\''" word "${word}")
      set(word "'${word}'")
    endif()
    list(APPEND words "${word}")
  endforeach()
  list(JOIN words " " joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()
set(object "${APPLE_OBJECT_${FILE}}")
set(faulty_object "${SCRATCH}/${name}.o")
shell_words(compile ${APPLE_COMPILE_${FILE}} -c "${copy}" -o "${faulty_object}")
shell_words(link ${APPLE_LINK})

# Runs the check WHAT (COMMAND, by sh), which the row's EXPECT decides: a fault must fail it
# with DIAGNOSTIC, correct code must pass it.
function(expect what command)
  execute_process(COMMAND sh -c "${command}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(EXPECT STREQUAL "pass")
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "the ${what} check fails on correct code, \"${TEXT}\" made \"${FAULTY}\":\n${output}")
    endif()
    message(STATUS "the ${what} check passes, as it must")
    return()
  endif()
  fails_with(${what} "\"${TEXT}\" made \"${FAULTY}\"" "${status}" "${output}" "${DIAGNOSTIC}")
endfunction()

if(STAGE STREQUAL "compile")
  expect(compile "${compile}")
elseif(STAGE STREQUAL "link")
  execute_process(COMMAND sh -c "${compile}" RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the copy of ${FILE} should compile:\n${errors}")
  endif()
  string(REPLACE " ${object} " " ${faulty_object} " link "${link}")
  string(REGEX REPLACE " -o [^ ]+" " -o ${SCRATCH}/hello" link "${link}")
  expect(link "${link}")
elseif(STAGE STREQUAL "sources")
  expect(sources "${CMAKE_COMMAND} -DSOURCES=${copy} -P ${CMAKE_CURRENT_LIST_DIR}/check_no_proc.cmake")
else()
  message(FATAL_ERROR "faults.cmake: ${FAULT} has no stage compile, link or sources: ${STAGE}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
