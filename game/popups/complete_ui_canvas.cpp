/*
 * Carries out the two buttons of the completion popup by wrapping each one's work in a callback
 * for BehindLoading. Scene components are looked up when that callback runs, not when the button
 * is pressed, and a missing one skips its own step without stopping the rest.
 */
#include "game/popups/complete_ui_canvas.h"

#include <string>

#include "base/audio/music_manager.h"
#include "base/event/game_event.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "game/content/game_style.h"
#include "game/screens/canvas_system.h"
#include "game/screens/game_loading_ui_canvas.h"
#include "game/screens/game_ui_canvas.h"
#include "game/screens/screen_lookup.h"
#include "game/services/game_ads.h"
#include "game/session/game_manager.h"
#include "game/stage/game_spawn.h"
#include "game/stage/grid_in_camera.h"
#include "game/stage/sound_spawn.h"

namespace {

// Runs `change` behind the loading overlay, in a later frame than the overlay's callback.
void BehindLoading(engine::Engine& engine, std::function<void()> change) {
  CanvasSystem* canvas = Existing<CanvasSystem>();
  GameLoadingUICanvas* loading = canvas ? canvas->GetLoadingUICanvas() : nullptr;
  engine::MainThreadDispatcher* queue = &engine.Dispatcher();
  // Mutable lets the capture be moved into the queue instead of copied. It also makes `post` good
  // for a single call, since a second would queue an emptied function.
  auto post = [queue, change = std::move(change)]() mutable { queue->Post(std::move(change)); };
  if (loading) {
    loading->ShowLoading(std::move(post));
  } else {
    engine::Log::Warning("[CompleteUICanvas] No loading screen: the change runs at once");
    // Even without an overlay the change goes through the queue and is not called directly here.
    post();
  }
}

}  // namespace

void CompleteUICanvas::BtnHome() {
  // The callback holds a bare `this`, so the popup must stay alive until the queue has run it.
  BehindLoading(GetEngine(), [this] {
    if (CanvasSystem* canvas = Existing<CanvasSystem>()) canvas->ChooseScreen(CanvasSystem::kHome);
    if (GameSpawn* spawn = Existing<GameSpawn>()) spawn->RemoveAllCharacter();
    if (SoundSpawn* sounds = Existing<SoundSpawn>()) sounds->MuteAll();
    if (MusicManager* music = Existing<MusicManager>()) music->PlaySound(Music::Main, 1.0f);
    Hide();
    if (GameAds::Instance) GameAds::Instance->OnIngameToHome();
  });
}

void CompleteUICanvas::BtnReplay() {
  BehindLoading(GetEngine(), [this] {
    // Unlike BtnHome, replay chooses no screen; the stage is emptied before the grid is laid out
    // and the game UI is reset in place.
    if (GameSpawn* spawn = Existing<GameSpawn>()) spawn->RemoveAllCharacter();
    if (SoundSpawn* sounds = Existing<SoundSpawn>()) sounds->MuteAll();
    GameManager* game = Existing<GameManager>();
    if (game) game->State = GameState::Playing;
    if (GridInCamera* grid = Existing<GridInCamera>()) grid->CreatePosition();
    CanvasSystem* canvas = Existing<CanvasSystem>();
    if (GameUICanvas* screen = canvas ? canvas->GetGameUICanvas() : nullptr) screen->Mode3UIReset();
    // Style is left unchanged, so a Battle session announces "Battle" again; without a GameManager
    // the name is "Normal".
    GameEvent::OnUIThemeMethod(std::string(GameStyleName(game ? game->Style : GameStyle::Normal)));
    Hide();
  });
}
