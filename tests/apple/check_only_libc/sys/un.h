/* Check-only stand-in (see README.md): <sys/un.h>, the local socket's address as Darwin's unix(4)
   manual gives it: a length byte, the family, and a path of at most 104 bytes. */
#ifndef SPRIG_CHECK_ONLY_SYS_UN_H
#define SPRIG_CHECK_ONLY_SYS_UN_H
#include <sys/socket.h>
struct sockaddr_un {
  unsigned char sun_len;
  sa_family_t sun_family;
  char sun_path[104];
};
#endif
