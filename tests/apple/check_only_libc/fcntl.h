/* Check-only stand-in (see README.md): POSIX <fcntl.h>. The flags' bits are placeholders. */
#ifndef SPRIG_CHECK_ONLY_FCNTL_H
#define SPRIG_CHECK_ONLY_FCNTL_H
#include <sys/types.h>
#ifdef __cplusplus
extern "C" {
#endif
#define O_RDONLY 0x0000
#define O_WRONLY 0x0001
#define O_RDWR 0x0002
#define O_NONBLOCK 0x0004
#define O_APPEND 0x0008
#define O_CREAT 0x0200
#define O_TRUNC 0x0400
#define O_EXCL 0x0800
#define O_NOCTTY 0x20000
#define O_NOFOLLOW 0x0100
#define O_DIRECTORY 0x100000
#define O_CLOEXEC 0x01000000
#define F_GETFD 1
#define F_SETFD 2
#define F_GETFL 3
#define F_SETFL 4
#define FD_CLOEXEC 1
int open(const char*, int, ...);
int openat(int, const char*, int, ...);
int fcntl(int, int, ...);
#ifdef __cplusplus
}
#endif
#endif
