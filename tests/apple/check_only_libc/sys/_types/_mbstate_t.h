/* Check-only stand-in (see README.md): mbstate_t where libc++ looks for it on Darwin
   (<sys/_types/_mbstate_t.h>). On Apple's systems mbstate_t is a typedef of __darwin_mbstate_t,
   itself a typedef of an unnamed aggregate named __mbstate_t (Apple's SDK names it so in its
   diagnostics), so C++ mangles it as `__mbstate_t`: the name in every libc++ export that takes
   one (codecvt<char, char, mbstate_t>, fpos<mbstate_t>). Its layout is a placeholder. */
#ifndef SPRIG_CHECK_ONLY_SYS__TYPES__MBSTATE_T_H
#define SPRIG_CHECK_ONLY_SYS__TYPES__MBSTATE_T_H
typedef union {
  char opaque[128];
  long long align;
} __mbstate_t;
typedef __mbstate_t __darwin_mbstate_t;
typedef __darwin_mbstate_t mbstate_t;
#endif
