# The toolkit, its iOS shell and the app (on the simulated device) built with CC and CXX against
# libc++, warnings as errors, in BUILD_DIR: what libc++ rejects that GCC's libstdc++ accepts fails
# here before it fails a build on a Mac.
cmake_policy(VERSION 3.25)
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BUILD_DIR}" -G Ninja
                        "-DCMAKE_C_COMPILER=${CC}" "-DCMAKE_CXX_COMPILER=${CXX}"
                        -DCMAKE_CXX_FLAGS=-stdlib=libc++ -DCMAKE_EXE_LINKER_FLAGS=-stdlib=libc++
                        -DSPRIG_WERROR=ON -DSPRIG_TESTS=OFF
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring the libc++ build failed:\n${output}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target sprig sprig_ios_shell hello
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the libc++ build failed:\n${output}")
endif()
execute_process(COMMAND ldd "${BUILD_DIR}/app/hello" OUTPUT_VARIABLE libraries)
if(NOT libraries MATCHES "libc\\+\\+\\.so" OR libraries MATCHES "libstdc\\+\\+")
  message(FATAL_ERROR "hello is not linked to libc++ alone:\n${libraries}")
endif()
message(STATUS "the toolkit, the shell and hello build with libc++, warnings as errors")
