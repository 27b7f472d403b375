/* Check-only stand-in (see README.md): POSIX <sys/uio.h>, the scatter-gather I/O a socket's
   messages use. */
#ifndef SPRIG_CHECK_ONLY_SYS_UIO_H
#define SPRIG_CHECK_ONLY_SYS_UIO_H
#include <sys/types.h>
#ifdef __cplusplus
extern "C" {
#endif
struct iovec {
  void* iov_base;
  size_t iov_len;
};
ssize_t readv(int, const struct iovec*, int);
ssize_t writev(int, const struct iovec*, int);
#ifdef __cplusplus
}
#endif
#endif
