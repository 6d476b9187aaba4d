// The stage a mix is replayed on for a video: the stage scene, its music and sound managers and
// the screens, with no ad kit, no outside services, no popups that come by themselves and no
// help, so the picture holds only what the performance shows. Records are fresh (nothing of the
// player's is read or written). Owns the content; must outlive every frame. Main thread.
#pragma once

#include <filesystem>

#include "app/stage_scene.h"
#include "engine/core/engine.h"
#include "game/content/game_content.h"
#include "game/scene/screens_builder.h"

class MixKeeper;
class MixPlayback;

class MixStage {
 public:
  // The engine must have the platform services, the audio system and a render target.
  MixStage(engine::Engine& engine, const std::filesystem::path& contentDir);
  ~MixStage();
  MixStage(const MixStage&) = delete;
  MixStage& operator=(const MixStage&) = delete;

  [[nodiscard]] const GameContent& Content() const { return content_; }

  StageScene stage;
  BuiltScreens screens;
  MixKeeper* keeper = nullptr;
  MixPlayback* playback = nullptr;

 private:
  struct NoAds;
  engine::Engine& engine_;
  GameContent content_;
  std::unique_ptr<NoAds> ads_;
};
