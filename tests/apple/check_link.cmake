# Links hello.app/hello for Apple's iOS simulator (the target apple_hello) and checks it: a Mach-O
# x86-64 executable for the iOS simulator at the deployment target MINOS, loading exactly the frameworks and libraries the
# app uses, every undefined symbol bound to one of them, the built-in font's bytes between its two
# symbols, the Info.plist beside it.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/build_target.cmake)
set(hello "${BUNDLE}/hello")
execute_process(COMMAND "${OBJDUMP}" --macho --private-headers "${hello}"
                RESULT_VARIABLE status OUTPUT_VARIABLE headers ERROR_VARIABLE headers)
if(NOT status EQUAL 0 OR NOT headers MATCHES "MH_MAGIC_64 +X86_64 +ALL +0x00 +EXECUTE ")
  message(FATAL_ERROR "hello is no Mach-O x86-64 executable:\n${headers}")
endif()
if(NOT headers MATCHES "cmd LC_BUILD_VERSION\n[^\n]*\n +platform iossimulator\n +sdk [^\n]*\n +minos ${MINOS}\n")
  message(FATAL_ERROR "hello is not built for the iOS simulator ${MINOS}:\n${headers}")
endif()
string(REGEX MATCHALL "cmd LC_LOAD_DYLIB\n[^\n]*\n +name [^ ]+" loads "${headers}")
set(dylibs "")
foreach(load ${loads})
  string(REGEX REPLACE ".* name " "" name "${load}")
  list(APPEND dylibs "${name}")
endforeach()
set(expected
  /System/Library/Frameworks/Foundation.framework/Foundation
  /System/Library/Frameworks/OpenGLES.framework/OpenGLES
  /System/Library/Frameworks/QuartzCore.framework/QuartzCore
  /System/Library/Frameworks/UIKit.framework/UIKit
  /System/Library/Frameworks/UserNotifications.framework/UserNotifications
  /usr/lib/libSystem.B.dylib /usr/lib/libc++.1.dylib /usr/lib/libobjc.A.dylib)
list(SORT dylibs)
if(NOT dylibs STREQUAL expected)
  string(REPLACE ";" "\n  " dylibs "${dylibs}")
  message(FATAL_ERROR "hello loads other dylibs than the app's eight:\n  ${dylibs}")
endif()

# Each undefined symbol, with the dylib it is bound to.
execute_process(COMMAND "${NM}" -m --undefined-only "${hello}" OUTPUT_VARIABLE undefined)
string(REPLACE "\n" ";" undefined "${undefined}")
set(unbound "")
foreach(line ${undefined})
  if(NOT line MATCHES "\\(from (Foundation|OpenGLES|QuartzCore|UIKit|UserNotifications|libSystem|libc\\+\\+|libobjc)\\)")
    list(APPEND unbound "${line}")
  endif()
endforeach()
if(unbound)
  string(REPLACE ";" "\n" unbound "${unbound}")
  message(FATAL_ERROR "undefined symbols outside the app's dylibs:\n${unbound}")
endif()

# The built-in font: the bytes between the two symbols are the font file's.
execute_process(COMMAND "${NM}" -m "${hello}" OUTPUT_VARIABLE symbols)
foreach(edge begin end)
  if(NOT symbols MATCHES "([0-9a-f]+) \\(__TEXT,__const\\) [^\n]*_sprig_builtin_font_${edge}\n")
    message(FATAL_ERROR "no _sprig_builtin_font_${edge} in __TEXT,__const")
  endif()
  set(${edge} ${CMAKE_MATCH_1})
endforeach()
if(NOT headers MATCHES "sectname __const\n +segname __TEXT\n +addr 0x([0-9a-f]+)\n +size [^\n]+\n +offset ([0-9]+)\n")
  message(FATAL_ERROR "no __TEXT,__const section in hello:\n${headers}")
endif()
math(EXPR offset "0x${begin} - 0x${CMAKE_MATCH_1} + ${CMAKE_MATCH_2}")
math(EXPR size "0x${end} - 0x${begin}")
file(SIZE "${FONT}" font_size)
if(NOT size EQUAL font_size)
  message(FATAL_ERROR "the font's symbols are ${size} bytes apart; the font file has ${font_size}")
endif()
file(READ "${hello}" linked OFFSET ${offset} LIMIT ${size} HEX)
file(READ "${FONT}" font HEX)
if(NOT linked STREQUAL font)
  message(FATAL_ERROR "the ${size} bytes between the font's symbols are not the font file's")
endif()
if(NOT EXISTS "${BUNDLE}/Info.plist")
  message(FATAL_ERROR "no Info.plist beside hello")
endif()
list(LENGTH undefined imports)
message(STATUS "hello: Mach-O x86-64 for the iOS simulator ${MINOS}, loading ${expected}; "
               "${imports} imports, each from one of them; the font's ${size} bytes in place")
