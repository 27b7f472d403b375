# Apple's iOS simulator: hello.app on UIKit (docs/ios.md). The app, the toolkit and its iOS
# shell are the same as on Linux; the platform is platform/uikit, the system libraries are
# Apple's frameworks, and the two libraries the toolkit needs are built for the simulator from
# the releases Debian 12 ships, so that text is rendered as it is on Linux.
enable_language(OBJCXX)

include(FetchContent)
# FreeType without the optional libraries the toolkit has no use for.
foreach(library ZLIB BZIP2 PNG HARFBUZZ BROTLI)
  set(FT_DISABLE_${library} ON CACHE BOOL "")
endforeach()
# Their own minimum CMake versions may be older than a recent CMake still accepts.
set(CMAKE_POLICY_VERSION_MINIMUM 3.5)
# Downloaded code is built only when it is the code the person building vouches for: the
# SHA-256 of each archive is a setting (from the release's published checksums, or from a
# download checked by other means), and FetchContent refuses an archive that does not match.
set(SPRIG_FREETYPE_SHA256 "" CACHE STRING "SHA-256 of freetype-2.12.1.tar.xz")
set(SPRIG_JSON_SHA256 "" CACHE STRING "SHA-256 of nlohmann/json v3.11.2 json.tar.xz")
foreach(setting SPRIG_FREETYPE_SHA256 SPRIG_JSON_SHA256)
  if(NOT "${${setting}}" MATCHES "^[0-9a-fA-F]+$")
    message(FATAL_ERROR "${setting} is not set: the iOS build downloads FreeType and "
      "nlohmann/json and builds them only with the SHA-256 of each archive given "
      "(-D${setting}=...; docs/ios.md says where the two archives come from)")
  endif()
endforeach()
FetchContent_Declare(freetype
  URL https://download.savannah.gnu.org/releases/freetype/freetype-2.12.1.tar.xz
  URL_HASH SHA256=${SPRIG_FREETYPE_SHA256})
FetchContent_Declare(nlohmann_json
  URL https://github.com/nlohmann/json/releases/download/v3.11.2/json.tar.xz
  URL_HASH SHA256=${SPRIG_JSON_SHA256})
# They are built with their own warnings, not the project's (which may be errors).
get_directory_property(sprig_compile_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
FetchContent_MakeAvailable(freetype nlohmann_json)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${sprig_compile_options}")
# The toolkit links FreeType by the name pkg-config gives it on Linux.
add_library(PkgConfig::FREETYPE INTERFACE IMPORTED)
target_link_libraries(PkgConfig::FREETYPE INTERFACE freetype)
find_package(Threads REQUIRED)

add_subdirectory(platform)
add_subdirectory(toolkit)
add_subdirectory(app)
