/*
 * Reads the process's own memory figures, in kB, from Linux's /proc and from the allocator. The
 * source of the heap figure, sanitizer runtime or glibc, is chosen at compile time.
 */
#include "tools/monkey/memory_usage.h"

#include <malloc.h>
#include <sys/resource.h>
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LOOPSTAGE_SANITIZER_ALLOCATOR 1
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// The sanitizer runtimes' allocator interface; g++ ships the runtime but not this header.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif
#endif

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>

MemoryUsage MemoryUsage::Read() {
  MemoryUsage usage;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    std::istringstream fields(line);
    std::string key;
    int64_t kb = 0;
    // Splits "VmRSS: 1234 kB" into the key, colon included, and 1234; the unit is left unread.
    fields >> key >> kb;
    if (key == "VmRSS:") usage.residentKb = kb;
    if (key == "VmHWM:") usage.peakResidentKb = kb;
  }
  // Zero means no peak line was found. ru_maxrss is already in kB on Linux.
  if (usage.peakResidentKb == 0) {
    rusage self{};
    if (getrusage(RUSAGE_SELF, &self) == 0) usage.peakResidentKb = self.ru_maxrss;
  }
  return usage;
}

bool MemoryUsage::RestartPeak() {
  std::ofstream clearRefs("/proc/self/clear_refs");
  clearRefs << "5";
  // Flushing forces the write now, so a refusal by the kernel shows in the stream's state before
  // it is returned.
  clearRefs.flush();
  return static_cast<bool>(clearRefs);
}

int64_t MemoryUsage::LiveHeapKb() {
#ifdef LOOPSTAGE_SANITIZER_ALLOCATOR
  return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
  // Small blocks in every arena plus the blocks mapped on their own.
  const struct mallinfo2 info = mallinfo2();
  return static_cast<int64_t>((info.uordblks + info.hblkhd) / 1024);
#endif
}
