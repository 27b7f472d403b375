# Builds TARGET of the build folder BUILD_DIR, which `make test` leaves out of its build step:
# a compile error here is this check's failure, not the whole build's.
cmake_policy(VERSION 3.25)
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "${TARGET}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "building ${TARGET} failed:\n${output}")
endif()
