#include "engine/audio/beat_map_store.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/platform/log.h"

namespace engine {

BeatMapStore::BeatMapStore(std::filesystem::path directory) : directory_(std::move(directory)) {}

std::filesystem::path BeatMapStore::PathFor(const AudioClip& clip) const {
  return directory_ / fmt::format("{:016x}.beatmap.json", clip.ContentHash());
}

std::shared_ptr<const BeatMap> BeatMapStore::Get(const AudioClip& clip) {
  if (auto it = maps_.find(clip.ContentHash()); it != maps_.end()) return it->second;
  std::shared_ptr<const BeatMap> map = directory_.empty() ? nullptr : ReadDisk(clip);
  if (!map) {
    map = std::make_shared<const BeatMap>(BeatMap::Analyse(clip));
    ++analysed_;
    if (!directory_.empty()) WriteDisk(clip, *map);
  }
  maps_.emplace(clip.ContentHash(), map);
  return map;
}

void BeatMapStore::Put(const AudioClip& clip, BeatMap map) {
  maps_[clip.ContentHash()] = std::make_shared<const BeatMap>(std::move(map));
}

std::shared_ptr<const BeatMap> BeatMapStore::ReadDisk(const AudioClip& clip) const {
  const std::filesystem::path path = PathFor(clip);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return nullptr;
  std::ifstream in(path);
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  auto bad = [&path](std::string_view field) {
    Log::Warning("[BeatMap] {}: bad field \"{}\"; analysing again", path.string(), field);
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
  map->sampleRate = clip.Frequency();
  map->length = clip.Samples();
  for (const auto& e : doc["entries"]) {
    if (!e.is_object() || !e.contains("kind") || !e["kind"].is_string()) return bad("kind");
    auto kind = BeatKindFromString(e["kind"].get<std::string>());
    if (!kind) return bad("kind");
    if (!e.contains("frame") || !e["frame"].is_number_integer()) return bad("frame");
    auto frame = e["frame"].get<int64_t>();
    if (frame < 0 || frame >= map->length) return bad("frame");
    map->entries.push_back({*kind, frame});
  }
  return map;
}

void BeatMapStore::WriteDisk(const AudioClip& clip, const BeatMap& map) const {
  std::error_code ec;
  std::filesystem::create_directories(directory_, ec);
  nlohmann::json doc;
  doc["version"] = BeatMap::kAnalysisVersion;
  doc["clip"] = clip.Name();
  doc["length"] = map.length;
  doc["sampleRate"] = map.sampleRate;
  doc["entries"] = nlohmann::json::array();
  for (const BeatEntry& e : map.entries)
    doc["entries"].push_back({{"kind", ToString(e.kind)}, {"frame", e.frame}});
  const std::filesystem::path path = PathFor(clip);
  const std::filesystem::path temp = path.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << doc.dump();
    if (!out) {
      Log::Warning("[BeatMap] cannot write the cache file {}", temp.string());
      return;
    }
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) Log::Warning("[BeatMap] cannot write the cache file {}: {}", path.string(), ec.message());
}

}  // namespace engine
