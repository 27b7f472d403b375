# Fails when a test's name in `ctest -N` of BUILD_DIR is not readable: a line wider than 120
# columns, or a parameter's value in it (GoogleTest's "# GetParam() = " or a byte dump, which
# holds addresses that change from build to build).
execute_process(COMMAND ${CTEST} -N --test-dir ${BUILD_DIR}
                OUTPUT_VARIABLE listing ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ctest -N failed: ${error}")
endif()
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(found "")
foreach(line IN LISTS lines)
  string(LENGTH "${line}" width)
  if(width GREATER 120 OR line MATCHES "GetParam|-byte object")
    list(APPEND found "${line}")
  endif()
endforeach()
if(found)
  list(JOIN found "\n" found)
  message(FATAL_ERROR "unreadable test names in ctest -N:\n${found}")
endif()
