/* Check-only stand-in (see README.md): C17 <assert.h>. Not guarded: each inclusion follows NDEBUG
   anew, as C17 asks. */
#undef assert
#ifdef NDEBUG
#define assert(e) ((void)0)
#else
#ifdef __cplusplus
extern "C"
#endif
    _Noreturn void __assert_rtn(const char*, const char*, int, const char*);
#define assert(e) ((e) ? (void)0 : __assert_rtn(__func__, __FILE__, __LINE__, #e))
#endif
#if !defined(__cplusplus) && !defined(static_assert)
#define static_assert _Static_assert
#endif
