# The built-in font as the build for Apple's simulator assembles it (Mach-O, x86-64): the two
# symbols the toolkit declares, private to the binary, in __TEXT,__const, exactly the font
# file's size apart.
execute_process(COMMAND "${CLANG}" -c -target "x86_64-apple-ios${MINOS}-simulator"
                        "-DSPRIG_BUILTIN_FONT_FILE=\"${FONT}\"" "${SOURCE}" -o "${OBJECT}"
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "embedded_font.S does not assemble for Mach-O:\n${errors}")
endif()
execute_process(COMMAND "${LLVM_NM}" -m "${OBJECT}" RESULT_VARIABLE status
                OUTPUT_VARIABLE symbols ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "llvm-nm cannot read the object:\n${errors}")
endif()
foreach(edge begin end)
  if(NOT symbols MATCHES
     "([0-9a-f]+) \\(__TEXT,__const\\) private external _sprig_builtin_font_${edge}\n")
    message(FATAL_ERROR "no private _sprig_builtin_font_${edge} in __TEXT,__const:\n${symbols}")
  endif()
  set(${edge} ${CMAKE_MATCH_1})
endforeach()
math(EXPR size "0x${end} - 0x${begin}")
file(SIZE "${FONT}" expected)
if(NOT size EQUAL expected)
  message(FATAL_ERROR "the symbols are ${size} bytes apart; the font file has ${expected}")
endif()
message(STATUS "${symbols}the font's ${size} bytes, between the two symbols")
