/*
 * Finds a clip's beat map by content hash: in memory, then in a shipped folder, then in the cache
 * directory, and analyses the clip when none has it. Get does all this on the calling thread.
 * Find, in background mode, hands the analysis to a worker and returns null until a later call
 * collects the result. The mutex guards the queue, the finished list and the stop flag; maps_,
 * pending_ and analysed_ are touched without it, so the worker must stay away from them.
 */
#include "engine/audio/beat_map_store.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/platform/atomic_file.h"
#include "engine/platform/log.h"

namespace engine {

BeatMapStore::BeatMapStore(std::filesystem::path directory) : directory_(std::move(directory)) {}

// Clips still queued are dropped, but an analysis under way runs to its end, file included, before
// the join returns.
BeatMapStore::~BeatMapStore() {
  {
    // Setting the flag under the mutex keeps the worker from missing it between testing its
    // condition and going to sleep.
    std::lock_guard lock(mutex_);
    stop_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

std::string BeatMapStore::FileName(const AudioClip& clip) {
  // Zero-padded to 16 hex digits: hash 255 gives 00000000000000ff.beatmap.json.
  return fmt::format("{:016x}.beatmap.json", clip.ContentHash());
}

std::filesystem::path BeatMapStore::PathFor(const AudioClip& clip) const {
  return directory_ / FileName(clip);
}

// A miss is not remembered, so each further call for that clip tries the disk again. A shipped
// file that ReadDisk rejects falls through to the cache directory.
std::shared_ptr<const BeatMap> BeatMapStore::Known(const AudioClip& clip) {
  if (auto it = maps_.find(clip.ContentHash()); it != maps_.end()) return it->second;
  std::shared_ptr<const BeatMap> map;
  if (!shipped_.empty()) map = ReadDisk(shipped_ / FileName(clip), clip);
  if (!map && !directory_.empty()) map = ReadDisk(PathFor(clip), clip);
  if (map) maps_.emplace(clip.ContentHash(), map);
  return map;
}

std::shared_ptr<const BeatMap> BeatMapStore::Get(const AudioClip& clip) {
  // Takes in finished background results first, so they are not analysed a second time.
  Collect();
  if (auto map = Known(clip)) return map;
  auto map = std::make_shared<const BeatMap>(BeatMap::Analyse(clip));
  ++analysed_;
  if (!directory_.empty()) Write(directory_, clip, *map);
  maps_.emplace(clip.ContentHash(), map);
  return map;
}

std::shared_ptr<const BeatMap> BeatMapStore::Find(const AudioClipPtr& clip) {
  if (!clip) return nullptr;
  if (!background_) return Get(*clip);
  Collect();
  if (auto it = maps_.find(clip->ContentHash()); it != maps_.end()) return it->second;
  // Tested before Known, so polling for a clip under analysis does not read the disk each time.
  if (pending_.contains(clip->ContentHash())) return nullptr;
  if (auto map = Known(*clip)) return map;
  pending_.insert(clip->ContentHash());
  {
    std::lock_guard lock(mutex_);
    // The entry carries its own copy of the directory, so the worker never reads directory_.
    queue_.emplace_back(clip, directory_);
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  }
  wake_.notify_one();
  return nullptr;
}

void BeatMapStore::Collect() {
  // With nothing pending no result can be waiting, and the mutex is left alone.
  if (pending_.empty()) return;
  std::vector<std::pair<uint64_t, std::shared_ptr<const BeatMap>>> done;
  {
    std::lock_guard lock(mutex_);
    done.swap(done_);
  }
  for (auto& [hash, map] : done) {
    pending_.erase(hash);
    ++analysed_;
    // emplace keeps a map already there, such as one from Put or Get.
    maps_.emplace(hash, std::move(map));
  }
}

void BeatMapStore::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (stop_) return;
    auto [clip, directory] = std::move(queue_.front());
    queue_.pop_front();
    // Unlocked while analysing and writing, so Find and Collect do not wait for either.
    lock.unlock();
    auto map = std::make_shared<const BeatMap>(BeatMap::Analyse(*clip));
    if (!directory.empty()) Write(directory, *clip, *map);
    lock.lock();
    done_.emplace_back(clip->ContentHash(), std::move(map));
  }
}

void BeatMapStore::Put(const AudioClip& clip, BeatMap map) {
  // Assignment replaces an earlier map; holders of the old one keep it alive.
  maps_[clip.ContentHash()] = std::make_shared<const BeatMap>(std::move(map));
}

std::shared_ptr<const BeatMap> BeatMapStore::ReadDisk(const std::filesystem::path& path,
                                                      const AudioClip& clip) {
  const FileRead read = ReadRegularFile(path, kMaxCacheBytes);
  if (read.status == FileStatus::Missing) return nullptr;
  if (!read.Ok()) {
    Log::Warning("[BeatMap] {}; analysing again", read.error);
    return nullptr;
  }
  // The false turns exceptions off: broken text yields a discarded value, tested below.
  nlohmann::json doc = nlohmann::json::parse(read.bytes, nullptr, false);
  auto bad = [&path](std::string_view field) {
    Log::Warning("[BeatMap] {}: bad field \"{}\"; analysing again", DisplayPath(path), field);
    return nullptr;
  };
  if (doc.is_discarded() || !doc.is_object()) return bad("(not JSON)");
  // A file without a version predates versioning: an older analysis, not a broken file.
  const auto version = doc.find("version");
  if (version == doc.end()) return nullptr;
  if (!version->is_number_integer()) return bad("version");
  if (version->get<int64_t>() != BeatMap::kAnalysisVersion) return nullptr;  // older analysis
  if (!doc.contains("length") || !doc["length"].is_number_integer()) return bad("length");
  if (doc["length"].get<int64_t>() != clip.Samples()) return bad("length");
  if (!doc.contains("entries") || !doc["entries"].is_array()) return bad("entries");
  auto map = std::make_shared<BeatMap>();
  // Rate and length come from the clip; the file's sampleRate is not read.
  map->sampleRate = clip.Frequency();
  map->length = clip.Samples();
  for (const auto& e : doc["entries"]) {
    if (!e.is_object() || !e.contains("kind") || !e["kind"].is_string()) return bad("kind");
    auto kind = BeatKindFromString(e["kind"].get<std::string>());
    if (!kind) return bad("kind");
    if (!e.contains("frame") || !e["frame"].is_number_integer()) return bad("frame");
    auto frame = e["frame"].get<int64_t>();
    // For a length of 48000, frames 0 to 47999 pass; one bad entry rejects the whole file.
    if (frame < 0 || frame >= map->length) return bad("frame");
    map->entries.push_back({*kind, frame});
  }
  return map;
}

bool BeatMapStore::Write(const std::filesystem::path& directory, const AudioClip& clip,
                         const BeatMap& map) {
  std::error_code ec;
  // The error code is not examined: without the directory, the write below fails and is logged.
  std::filesystem::create_directories(directory, ec);
  nlohmann::json doc;
  doc["version"] = BeatMap::kAnalysisVersion;
  doc["clip"] = std::filesystem::path(clip.Name()).filename().string();
  doc["length"] = map.length;
  doc["sampleRate"] = map.sampleRate;
  doc["entries"] = nlohmann::json::array();
  for (const BeatEntry& e : map.entries)
    doc["entries"].push_back({{"kind", ToString(e.kind)}, {"frame", e.frame}});
  const std::filesystem::path path = directory / FileName(clip);
  std::string error;
  // A clip name that is not UTF-8 is stored with replacement characters; it only labels the
  // file for a person reading it. The helper's temporary names are unique, so the analysis
  // thread and the main thread never share one.
  if (!WriteFileAtomically(path, doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                           &error)) {
    Log::Warning("[BeatMap] cannot write the cache file: {}", error);
    return false;
  }
  return true;
}

}  // namespace engine
