// The built-in font, linked into the binary so it never depends on fonts installed on the
// system. The build passes the font file's location as SPRIG_BUILTIN_FONT_FILE.
#ifndef SPRIG_BUILTIN_FONT_FILE
#error "SPRIG_BUILTIN_FONT_FILE must name the built-in font file"
#endif

        .section .rodata.sprig_builtin_font, "a", @progbits
        .balign 16
        .globl sprig_builtin_font_begin
        .hidden sprig_builtin_font_begin
        .type sprig_builtin_font_begin, @object
sprig_builtin_font_begin:
        .incbin SPRIG_BUILTIN_FONT_FILE
        .globl sprig_builtin_font_end
        .hidden sprig_builtin_font_end
sprig_builtin_font_end:
        .size sprig_builtin_font_begin, sprig_builtin_font_end - sprig_builtin_font_begin

        .section .note.GNU-stack, "", @progbits
