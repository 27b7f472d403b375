/* Check-only stand-in (see README.md): POSIX <arpa/inet.h>, the address conversions of Darwin's
   inet(3) and inet_pton(3) manual pages. */
#ifndef SPRIG_CHECK_ONLY_ARPA_INET_H
#define SPRIG_CHECK_ONLY_ARPA_INET_H
#include <netinet/in.h>
#ifdef __cplusplus
extern "C" {
#endif
in_addr_t inet_addr(const char*);
char* inet_ntoa(struct in_addr);
const char* inet_ntop(int, const void* __restrict, char* __restrict, socklen_t);
int inet_pton(int, const char* __restrict, void* __restrict);
#ifdef __cplusplus
}
#endif
#endif
