/*
 * Returns a requested folder or a non-empty variable unchecked, and only otherwise asks the
 * install layout.
 */
#include "app/content_location.h"

#include <cstdlib>
#include "app/install_layout.h"

namespace fs = std::filesystem;

fs::path ContentLocation::Resolve(const fs::path& requested) {
  if (!requested.empty()) return requested;
  if (const char* env = std::getenv("LOOPSTAGE_CONTENT_DIR"); env && *env) return env;
  return InstallLayout::ContentDir();
}
