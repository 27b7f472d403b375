/* Check-only stand-in (see README.md): POSIX <unistd.h>, the part the code uses. */
#ifndef SPRIG_CHECK_ONLY_UNISTD_H
#define SPRIG_CHECK_ONLY_UNISTD_H
#include <stddef.h>
#include <sys/types.h>
#ifdef __cplusplus
extern "C" {
#endif
#define STDIN_FILENO 0
#define STDOUT_FILENO 1
#define STDERR_FILENO 2
#define F_OK 0
#define X_OK (1 << 0) /* placeholder values */
#define W_OK (1 << 1)
#define R_OK (1 << 2)
int access(const char*, int);
int close(int);
ssize_t read(int, void*, size_t);
ssize_t write(int, const void*, size_t);
ssize_t pread(int, void*, size_t, off_t);
off_t lseek(int, off_t, int);
int fsync(int);
int ftruncate(int, off_t);
int unlink(const char*);
int rmdir(const char*);
int isatty(int);
pid_t getpid(void);
char* getcwd(char*, size_t);
long sysconf(int);
#define _SC_NPROCESSORS_ONLN 58 /* placeholder value */
#ifdef __cplusplus
}
#endif
#endif
