/* Check-only stand-in (see README.md): Apple's <Block.h>, the blocks runtime of libSystem, with
   the two block classes clang's code for a block literal refers to (clang's Block ABI
   documentation). */
#ifndef SPRIG_CHECK_ONLY_BLOCK_H
#define SPRIG_CHECK_ONLY_BLOCK_H
#ifdef __cplusplus
extern "C" {
#endif
void* _Block_copy(const void*);
void _Block_release(const void*);
extern void* _NSConcreteGlobalBlock[32];
extern void* _NSConcreteStackBlock[32];
#ifdef __cplusplus
}
#endif
#endif
