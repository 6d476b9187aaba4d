/*
 * Fixes glibc's mmap threshold at 128 KiB; without glibc it does nothing.
 */
#include "engine/platform/process_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void ReturnBigBuffersWhenFreed() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace engine
