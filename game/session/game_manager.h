// The session controller of the game scene: chosen theme, slot count, play state, and the two
// theme lists ("default": one stage, one loop per figure; "custom": the split battle stage).
// Scene singleton; main thread only. When the scene starts it waits for the loading overlay to
// go (when the scene has an application controller) and then starts the main music.
#pragma once

#include <vector>

#include "base/pattern/mono_singleton.h"
#include "game/content/game_style.h"
#include "game/session/manager_link.h"
#include "game/session/session_audio.h"

class GameSupport;

enum class GameState { Playing = 0, Pause = 1, Stop = 2 };

// The value is the scene's build index.
enum class Scene { Loading = 0, Ingame = 1, MiniGame = 2 };

class GameManager : public engine::Cloneable<GameManager, MonoSingleton<GameManager>> {
 public:
  GameStyle Style = GameStyle::Normal;
  int NumberOfCharacter = 7;
  ::GameSupport* GameSupport = nullptr;
  GameState State = GameState::Stop;
  std::vector<GameStyle> GameDefaults;
  std::vector<GameStyle> GameCustoms;

  // The application controller's loading flag and in-game mark; none: the application
  // controller of the scene, if there is one.
  ManagerLink* manager = nullptr;
  // Where the main music and the drop sound go; none: the music and sound managers.
  SessionAudio* audio = nullptr;

  [[nodiscard]] bool IsGameDefault(GameStyle style) const;
  [[nodiscard]] bool IsGameDefault() const { return IsGameDefault(Style); }
  [[nodiscard]] bool IsGameCustom(GameStyle style) const;
  [[nodiscard]] bool IsGameCustom() const { return IsGameCustom(Style); }

  // A session starts: the battle score forgets the last count, the state becomes Playing.
  void GameCreate();

  void PlayMainMusic(float volume);
  void PlayCharacterDrop(float volume);

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Start() override;

 private:
  engine::Task StartTask();
};
