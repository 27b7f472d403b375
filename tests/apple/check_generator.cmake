# The Apple checks in a build folder of another generator: SOURCE_DIR configured with GENERATOR
# in BUILD_DIR, and its compile and link checks run there, with JOBS jobs. Like any build folder
# it builds again only what changed: from a clean one (CI's) it builds everything. FreeType's
# source, which the first build folder fetched (FREETYPE_SOURCE), is copied in rather than fetched
# again.
cmake_policy(VERSION 3.25)
if(NOT EXISTS "${BUILD_DIR}/tests/apple/freetype/source/.sprig-debian-version")
  file(COPY "${FREETYPE_SOURCE}" DESTINATION "${BUILD_DIR}/tests/apple/freetype")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BUILD_DIR}" -G "${GENERATOR}"
                        -DSPRIG_TESTS=ON
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring with ${GENERATOR} failed:\n${output}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env CMAKE_BUILD_PARALLEL_LEVEL=${JOBS}
                        "${CTEST}" --test-dir "${BUILD_DIR}" --output-on-failure
                        -R "^apple_(compile|link)_check$"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the Apple checks fail in a build folder of ${GENERATOR}'s:\n${output}")
endif()
message(STATUS "${GENERATOR}: the Apple compile and link checks pass\n${output}")
