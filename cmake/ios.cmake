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
# SHA-256 of each archive is a setting, and FetchContent refuses an archive that does not match.
#
# FreeType is Debian 12's own source package, the one the Linux build's libfreetype6 is built
# from, so that text renders the same on both: the 2.12.1 release as Debian ships it (+dfsg) with
# Debian's patches, which hold the fixes for the vulnerabilities known in 2.12.1
# (CVE-2025-27363, CVE-2023-2004, CVE-2022-31782 and the others of Debian's changelog). The two
# SHA-256 are those Debian's signed .dsc lists for 2.12.1+dfsg-5+deb12u4, as
# scripts/fetch-freetype-source fetched and apt checked them; tests/apple checks that they still
# match, and that the patched tree is the one dpkg-source unpacks.
set(SPRIG_FREETYPE_DEBIAN_VERSION 2.12.1+dfsg-5+deb12u4)
set(SPRIG_FREETYPE_ORIG_SHA256 7dedb6b9adf331559daea614a83b8de42a753e685ec8e1c4bdb4529eb880b0d1)
set(SPRIG_FREETYPE_DEBIAN_SHA256 c625a97a78e4c74acd32e5b63b3973c9ea8a5c3d7b7f8f7c02def4421589c61b)
set(SPRIG_JSON_SHA256 "" CACHE STRING "SHA-256 of nlohmann/json v3.11.2 json.tar.xz")
if(NOT SPRIG_JSON_SHA256 MATCHES "^[0-9a-fA-F]+$")
  message(FATAL_ERROR "SPRIG_JSON_SHA256 is not set: the iOS build downloads nlohmann/json and "
    "builds it only with the SHA-256 of its archive given (-DSPRIG_JSON_SHA256=...; docs/ios.md "
    "says where the archive comes from)")
endif()
# Debian's pool (where a point release moves the security archive's packages), the security
# archive's, then the snapshot archive's, which keeps every version.
set(sprig_debian_pools https://deb.debian.org/debian/pool/main/f/freetype
    https://security.debian.org/debian-security/pool/updates/main/f/freetype
    https://snapshot.debian.org/archive/debian/20250520T000000Z/pool/main/f/freetype)
list(TRANSFORM sprig_debian_pools APPEND /freetype_2.12.1+dfsg.orig.tar.xz
     OUTPUT_VARIABLE sprig_freetype_orig_urls)
list(TRANSFORM sprig_debian_pools APPEND /freetype_${SPRIG_FREETYPE_DEBIAN_VERSION}.debian.tar.xz
     OUTPUT_VARIABLE sprig_freetype_debian_urls)
FetchContent_Declare(freetype_debian
  URL ${sprig_freetype_debian_urls}
  URL_HASH SHA256=${SPRIG_FREETYPE_DEBIAN_SHA256})
FetchContent_MakeAvailable(freetype_debian)  # debian/ alone: no CMakeLists.txt, nothing built
FetchContent_Declare(freetype
  URL ${sprig_freetype_orig_urls}
  URL_HASH SHA256=${SPRIG_FREETYPE_ORIG_SHA256}
  PATCH_COMMAND ${CMAKE_COMMAND} -DPATCHES=${freetype_debian_SOURCE_DIR}/patches
                -P ${CMAKE_CURRENT_LIST_DIR}/debian_patches.cmake)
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
