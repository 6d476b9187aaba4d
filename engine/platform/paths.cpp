#include "engine/platform/paths.h"

#include <glib.h>

#include <cstdlib>
#include <string_view>
#include <system_error>

#include "engine/platform/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = "loopstage";

fs::path FromGLib(const char* dir) {
  return dir && *dir ? fs::path(dir) : fs::path{};
}

// A folder xdg-user-dirs names: the environment first (as a session may export it), then
// user-dirs.dirs through GLib; the home itself is how a disabled folder reads, so it falls
// through to `fallback` under the home like an unnamed one.
fs::path UserDir(const char* variable, GUserDirectory directory, const char* fallback) {
  const fs::path home = FromGLib(g_get_home_dir());
  if (const char* value = std::getenv(variable); value && fs::path(value).is_absolute())
    return value;
  if (fs::path dir = FromGLib(g_get_user_special_dir(directory));
      dir.is_absolute() && dir.lexically_normal() != home.lexically_normal())
    return dir;
  return home / fallback;
}

// The player's own folders, which a data folder of the game's does not move.
Paths::Folders WithPlayerFolders(Paths::Folders folders) {
  folders.screenshots =
      UserDir("XDG_PICTURES_DIR", G_USER_DIRECTORY_PICTURES, "Pictures") / "Loopstage";
  folders.recordings = UserDir("XDG_MUSIC_DIR", G_USER_DIRECTORY_MUSIC, "Music");
  return folders;
}

fs::path XdgDataFolder() {
  return FromGLib(g_get_user_data_dir()) / kFolderName;
}

// Moves `from` to `to`, across file systems too. False, leaving `from` alone, when `to` exists.
bool MoveOne(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (fs::exists(to, ec)) return false;
  fs::create_directories(to.parent_path(), ec);
  fs::rename(from, to, ec);
  if (!ec) return true;
  fs::copy(from, to, fs::copy_options::recursive, ec);
  if (ec) {
    fs::remove_all(to, ec);
    return false;
  }
  fs::remove_all(from, ec);
  return true;
}

// Every entry of `from` the `keep` test picks, moved into `to`.
template <typename Keep>
void MoveEntries(const fs::path& from, const fs::path& to, Keep keep,
                 std::vector<Paths::Move>& moves) {
  std::error_code ec;
  if (from.lexically_normal() == to.lexically_normal() || !fs::is_directory(from, ec)) return;
  std::vector<fs::path> picked;
  for (const auto& entry : fs::directory_iterator(from, ec))
    if (keep(entry.path().filename().string())) picked.push_back(entry.path());
  for (const fs::path& path : picked)
    if (MoveOne(path, to / path.filename())) moves.emplace_back(path, to / path.filename());
}

bool IsLogFile(std::string_view name) {
  return (name.starts_with("loopstage.") && name.ends_with(".log")) ||
         (name.starts_with("crash-") && name.ends_with(".txt"));
}

}  // namespace

Paths::Folders Paths::Defaults() {
  if (const char* dir = std::getenv("LOOPSTAGE_DATA_DIR"); dir && *dir) return For(dir);
  return WithPlayerFolders({.data = XdgDataFolder(),
                            .cache = FromGLib(g_get_user_cache_dir()) / kFolderName,
                            .state = FromGLib(g_get_user_state_dir()) / kFolderName,
                            .screenshots = {},
                            .recordings = {}});
}

Paths::Folders Paths::For(const fs::path& dataDir) {
  if (dataDir.empty()) return Defaults();
  return WithPlayerFolders({.data = dataDir,
                            .cache = dataDir / "cache",
                            .state = dataDir / "state",
                            .screenshots = {},
                            .recordings = {}});
}

std::vector<Paths::Move> Paths::MoveEarlierFiles(const Folders& folders) {
  std::vector<Move> moves;
  MoveEntries(
      folders.data, folders.cache,
      [](std::string_view name) { return name == "beatmaps" || name == "labels"; }, moves);
  MoveEntries(folders.data, folders.state, IsLogFile, moves);
  // Screenshots went beside the data folder, which only the player's own one says is theirs.
  if (folders.data.lexically_normal() == XdgDataFolder().lexically_normal())
    MoveEntries(
        folders.data.parent_path(), folders.screenshots,
        [](std::string_view name) {
          return name.starts_with("Screenshot_") && name.ends_with(".png");
        },
        moves);
  return moves;
}

Paths::Paths(const fs::path& dataDir) : Paths(For(dataDir)) {}

Paths::Paths(Folders folders) : folders_(std::move(folders)) {
  std::error_code ec;
  fs::create_directories(folders_.data, ec);
  if (ec)
    Log::Warning("[Paths] Cannot create data dir {}: {}", folders_.data.string(), ec.message());
}

fs::path Paths::DefaultDataDir() {
  return Defaults().data;
}

}  // namespace engine
