#include "tools/monkey/memory_usage.h"

#include <sys/resource.h>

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
    fields >> key >> kb;
    if (key == "VmRSS:") usage.residentKb = kb;
    if (key == "VmHWM:") usage.peakResidentKb = kb;
  }
  if (usage.peakResidentKb == 0) {
    rusage self{};
    if (getrusage(RUSAGE_SELF, &self) == 0) usage.peakResidentKb = self.ru_maxrss;
  }
  return usage;
}

bool MemoryUsage::RestartPeak() {
  std::ofstream clearRefs("/proc/self/clear_refs");
  clearRefs << "5";
  clearRefs.flush();
  return static_cast<bool>(clearRefs);
}
