# sprig_app_bundle(TARGET BUNDLE_ID ID INFO_PLIST TEMPLATE [MINIMUM_OS VERSION])
#
# Makes an executable target an iOS-style application bundle on the Linux build, as iossim's
# `install` takes one: the executable is linked into <binary dir>/TARGET.app/ and the bundle's
# Info.plist is written beside it. TEMPLATE is configured as CMake configures a bundle's
# Info.plist on Apple's systems (MACOSX_BUNDLE_INFO_PLIST): ${MACOSX_BUNDLE_EXECUTABLE_NAME} is
# the target's name, ${MACOSX_BUNDLE_GUI_IDENTIFIER} is ID and ${CMAKE_OSX_DEPLOYMENT_TARGET} is
# VERSION, so the iOS build and this one read the same template and cannot disagree.
#
# Building the target builds the bundle: the Info.plist is copied in after each link, and a
# changed template relinks (LINK_DEPENDS), so the two are never out of step.
include_guard(GLOBAL)

function(sprig_app_bundle target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "BUNDLE_ID;INFO_PLIST;MINIMUM_OS" "")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_BUNDLE_ID OR NOT arg_INFO_PLIST)
    message(FATAL_ERROR "sprig_app_bundle(${target} BUNDLE_ID ID INFO_PLIST TEMPLATE [MINIMUM_OS V])")
  endif()
  # What iossim accepts as a bundle identifier.
  string(LENGTH "${arg_BUNDLE_ID}" id_length)
  if(NOT arg_BUNDLE_ID MATCHES "^[A-Za-z0-9-][A-Za-z0-9.-]*$" OR id_length GREATER 255)
    message(FATAL_ERROR "sprig_app_bundle(${target}): \"${arg_BUNDLE_ID}\" is not a bundle identifier")
  endif()

  set(MACOSX_BUNDLE_EXECUTABLE_NAME ${target})
  set(MACOSX_BUNDLE_GUI_IDENTIFIER ${arg_BUNDLE_ID})
  set(CMAKE_OSX_DEPLOYMENT_TARGET ${arg_MINIMUM_OS})
  set(plist ${CMAKE_CURRENT_BINARY_DIR}/${target}.Info.plist)
  configure_file(${arg_INFO_PLIST} ${plist})

  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${target}.app
    LINK_DEPENDS ${plist})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${plist} $<TARGET_FILE_DIR:${target}>/Info.plist
    VERBATIM)
endfunction()
