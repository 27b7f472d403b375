/* Check-only stand-in (see README.md): POSIX <nl_types.h>, the message catalogues that the C++
   library's std::messages opens. */
#ifndef SPRIG_CHECK_ONLY_NL_TYPES_H
#define SPRIG_CHECK_ONLY_NL_TYPES_H
#ifdef __cplusplus
extern "C" {
#endif
typedef struct __nl_cat_d* nl_catd; /* opaque; a placeholder type */
typedef int nl_item;
#define NL_SETD 1
#define NL_CAT_LOCALE 1
nl_catd catopen(const char*, int);
char* catgets(nl_catd, int, int, const char*);
int catclose(nl_catd);
#ifdef __cplusplus
}
#endif
#endif
