// Where the game keeps its files: the persistent data directory (preferences, save files,
// device id, analytics logs). Owned by the engine as a service; main thread, though the
// path itself is immutable after construction and may be read anywhere.
#pragma once

#include <filesystem>

#include "engine/core/engine.h"

namespace engine {

class Paths final : public EngineService {
 public:
  // An empty `dataDir` means DefaultDataDir(). The directory is created at once; a failure
  // is a warning (later writes then fail with their own error naming the file).
  explicit Paths(std::filesystem::path dataDir = {});

  [[nodiscard]] const std::filesystem::path& PersistentDataPath() const { return dataDir_; }

  // $LOOPSTAGE_DATA_DIR if set, else $XDG_DATA_HOME/loopstage, else
  // $HOME/.local/share/loopstage (the current directory's "loopstage-data" without a home).
  [[nodiscard]] static std::filesystem::path DefaultDataDir();

 private:
  std::filesystem::path dataDir_;
};

}  // namespace engine
