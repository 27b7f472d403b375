# Compiles every source of hello.app for Apple's iOS simulator (the target apple_objects) and
# checks that each object is Mach-O x86-64 whose LC_BUILD_VERSION names the iOS simulator.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/build_target.cmake)
string(REPLACE "|" ";" OBJECTS "${OBJECTS}")
foreach(object ${OBJECTS})
  execute_process(COMMAND "${OBJDUMP}" --macho --private-headers "${object}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE headers ERROR_VARIABLE headers)
  if(NOT status EQUAL 0 OR NOT headers MATCHES "MH_MAGIC_64 +X86_64 ")
    message(FATAL_ERROR "${object} is no Mach-O x86-64 object:\n${headers}")
  endif()
  if(NOT headers MATCHES "cmd LC_BUILD_VERSION\n[^\n]*\n +platform iossimulator\n +sdk [^\n]*\n +minos ${MINOS}\n")
    message(FATAL_ERROR "${object} is not built for the iOS simulator ${MINOS}:\n${headers}")
  endif()
endforeach()
list(LENGTH OBJECTS count)
message(STATUS "${count} objects, each Mach-O x86-64 for the iOS simulator ${MINOS}")
