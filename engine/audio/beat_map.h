// A clip's beat map: the moments of its energy peaks, kicks, snares and hi-hats, in clip
// frames, sorted by frame. Built once per clip by BeatMap::Analyse (aubio onsets on
// band-filtered signals) and shared read-only. Main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

enum class BeatKind { Energy, Kick, Snare, HitHat };

[[nodiscard]] std::string_view ToString(BeatKind kind);
[[nodiscard]] std::optional<BeatKind> BeatKindFromString(std::string_view text);

struct BeatEntry {
  BeatKind kind;
  int64_t frame;  // clip frame at which the hit starts
  bool operator==(const BeatEntry&) const = default;
};

struct BeatMap {
  int sampleRate = 48000;
  int64_t length = 0;  // clip length in frames
  std::vector<BeatEntry> entries;

  [[nodiscard]] double Seconds(const BeatEntry& e) const {
    return static_cast<double>(e.frame) / sampleRate;
  }
  [[nodiscard]] std::vector<BeatEntry> OfKind(BeatKind kind) const;

  // Analyses `clip` (the expensive step: a few milliseconds per second of audio).
  [[nodiscard]] static BeatMap Analyse(const AudioClip& clip);
  // Changes whenever the analysis changes, so cached maps of an older analysis are not used.
  static constexpr int kAnalysisVersion = 2;
};

}  // namespace engine
