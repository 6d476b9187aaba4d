#include "app/install_layout.h"

#include <system_error>

namespace fs = std::filesystem;

fs::path InstallLayout::ContentDir() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path{} : ContentDirFor(self);
}

fs::path InstallLayout::ContentDirFor(const fs::path& executable) {
  const fs::path bin = executable.parent_path();
  // Installed: <prefix>/games or bin, and <prefix>/share. In the build tree the content sits
  // in the build folder, one or two levels above the programs built there (tools/monkey/).
  for (const fs::path& candidate : {bin / ".." / "share" / "loopstage" / "content",
                                    bin / ".." / "content", bin / ".." / ".." / "content"}) {
    std::error_code ec;
    if (fs::exists(candidate / "manifest.json", ec)) return fs::weakly_canonical(candidate, ec);
  }
  return {};
}
