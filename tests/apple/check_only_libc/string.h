/* Check-only stand-in (see README.md): C17 <string.h>, with POSIX's additions the code uses. */
#ifndef SPRIG_CHECK_ONLY_STRING_H
#define SPRIG_CHECK_ONLY_STRING_H
#include <stddef.h>
#ifdef __cplusplus
extern "C" {
#endif
void* memcpy(void* __restrict, const void* __restrict, size_t);
void* memmove(void*, const void*, size_t);
char* strcpy(char* __restrict, const char* __restrict);
char* strncpy(char* __restrict, const char* __restrict, size_t);
char* strcat(char* __restrict, const char* __restrict);
char* strncat(char* __restrict, const char* __restrict, size_t);
int memcmp(const void*, const void*, size_t);
int strcmp(const char*, const char*);
int strcoll(const char*, const char*);
int strncmp(const char*, const char*, size_t);
size_t strxfrm(char* __restrict, const char* __restrict, size_t);
void* memchr(const void*, int, size_t);
char* strchr(const char*, int);
size_t strcspn(const char*, const char*);
char* strpbrk(const char*, const char*);
char* strrchr(const char*, int);
size_t strspn(const char*, const char*);
char* strstr(const char*, const char*);
char* strtok(char* __restrict, const char* __restrict);
void* memset(void*, int, size_t);
char* strerror(int);
int strerror_r(int, char*, size_t);
size_t strlen(const char*);
size_t strnlen(const char*, size_t);
char* strdup(const char*);
#ifdef __cplusplus
}
#endif
#endif
