# The toolkit, its iOS shell and the app's main.cpp built with CC and CXX against libc++,
# warnings as errors, in BUILD_DIR: what libc++ rejects that GCC's libstdc++ accepts fails here
# before it fails a build on a Mac. (The simulated device, which only Linux runs, is not built.)
# Unoptimised and without debug information, for speed: clang warns from its front end.
cmake_policy(VERSION 3.25)
# Its own folder is built by NINJA, whatever generator the build folder that runs this check has.
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BUILD_DIR}" -G Ninja
                        "-DCMAKE_MAKE_PROGRAM=${NINJA}"
                        "-DCMAKE_C_COMPILER=${CC}" "-DCMAKE_CXX_COMPILER=${CXX}"
                        -DCMAKE_CXX_FLAGS=-stdlib=libc++ -DCMAKE_EXE_LINKER_FLAGS=-stdlib=libc++
                        -DSPRIG_WERROR=ON -DSPRIG_TESTS=OFF -DCMAKE_BUILD_TYPE=None
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring the libc++ build failed:\n${output}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}"
                        --target sprig sprig_ios_shell app/CMakeFiles/hello.dir/main.cpp.o
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the libc++ build failed:\n${output}")
endif()
# libc++'s symbols are in its own inline namespace, std::__1.
foreach(library toolkit/libsprig.a toolkit/shell/ios/libsprig_ios_shell.a)
  execute_process(COMMAND "${NM}" --undefined-only "${BUILD_DIR}/${library}" OUTPUT_VARIABLE symbols)
  if(NOT symbols MATCHES "NSt3__1")
    message(FATAL_ERROR "${library} was not built against libc++")
  endif()
endforeach()
message(STATUS "the toolkit, the shell and main.cpp build with libc++, warnings as errors")
