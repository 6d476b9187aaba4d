// Where the game keeps its files, on the XDG base-directory rules: saves and preferences in the
// data folder, what can be rebuilt in the cache folder, the log in the state folder, the
// player's screenshots and recordings in the picture and music folders xdg-user-dirs names.
// Owned by the engine as a service; main thread, though the folders are immutable after
// construction and may be read anywhere. Folders other than the data folder are made by
// whoever writes into them first.
#pragma once

#include <filesystem>
#include <utility>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

class Paths final : public EngineService {
 public:
  struct Folders {
    std::filesystem::path data;         // saves, preferences, records, device id
    std::filesystem::path cache;        // beat maps, kept labels: safe to delete
    std::filesystem::path state;        // the log and crash reports
    std::filesystem::path screenshots;  // pictures the player takes
    std::filesystem::path recordings;   // mixes the player records
  };

  // The player's folders: $XDG_DATA_HOME/loopstage, $XDG_CACHE_HOME/loopstage,
  // $XDG_STATE_HOME/loopstage (each defaulting as the XDG rules say), $XDG_PICTURES_DIR/Loopstage
  // and $XDG_MUSIC_DIR (the environment first, then user-dirs.dirs; ~/Pictures and ~/Music when
  // neither names one). $LOOPSTAGE_DATA_DIR, when set, stands for `dataDir` below.
  [[nodiscard]] static Folders Defaults();
  // With a `dataDir` every folder of the game's own lives in it (the cache and the log in its
  // "cache" and "state" folders), so a run can be kept apart from the player's files; the
  // screenshots and recordings still go to the player's folders. Empty: Defaults().
  [[nodiscard]] static Folders For(const std::filesystem::path& dataDir);

  // Files an earlier version kept elsewhere (the caches and the log in the data folder,
  // screenshots beside it) moved to where `folders` keeps them; returns each move as
  // (from, to). Nothing to move: empty. A file already at its new place is left where it was.
  using Move = std::pair<std::filesystem::path, std::filesystem::path>;
  [[nodiscard]] static std::vector<Move> MoveEarlierFiles(const Folders& folders);

  // Empty `dataDir`: Defaults(), else For(dataDir). The data folder is created at once; a
  // failure is a warning (later writes then fail with their own error naming the file).
  explicit Paths(const std::filesystem::path& dataDir = {});
  explicit Paths(Folders folders);

  [[nodiscard]] const std::filesystem::path& PersistentDataPath() const { return folders_.data; }
  [[nodiscard]] const std::filesystem::path& CacheDir() const { return folders_.cache; }
  [[nodiscard]] const std::filesystem::path& StateDir() const { return folders_.state; }
  [[nodiscard]] const std::filesystem::path& ScreenshotDir() const { return folders_.screenshots; }
  [[nodiscard]] const std::filesystem::path& RecordingDir() const { return folders_.recordings; }
  [[nodiscard]] std::filesystem::path BeatMapDir() const { return folders_.cache / "beatmaps"; }
  [[nodiscard]] std::filesystem::path LabelDir() const { return folders_.cache / "labels"; }
  [[nodiscard]] const Folders& All() const { return folders_; }

  // Defaults().data.
  [[nodiscard]] static std::filesystem::path DefaultDataDir();

 private:
  Folders folders_;
};

}  // namespace engine
