/* Check-only stand-in (see README.md): C17 <time.h>, with POSIX's clocks. */
#ifndef SPRIG_CHECK_ONLY_TIME_H
#define SPRIG_CHECK_ONLY_TIME_H
#include <stddef.h>
#include <sys/types.h>
#ifdef __cplusplus
extern "C" {
#endif
struct tm {
  int tm_sec;
  int tm_min;
  int tm_hour;
  int tm_mday;
  int tm_mon;
  int tm_year;
  int tm_wday;
  int tm_yday;
  int tm_isdst;
  long tm_gmtoff;
  char* tm_zone;
}; /* the members C17 and POSIX name; order and extra members are placeholders */
struct timespec {
  time_t tv_sec;
  long tv_nsec;
};
#define CLOCKS_PER_SEC 1000000 /* placeholder value */
#define TIME_UTC 1
typedef int clockid_t; /* placeholder type */
#define CLOCK_REALTIME 0 /* placeholder values */
#define CLOCK_MONOTONIC 6
#define CLOCK_MONOTONIC_RAW 4
#define CLOCK_UPTIME_RAW 8
clock_t clock(void);
double difftime(time_t, time_t);
time_t mktime(struct tm*);
time_t time(time_t*);
int timespec_get(struct timespec*, int) __attribute__((availability(ios, introduced = 13.0)));
char* asctime(const struct tm*);
char* ctime(const time_t*);
struct tm* gmtime(const time_t*);
struct tm* localtime(const time_t*);
struct tm* gmtime_r(const time_t* __restrict, struct tm* __restrict);
struct tm* localtime_r(const time_t* __restrict, struct tm* __restrict);
size_t strftime(char* __restrict, size_t, const char* __restrict, const struct tm* __restrict);
int clock_gettime(clockid_t, struct timespec*) __attribute__((availability(ios, introduced = 10.0)));
int clock_getres(clockid_t, struct timespec*) __attribute__((availability(ios, introduced = 10.0)));
int nanosleep(const struct timespec*, struct timespec*);
#ifdef __cplusplus
}
#endif
#endif
