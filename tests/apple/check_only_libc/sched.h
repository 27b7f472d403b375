/* Check-only stand-in (see README.md): POSIX <sched.h>. */
#ifndef SPRIG_CHECK_ONLY_SCHED_H
#define SPRIG_CHECK_ONLY_SCHED_H
#ifdef __cplusplus
extern "C" {
#endif
int sched_yield(void);
#ifdef __cplusplus
}
#endif
#endif
