/*
 * Settles the data directory once, at construction: the caller's path if given, otherwise one
 * derived from the environment. It then creates the directory, parents included, and keeps the
 * path even when that fails.
 */
#include "engine/platform/paths.h"

#include <cstdlib>
#include <system_error>

#include "engine/platform/log.h"

namespace engine {
namespace {

// A variable set to an empty string counts as unset, so the next fallback is tried.
const char* NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

}  // namespace

Paths::Paths(std::filesystem::path dataDir)
    : dataDir_(dataDir.empty() ? DefaultDataDir() : std::move(dataDir)) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  if (ec) Log::Warning("[Paths] Cannot create data dir {}: {}", dataDir_.string(), ec.message());
}

std::filesystem::path Paths::DefaultDataDir() {
  // Used exactly as given; the XDG and HOME fallbacks append a subdirectory, so XDG_DATA_HOME=/x
  // gives /x/loopstage.
  if (const char* dir = NonEmptyEnv("LOOPSTAGE_DATA_DIR")) return dir;
  if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME"))
    return std::filesystem::path(xdg) / "loopstage";
  if (const char* home = NonEmptyEnv("HOME"))
    return std::filesystem::path(home) / ".local" / "share" / "loopstage";
  return std::filesystem::current_path() / "loopstage-data";
}

}  // namespace engine
