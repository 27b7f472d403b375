/* Check-only stand-in (see README.md): C17 <stdio.h>, with POSIX's additions the code uses. */
#ifndef SPRIG_CHECK_ONLY_STDIO_H
#define SPRIG_CHECK_ONLY_STDIO_H
#include <stdarg.h>
#include <stddef.h>
#include <sys/types.h>
#ifdef __cplusplus
extern "C" {
#endif
typedef struct __sFILE FILE; /* opaque */
typedef struct { long long opaque; } fpos_t; /* placeholder layout */
#define EOF (-1)
#define BUFSIZ 1024 /* placeholder value */
#define FILENAME_MAX 1024 /* placeholder value */
#define FOPEN_MAX 20 /* placeholder value */
#define L_tmpnam 1024 /* placeholder value */
#define TMP_MAX 308915776 /* placeholder value */
#define _IOFBF 0 /* placeholder values */
#define _IOLBF 1
#define _IONBF 2
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
extern FILE* __stdinp;
extern FILE* __stdoutp;
extern FILE* __stderrp;
#define stdin __stdinp
#define stdout __stdoutp
#define stderr __stderrp
int remove(const char*);
int rename(const char*, const char*);
FILE* tmpfile(void);
char* tmpnam(char*);
int fclose(FILE*);
int fflush(FILE*);
FILE* fopen(const char* __restrict, const char* __restrict);
FILE* freopen(const char* __restrict, const char* __restrict, FILE* __restrict);
FILE* fdopen(int, const char*);
int fileno(FILE*);
void setbuf(FILE* __restrict, char* __restrict);
int setvbuf(FILE* __restrict, char* __restrict, int, size_t);
int fprintf(FILE* __restrict, const char* __restrict, ...);
int fscanf(FILE* __restrict, const char* __restrict, ...);
int printf(const char* __restrict, ...);
int scanf(const char* __restrict, ...);
int snprintf(char* __restrict, size_t, const char* __restrict, ...);
int sprintf(char* __restrict, const char* __restrict, ...);
int sscanf(const char* __restrict, const char* __restrict, ...);
int vfprintf(FILE* __restrict, const char* __restrict, va_list);
int vfscanf(FILE* __restrict, const char* __restrict, va_list);
int vprintf(const char* __restrict, va_list);
int vscanf(const char* __restrict, va_list);
int vsnprintf(char* __restrict, size_t, const char* __restrict, va_list);
int vsprintf(char* __restrict, const char* __restrict, va_list);
int vsscanf(const char* __restrict, const char* __restrict, va_list);
int vasprintf(char**, const char*, va_list);
int fgetc(FILE*);
char* fgets(char* __restrict, int, FILE* __restrict);
int fputc(int, FILE*);
int fputs(const char* __restrict, FILE* __restrict);
int getc(FILE*);
int getchar(void);
int putc(int, FILE*);
int putchar(int);
int puts(const char*);
int ungetc(int, FILE*);
size_t fread(void* __restrict, size_t, size_t, FILE* __restrict);
size_t fwrite(const void* __restrict, size_t, size_t, FILE* __restrict);
int fgetpos(FILE* __restrict, fpos_t* __restrict);
int fseek(FILE*, long, int);
int fseeko(FILE*, off_t, int);
int fsetpos(FILE*, const fpos_t*);
long ftell(FILE*);
off_t ftello(FILE*);
void rewind(FILE*);
void clearerr(FILE*);
int feof(FILE*);
int ferror(FILE*);
void perror(const char*);
#ifdef __cplusplus
}
#endif
#endif
