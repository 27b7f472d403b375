# The greeting rendered by the real hello on the simulated device, once with Debian's
# libfreetype6 and once with FreeType built from the same Debian source as the iOS build builds
# it (FREETYPE/libfreetype.so.6), in light and dark: the screenshots must be the same pixels, and
# pass greeting_check.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/build_target.cmake)
execute_process(COMMAND ldd "${HELLO}" OUTPUT_VARIABLE system_libraries)
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "LD_LIBRARY_PATH=${FREETYPE}" ldd "${HELLO}"
                OUTPUT_VARIABLE libraries)
if(NOT libraries MATCHES "libfreetype\\.so\\.6 => ${FREETYPE}/libfreetype\\.so\\.6")
  message(FATAL_ERROR "hello would not load ${FREETYPE}/libfreetype.so.6:\n${libraries}")
endif()
if(system_libraries MATCHES "libfreetype\\.so\\.6 => ${FREETYPE}/")
  message(FATAL_ERROR "hello loads the rebuilt FreeType even without LD_LIBRARY_PATH")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
# hello on the simulated device, with LD_LIBRARY_PATH=library_path if given; SCREEN its screen.
function(run_hello name appearance library_path)
  set(home "${SCRATCH}/home-${name}")
  file(MAKE_DIRECTORY "${home}")
  file(CHMOD "${home}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(env "IOSSIM_HOME=${home}")
  if(library_path)
    list(APPEND env "IOSSIM_CHILD_LD_LIBRARY_PATH=${library_path}")
  endif()
  # run installs the bundle HELLO is in, hello.app.
  get_filename_component(bundle "${HELLO}" DIRECTORY)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${env} "${IOSSIM}" run --appearance ${appearance}
                          --screenshot "${SCRATCH}/${name}.png" "${bundle}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 60)
  set(status ${status} PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
endfunction()

# The control: a libfreetype.so.6 that is no library, in the path handed to the app, must stop
# it, or the app never loaded the FreeType it was given.
file(WRITE "${SCRATCH}/not-a-library/libfreetype.so.6" "not a library\n")
run_hello(control light "${SCRATCH}/not-a-library")
if(status EQUAL 0)
  message(FATAL_ERROR "hello ran with a broken libfreetype.so.6 in its LD_LIBRARY_PATH: the path "
    "does not reach it, and the comparison would compare Debian's FreeType with itself")
endif()

foreach(appearance light dark)
  foreach(freetype debian rebuilt)
    set(library_path "")
    if(freetype STREQUAL "rebuilt")
      set(library_path "${FREETYPE}")
    endif()
    run_hello(${appearance}-${freetype} ${appearance} "${library_path}")
    if(NOT status EQUAL 0 OR NOT EXISTS "${SCRATCH}/${appearance}-${freetype}.png")
      message(FATAL_ERROR "iossim run (${appearance}, ${freetype} FreeType) failed:\n${output}")
    endif()
  endforeach()
  execute_process(COMMAND "${GREETING_CHECK}" "${SCRATCH}/${appearance}-rebuilt.png"
                          --device "iPhone 14" --appearance ${appearance}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the greeting rendered with the iOS build's FreeType fails greeting_check:\n${output}")
  endif()
  file(SHA256 "${SCRATCH}/${appearance}-debian.png" debian)
  file(SHA256 "${SCRATCH}/${appearance}-rebuilt.png" rebuilt)
  if(NOT debian STREQUAL rebuilt)
    message(FATAL_ERROR "in ${appearance}, the screens rendered with Debian's libfreetype6 and with "
      "the iOS build's FreeType differ: ${SCRATCH}/${appearance}-debian.png, -rebuilt.png")
  endif()
endforeach()
file(REMOVE_RECURSE "${SCRATCH}")
message(STATUS "light and dark: the same screen with Debian's libfreetype6 and the iOS build's FreeType")
