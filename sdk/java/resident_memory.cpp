// Resident memory of this process, for the bridge's startup figures (Linux /proc).
#include <unistd.h>

#include <fstream>

namespace sdk::java {
double ResidentMegabytesOfProcess() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
         (1024.0 * 1024.0);
}

}  // namespace sdk::java
