// A clip's beat map as the disk cache holds it. Whatever the file holds, the store answers a
// map of the clip's length whose hits all lie inside the clip (a bad file is analysed again).
// The first byte picks the layer: odd bytes put the rest, as JSON, in the "entries" of a file
// of the right version and length, so the entry reader sees it; even bytes are the raw file.
#include <nlohmann/json.hpp>

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/beat_map_store.h"
#include "fuzz/fuzz_support.h"

namespace {

// 512 frames with a click every 128: short, so the analysis a bad file costs stays cheap.
const engine::AudioClip& Clip() {
  static const auto clip = [] {
    std::vector<float> samples(512, 0.0f);
    for (std::size_t i = 0; i < samples.size(); i += 128) samples[i] = 0.9f;
    return engine::AudioClip::FromFloat("fuzz", samples, 1);
  }();
  return *clip;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  std::string_view input = fuzz::Text(data, size);
  if (input.empty()) return 0;
  const bool wrap = (static_cast<unsigned char>(input.front()) & 1U) != 0;
  input.remove_prefix(1);

  std::string file(input);
  if (wrap) {
    auto entries = nlohmann::json::parse(input, nullptr, false);
    if (entries.is_discarded()) return 0;
    file = nlohmann::json{{"version", engine::BeatMap::kAnalysisVersion},
                          {"length", Clip().Samples()},
                          {"entries", std::move(entries)}}
               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  engine::BeatMapStore store(fuzz::Scratch::Dir() / "beatmaps");
  std::filesystem::create_directories(store.Directory());
  fuzz::Scratch::Write(store.PathFor(Clip()).lexically_relative(fuzz::Scratch::Dir()).string(),
                       file);
  const auto map = store.Get(Clip());
  fuzz::Check(map != nullptr, "the store always answers a map");
  fuzz::Check(map->length == Clip().Samples(), "the map has the clip's length");
  for (const engine::BeatEntry& e : map->entries) {
    fuzz::Check(e.frame >= 0 && e.frame < map->length, "every hit lies inside the clip");
  }
  return 0;
}
