/* Check-only stand-in (see README.md): <netinet/tcp.h>, the option of Darwin's tcp(4) manual
   that a socket program sets. The value is a placeholder. */
#ifndef SPRIG_CHECK_ONLY_NETINET_TCP_H
#define SPRIG_CHECK_ONLY_NETINET_TCP_H
#define TCP_NODELAY 0x01
#endif
