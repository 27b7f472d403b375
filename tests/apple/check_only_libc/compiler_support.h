/* Check-only stand-in (see README.md): what clang's generated code calls in libSystem that no
   header the code includes declares: the stack protector, the registration of static
   destructors (Itanium C++ ABI), unwinding (the unwinder of libSystem), and the pattern fill
   clang emits for Apple's targets (memset_pattern(3)). No source includes it. */
#ifndef SPRIG_CHECK_ONLY_COMPILER_SUPPORT_H
#define SPRIG_CHECK_ONLY_COMPILER_SUPPORT_H
#include <stddef.h>
#ifdef __cplusplus
extern "C" {
#endif
extern long __stack_chk_guard;
void __stack_chk_fail(void);
int __cxa_atexit(void (*)(void*), void*, void*);
void _Unwind_Resume(void*);
void memset_pattern16(void*, const void*, size_t);
#ifdef __cplusplus
}
#endif
#endif
