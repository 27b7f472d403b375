/* Check-only stand-in (see README.md): C17 <setjmp.h>. The buffer's size is a placeholder. */
#ifndef SPRIG_CHECK_ONLY_SETJMP_H
#define SPRIG_CHECK_ONLY_SETJMP_H
#ifdef __cplusplus
extern "C" {
#endif
typedef int jmp_buf[37];
int setjmp(jmp_buf);
_Noreturn void longjmp(jmp_buf, int);
#ifdef __cplusplus
}
#endif
#endif
