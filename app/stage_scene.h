// Builds the stage of the game scene from the loaded content: pool, session controller, stage
// camera, slot grid, loop players, spawner with one figure template per character (its
// generated looks), and the beat-reactive background. Used by the binary and the scenarios.
// Main thread.
#pragma once

#include <filesystem>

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

  // `content` must outlive the scene (the stage keeps pointers into its catalog).
  static StageScene Build(engine::Engine& engine, const GameContent& content,
                          const std::filesystem::path& contentDir, SessionAudio* audio);
};
