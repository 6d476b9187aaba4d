// The game's music and sound-effect managers on `holder`, bound to the content's main music and
// drop sound. Shared by the game world and the mix stage of the video export, so both play the
// same sounds. Main thread.
#pragma once

#include "engine/audio/clip_cache.h"
#include "engine/core/scene_object.h"
#include "game/content/game_content.h"

class MusicManager;
class SoundManager;

struct AudioManagers {
  MusicManager* music = nullptr;
  SoundManager* sound = nullptr;
  static AudioManagers Add(engine::SceneObject& holder, const GameContent& content,
                           engine::ClipCache& clips);
};
