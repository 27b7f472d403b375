// The built-in font, linked into the binary so it never depends on fonts installed on the
// system. The build passes the font file's location as SPRIG_BUILTIN_FONT_FILE.
#ifndef SPRIG_BUILTIN_FONT_FILE
#error "SPRIG_BUILTIN_FONT_FILE must name the built-in font file"
#endif

#if defined(__ELF__)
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
#elif defined(__MACH__)
// Apple's object format: read-only data in __TEXT, C names with a leading underscore.
        .section __TEXT,__const
        .p2align 4
        .globl _sprig_builtin_font_begin
        .private_extern _sprig_builtin_font_begin
_sprig_builtin_font_begin:
        .incbin SPRIG_BUILTIN_FONT_FILE
        .globl _sprig_builtin_font_end
        .private_extern _sprig_builtin_font_end
_sprig_builtin_font_end:
#else
#error "embedded_font.S knows the ELF and Mach-O object formats only"
#endif
