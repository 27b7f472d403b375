/* Check-only stand-in (see README.md): POSIX <sys/mman.h>, the mapping FreeType's Unix stream
   uses. The flags' bits are placeholders. */
#ifndef SPRIG_CHECK_ONLY_SYS_MMAN_H
#define SPRIG_CHECK_ONLY_SYS_MMAN_H
#include <sys/types.h>
#ifdef __cplusplus
extern "C" {
#endif
#define PROT_NONE 0x00
#define PROT_READ 0x01
#define PROT_WRITE 0x02
#define MAP_SHARED 0x0001
#define MAP_PRIVATE 0x0002
#define MAP_FILE 0x0000
#define MAP_FAILED ((void*)-1)
void* mmap(void*, size_t, int, int, int, off_t);
int munmap(void*, size_t);
#ifdef __cplusplus
}
#endif
#endif
