// The whole game headless for the benchmarks: the stage and the screens built as the
// composition root builds them from a generated content folder, with the bar, the tutorial,
// the popups and an ads stand-in that answers every ad at once. Audio through the offline
// renderer (mixed on this thread, deterministic); nothing is drawn unless asked. A catalog of
// any size is made by repeating the generated characters under new names (SyntheticContent).
// Main thread; benchmarks only.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "game/content/game_style.h"

#include "engine/audio/audio_device.h"

namespace engine {
class HeadlessRunner;
class Engine;
}  // namespace engine

namespace bench {

// A content folder beside `generated` whose catalog holds `characters` entries: the generated
// ones, then copies of them under new identifiers that share their media. Answers its path.
std::filesystem::path SyntheticContent(const std::filesystem::path& generated, size_t characters);

// The generated content folder of this build.
std::filesystem::path GeneratedContent();

class GameRig {
 public:
  // `beatMaps`: the beat-map disk cache (kept across runs, so analysis happens once).
  // `device`: where the mix goes; none: the offline renderer, mixing on this thread.
  GameRig(const std::filesystem::path& content, const std::filesystem::path& beatMaps,
          std::unique_ptr<engine::AudioDevice> device = nullptr);
  ~GameRig();
  GameRig(const GameRig&) = delete;
  GameRig& operator=(const GameRig&) = delete;

  engine::HeadlessRunner& Runner();
  engine::Engine& GetEngine();

  // The theme's home button, then frames until its loops are ready and its slots are open.
  void Play(GameStyle style);
  // The game screen's home button, then frames until the home screen is up.
  void Home();
  // Places the first `count` catalog entries on free slots, one by one.
  void Place(size_t count);
  // Places the first `count` catalog entries on free slots, one by one, running `frames`
  // frames after each; answers the wall-clock seconds of the longest of those frames (the
  // drop itself counts in the first one).
  double LongestPlacementFrame(size_t count, int frames);
  // Every theme once, one frame drawn in each, back home after each.
  void VisitEveryTheme();

  [[nodiscard]] size_t Players() const;
  [[nodiscard]] size_t Characters() const;
  // Bytes of 16-bit samples of every clip the loop players hold.
  [[nodiscard]] size_t DecodedAudioBytes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bench
