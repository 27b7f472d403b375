/* Check-only stand-in (see README.md): POSIX <poll.h>, as Darwin's poll(2) manual gives it (no
   Linux POLLRDHUP). The event bits are placeholders. */
#ifndef SPRIG_CHECK_ONLY_POLL_H
#define SPRIG_CHECK_ONLY_POLL_H
#ifdef __cplusplus
extern "C" {
#endif
typedef unsigned int nfds_t;
struct pollfd {
  int fd;
  short events;
  short revents;
};
#define POLLIN 0x0001
#define POLLPRI 0x0002
#define POLLOUT 0x0004
#define POLLRDNORM 0x0040
#define POLLWRNORM POLLOUT
#define POLLRDBAND 0x0080
#define POLLWRBAND 0x0100
#define POLLERR 0x0008
#define POLLHUP 0x0010
#define POLLNVAL 0x0020
int poll(struct pollfd*, nfds_t, int);
#ifdef __cplusplus
}
#endif
#endif
