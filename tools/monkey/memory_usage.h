// The process's memory as the kernel counts it: the resident set now and its peak (VmRSS and
// VmHWM of /proc/self/status, with getrusage's peak where /proc is missing); and what the program
// itself holds on the heap, as its allocator counts it. Under a sanitizer the resident set also
// holds the sanitizer's own books (freed blocks kept back to catch a late use, every allocation's
// call stack), which grow for hours; the live heap is the program's alone. Any thread.
#pragma once

#include <cstdint>

struct MemoryUsage {
  int64_t residentKb = 0;
  int64_t peakResidentKb = 0;

  [[nodiscard]] static MemoryUsage Read();
  // Bytes of heap blocks allocated and not yet freed, in kB.
  [[nodiscard]] static int64_t LiveHeapKb();
  // Starts a new peak from the resident set now, so the next Read() gives the peak since this
  // call (writes 5 to /proc/self/clear_refs). False where the kernel does not offer it: the
  // peak then stays the peak since the start.
  static bool RestartPeak();
};
