// The process's memory as the kernel counts it: the resident set now and its peak (VmRSS and
// VmHWM of /proc/self/status, with getrusage's peak where /proc is missing). Any thread.
#pragma once

#include <cstdint>

struct MemoryUsage {
  int64_t residentKb = 0;
  int64_t peakResidentKb = 0;

  [[nodiscard]] static MemoryUsage Read();
};
