# One fault of the check's table, made in a scratch copy of platform/uikit/src: the one
# occurrence of TEXT in FILE becomes FAULTY, and the check of COMPILED (a file of the copy, or
# of CHECKS) must fail with DIAGNOSTIC among its errors. FLAGS are the check's, joined by "|".
string(REPLACE "|" ";" FLAGS "${FLAGS}")
file(REMOVE_RECURSE "${SCRATCH}")
file(COPY "${SOURCES}/" DESTINATION "${SCRATCH}")

include(${CMAKE_CURRENT_LIST_DIR}/../support/fault_check.cmake)
replace_once("${SCRATCH}/${FILE}" "${TEXT}" "${FAULTY}")

set(compiled "${CHECKS}/${COMPILED}")
if(EXISTS "${SCRATCH}/${COMPILED}")
  set(compiled "${SCRATCH}/${COMPILED}")
endif()
execute_process(COMMAND "${CLANGXX}" ${FLAGS} -I "${SCRATCH}" "${compiled}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
fails_with("${COMPILED}" "\"${TEXT}\" made \"${FAULTY}\"" "${status}" "${output}" "${DIAGNOSTIC}")
file(REMOVE_RECURSE "${SCRATCH}")
