// Check-only stand-in, never built into anything (see README.md): the process's arguments as
// main received them, from <crt_externs.h>.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

char*** _NSGetArgv(void);
int* _NSGetArgc(void);

#ifdef __cplusplus
}
#endif
