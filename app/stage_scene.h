// Builds the stage of the game scene from the loaded content: pool, session controller, stage
// camera, slot grid, loop players, spawner with one figure template per character (its
// looks from the stage's media), and the beat-reactive background. Used by the binary, the
// benchmarks and the scenarios (which may stand in media of their own). Main thread.
#pragma once

#include <filesystem>
#include <memory>

#include "app/stage_media.h"
#include "engine/core/engine.h"
#include "game/content/game_content.h"

class PoolByID;
class GameManager;
class GameSupport;
class GridInCamera;
class GameSpawn;
class SoundSpawn;
class BackgroundDetection;
class SessionAudio;
namespace engine {
class Camera;
}

struct StageScene {
  PoolByID* pool = nullptr;
  GameManager* game = nullptr;
  GameSupport* support = nullptr;
  engine::Camera* camera = nullptr;
  GridInCamera* grid = nullptr;
  GameSpawn* spawn = nullptr;
  SoundSpawn* sounds = nullptr;
  BackgroundDetection* background = nullptr;

  // `content` must outlive the scene (the stage keeps pointers into its catalog). The media
  // are the generated ones under `contentDir`.
  static StageScene Build(engine::Engine& engine, const GameContent& content,
                          const std::filesystem::path& contentDir, SessionAudio* audio);
  // The same stage over other media; the scene keeps `media` to build figures on first use.
  static StageScene Build(engine::Engine& engine, const GameContent& content,
                          std::shared_ptr<const StageMedia> media, SessionAudio* audio);
};
