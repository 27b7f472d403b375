/* Check-only stand-in (see README.md): POSIX <sys/types.h>. The widths of the types are the
   LP64 ones POSIX allows; which exact type each is on Apple's systems is a placeholder. */
#ifndef SPRIG_CHECK_ONLY_SYS_TYPES_H
#define SPRIG_CHECK_ONLY_SYS_TYPES_H
#include <stddef.h>
#include <stdint.h>
typedef long ssize_t;
typedef long off_t;
typedef unsigned short mode_t;
typedef int pid_t;
typedef unsigned int uid_t;
typedef unsigned int gid_t;
typedef int dev_t;
typedef unsigned long long ino_t;
typedef unsigned short nlink_t;
typedef long long blkcnt_t;
typedef int blksize_t;
typedef long time_t;
typedef int suseconds_t;
typedef unsigned long clock_t;
/* Threads: opaque, each a placeholder of a size POSIX does not give. */
typedef struct _opaque_pthread_t* pthread_t;
typedef struct { long sig; char opaque[56]; } pthread_mutex_t;
typedef struct { long sig; char opaque[8]; } pthread_mutexattr_t;
typedef struct { long sig; char opaque[40]; } pthread_cond_t;
typedef struct { long sig; char opaque[8]; } pthread_condattr_t;
typedef struct { long sig; char opaque[56]; } pthread_attr_t;
typedef struct { long sig; char opaque[8]; } pthread_once_t;
typedef unsigned long pthread_key_t;
typedef struct { long sig; char opaque[192]; } pthread_rwlock_t;
typedef struct { long sig; char opaque[16]; } pthread_rwlockattr_t;
#endif
