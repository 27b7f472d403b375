/* Check-only stand-in (see README.md): C17 <stdlib.h>, with POSIX's additions the code uses. */
#ifndef SPRIG_CHECK_ONLY_STDLIB_H
#define SPRIG_CHECK_ONLY_STDLIB_H
#include <stddef.h>
#ifdef __cplusplus
extern "C" {
#endif
typedef struct { int quot; int rem; } div_t;
typedef struct { long quot; long rem; } ldiv_t;
typedef struct { long long quot; long long rem; } lldiv_t;
#define EXIT_SUCCESS 0
#define EXIT_FAILURE 1
#define RAND_MAX 0x7fffffff /* placeholder value */
#define MB_CUR_MAX ((size_t)___mb_cur_max())
int ___mb_cur_max(void);
double atof(const char*);
int atoi(const char*);
long atol(const char*);
long long atoll(const char*);
double strtod(const char* __restrict, char** __restrict);
float strtof(const char* __restrict, char** __restrict);
long double strtold(const char* __restrict, char** __restrict);
long strtol(const char* __restrict, char** __restrict, int);
long long strtoll(const char* __restrict, char** __restrict, int);
unsigned long strtoul(const char* __restrict, char** __restrict, int);
unsigned long long strtoull(const char* __restrict, char** __restrict, int);
int rand(void);
void srand(unsigned);
void* aligned_alloc(size_t, size_t) __attribute__((availability(ios, introduced = 13.0)));
void* calloc(size_t, size_t);
void free(void*);
void* malloc(size_t);
void* realloc(void*, size_t);
int posix_memalign(void**, size_t, size_t);
_Noreturn void abort(void);
int atexit(void (*)(void));
_Noreturn void exit(int);
_Noreturn void _Exit(int);
/* Not in Apple's C library before the releases of 2024 (macOS 15, Xcode 16's SDK; iOS 18 with it):
   an app for an older iOS that calls them does not load there. */
int at_quick_exit(void (*)(void)) __attribute__((availability(ios, introduced = 18.0)));
_Noreturn void quick_exit(int) __attribute__((availability(ios, introduced = 18.0)));
char* getenv(const char*);
int setenv(const char*, const char*, int);
int unsetenv(const char*);
/* Apple marks it unavailable on iOS (an app spawns no processes there). */
int system(const char*) __attribute__((availability(ios, unavailable)));
void* bsearch(const void*, const void*, size_t, size_t, int (*)(const void*, const void*));
void qsort(void*, size_t, size_t, int (*)(const void*, const void*));
int abs(int);
long labs(long);
long long llabs(long long);
div_t div(int, int);
ldiv_t ldiv(long, long);
lldiv_t lldiv(long long, long long);
int mblen(const char*, size_t);
int mbtowc(wchar_t* __restrict, const char* __restrict, size_t);
int wctomb(char*, wchar_t);
size_t mbstowcs(wchar_t* __restrict, const char* __restrict, size_t);
size_t wcstombs(char* __restrict, const wchar_t* __restrict, size_t);
char* realpath(const char* __restrict, char* __restrict);
int mkstemp(char*);
#ifdef __cplusplus
}
#endif
#endif
