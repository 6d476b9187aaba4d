// Beat maps of clips, each analysed once and then kept in memory and on disk. Maps are files
// named by the clip's content hash: those that came with the content (written by the content
// generator, read only) are looked for first, then the per-player disk cache, which holds only
// the maps of clips that came without one. Owned by the audio system; main thread only, except
// the store's own analysis thread (see SetBackgroundAnalysis), which reads nothing but the
// clips handed to it and writes nothing but its results and the cache files.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/audio/beat_map.h"

namespace engine {

class BeatMapStore {
 public:
  // Far above the largest real map (a few thousand entries); a bigger file is rebuilt.
  static constexpr std::size_t kMaxCacheBytes = std::size_t{4} << 20;

  // The disk cache lives in `directory` (the game gives it Paths::BeatMapDir()); empty: maps
  // are kept in memory only.
  explicit BeatMapStore(std::filesystem::path directory = {});
  // Waits for an analysis under way; the ones still queued are dropped.
  ~BeatMapStore();
  BeatMapStore(const BeatMapStore&) = delete;
  BeatMapStore& operator=(const BeatMapStore&) = delete;

  void SetDirectory(std::filesystem::path directory) { directory_ = std::move(directory); }
  [[nodiscard]] const std::filesystem::path& Directory() const { return directory_; }
  // The maps that came with the content; empty: none.
  void SetShippedDirectory(std::filesystem::path directory) { shipped_ = std::move(directory); }

  // Off (the default): Find analyses a clip without a map where it is called, like Get. On: it
  // hands the clip to the store's analysis thread and answers nullptr until the map is made.
  void SetBackgroundAnalysis(bool on) { background_ = on; }

  // The map of `clip`: from memory, else from the content's maps, else from the disk cache,
  // else analysed here (and stored in the cache).
  [[nodiscard]] std::shared_ptr<const BeatMap> Get(const AudioClip& clip);
  // The same, except that with background analysis on a clip that must be analysed answers
  // nullptr until its map is ready (ask again in a later frame).
  [[nodiscard]] std::shared_ptr<const BeatMap> Find(const AudioClipPtr& clip);
  // Gives `clip` a map made elsewhere (content tools, tests); kept in memory only.
  void Put(const AudioClip& clip, BeatMap map);
  // How many maps this store had to analyse (the rest came from the content or a cache).
  [[nodiscard]] int Analysed() const { return analysed_; }

  [[nodiscard]] std::filesystem::path PathFor(const AudioClip& clip) const;
  // The file name of `clip`'s map, in the content's maps and in the cache alike.
  [[nodiscard]] static std::string FileName(const AudioClip& clip);
  // Writes `map` as `clip`'s map file into `directory` (made if missing) by a write to a
  // temporary name and a rename. False (and a warning) when it could not.
  static bool Write(const std::filesystem::path& directory, const AudioClip& clip,
                    const BeatMap& map);

 private:
  [[nodiscard]] std::shared_ptr<const BeatMap> Known(const AudioClip& clip);
  static std::shared_ptr<const BeatMap> ReadDisk(const std::filesystem::path& path,
                                                 const AudioClip& clip);
  void Collect();
  void Work();

  std::filesystem::path directory_;
  std::filesystem::path shipped_;
  std::unordered_map<uint64_t, std::shared_ptr<const BeatMap>> maps_;
  int analysed_ = 0;
  bool background_ = false;

  // Handed to the analysis thread and not yet collected (main thread only).
  std::unordered_set<uint64_t> pending_;
  // Shared with the analysis thread, under mutex_.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<AudioClipPtr, std::filesystem::path>> queue_;  // clip, cache folder
  std::vector<std::pair<uint64_t, std::shared_ptr<const BeatMap>>> done_;
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace engine
