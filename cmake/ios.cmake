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
# Downloaded code is built only when it is the code pinned here: FetchContent refuses an archive
# whose SHA-256 does not match. Both libraries are Debian 12's own source packages, those the Linux
# build's packages are built from, so that the app on both is built from the same code; each
# SHA-256 is one that Debian's signed .dsc lists, as scripts/fetch-debian-source fetched and apt
# checked it, and tests check that each pin still matches the source of the Linux build's package.
#
# FreeType: the 2.12.1 release as Debian ships it (+dfsg) with Debian's patches, which hold the
# fixes for the vulnerabilities known in 2.12.1 (CVE-2025-27363, CVE-2023-2004, CVE-2022-31782
# and the others of Debian's changelog), applied by cmake/debian_patches.cmake; tests/apple checks
# that the patched tree is the one dpkg-source unpacks.
set(SPRIG_FREETYPE_DEBIAN_VERSION 2.12.1+dfsg-5+deb12u4)
set(SPRIG_FREETYPE_ORIG_SHA256 7dedb6b9adf331559daea614a83b8de42a753e685ec8e1c4bdb4529eb880b0d1)
set(SPRIG_FREETYPE_DEBIAN_SHA256 c625a97a78e4c74acd32e5b63b3973c9ea8a5c3d7b7f8f7c02def4421589c61b)
# nlohmann/json: Debian's package has no patches, and its upstream archive is the release's
# source archive on GitHub (v3.11.2.tar.gz), byte for byte.
set(SPRIG_JSON_DEBIAN_VERSION 3.11.2-2)
set(SPRIG_JSON_ORIG_SHA256 d69f9deb6a75e2580465c6c4c5111b89c4dc2fa94e3a85fcd2ffcd9a143d9273)
# Debian's pool (where a point release moves the security archive's packages), the security
# archive's, then the snapshot archive's, which keeps every version.
function(sprig_debian_urls variable package file)
  string(SUBSTRING ${package} 0 1 initial)
  set(urls https://deb.debian.org/debian/pool/main/${initial}/${package}/${file}
      https://security.debian.org/debian-security/pool/updates/main/${initial}/${package}/${file}
      https://snapshot.debian.org/archive/debian/20250520T000000Z/pool/main/${initial}/${package}/${file})
  set(${variable} ${urls} ${ARGN} PARENT_SCOPE)
endfunction()
# The upstream version is the Debian version without its Debian revision.
string(REGEX REPLACE "-[^-]+$" "" sprig_freetype_upstream ${SPRIG_FREETYPE_DEBIAN_VERSION})
string(REGEX REPLACE "-[^-]+$" "" sprig_json_upstream ${SPRIG_JSON_DEBIAN_VERSION})
sprig_debian_urls(sprig_freetype_orig_urls freetype freetype_${sprig_freetype_upstream}.orig.tar.xz)
sprig_debian_urls(sprig_freetype_debian_urls freetype
                  freetype_${SPRIG_FREETYPE_DEBIAN_VERSION}.debian.tar.xz)
sprig_debian_urls(sprig_json_orig_urls nlohmann-json3 nlohmann-json3_${sprig_json_upstream}.orig.tar.gz
                  https://github.com/nlohmann/json/archive/refs/tags/v${sprig_json_upstream}.tar.gz)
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
  URL ${sprig_json_orig_urls}
  URL_HASH SHA256=${SPRIG_JSON_ORIG_SHA256})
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
