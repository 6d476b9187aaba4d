#include "app/content_location.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

fs::path ContentLocation::Resolve(const fs::path& requested) {
  if (!requested.empty()) return requested;
  if (const char* env = std::getenv("LOOPSTAGE_CONTENT_DIR"); env && *env) return env;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path installed = exe.parent_path().parent_path() / "share" / "loopstage" / "content";
    if (fs::exists(installed / "characters.json", ec)) return installed;
  }
  return LOOPSTAGE_BUILD_CONTENT_DIR;
}
