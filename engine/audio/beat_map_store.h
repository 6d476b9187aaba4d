// Beat maps of clips, each analysed once and then kept in memory and on disk. The disk cache
// holds one JSON file per clip content hash, so a clip is analysed once per machine, not once
// per run. Owned by the audio system; main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <unordered_map>

#include "engine/audio/beat_map.h"

namespace engine {

class BeatMapStore {
 public:
  // The disk cache lives in `directory` (the game gives it Paths::BeatMapDir()); empty: maps
  // are kept in memory only.
  explicit BeatMapStore(std::filesystem::path directory = {});

  void SetDirectory(std::filesystem::path directory) { directory_ = std::move(directory); }
  [[nodiscard]] const std::filesystem::path& Directory() const { return directory_; }

  // The map of `clip`: from memory, else from the disk cache, else analysed (and stored).
  [[nodiscard]] std::shared_ptr<const BeatMap> Get(const AudioClip& clip);
  // Gives `clip` a map made elsewhere (content tools, tests); kept in memory only.
  void Put(const AudioClip& clip, BeatMap map);
  // How many maps this store had to analyse (the rest came from a cache).
  [[nodiscard]] int Analysed() const { return analysed_; }

  [[nodiscard]] std::filesystem::path PathFor(const AudioClip& clip) const;

 private:
  std::shared_ptr<const BeatMap> ReadDisk(const AudioClip& clip) const;
  void WriteDisk(const AudioClip& clip, const BeatMap& map) const;

  std::filesystem::path directory_;
  std::unordered_map<uint64_t, std::shared_ptr<const BeatMap>> maps_;
  int analysed_ = 0;
};

}  // namespace engine
