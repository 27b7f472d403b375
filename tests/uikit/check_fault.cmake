# One fault of the check's table, made in a scratch copy of platform/uikit/src: the one
# occurrence of TEXT in FILE becomes FAULTY, and the check of COMPILED (a file of the copy, or
# of CHECKS) must fail with DIAGNOSTIC among its errors. FLAGS are the check's, joined by "|".
string(REPLACE "|" ";" FLAGS "${FLAGS}")
file(REMOVE_RECURSE "${SCRATCH}")
file(COPY "${SOURCES}/" DESTINATION "${SCRATCH}")

include(${CMAKE_CURRENT_LIST_DIR}/../support/replace_once.cmake)
replace_once("${SCRATCH}/${FILE}" "${TEXT}" "${FAULTY}")

set(compiled "${CHECKS}/${COMPILED}")
if(EXISTS "${SCRATCH}/${COMPILED}")
  set(compiled "${SCRATCH}/${COMPILED}")
endif()
execute_process(COMMAND "${CLANGXX}" ${FLAGS} -I "${SCRATCH}" "${compiled}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0)
  message(FATAL_ERROR "the check of ${COMPILED} passed with \"${TEXT}\" made \"${FAULTY}\"")
endif()
string(FIND "${output}" "${DIAGNOSTIC}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "the check failed, but without \"${DIAGNOSTIC}\":\n${output}")
endif()
message(STATUS "the check fails, as it must:\n${output}")
file(REMOVE_RECURSE "${SCRATCH}")
