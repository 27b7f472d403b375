/* Check-only stand-in (see README.md): POSIX <sys/utsname.h>. The arrays' length is a
   placeholder. */
#ifndef SPRIG_CHECK_ONLY_SYS_UTSNAME_H
#define SPRIG_CHECK_ONLY_SYS_UTSNAME_H
#ifdef __cplusplus
extern "C" {
#endif
struct utsname {
  char sysname[256];
  char nodename[256];
  char release[256];
  char version[256];
  char machine[256];
};
int uname(struct utsname*);
#ifdef __cplusplus
}
#endif
#endif
