/*
 * Writes the result of a finished battle into the popup and turns its two buttons into a change of
 * game state. onShow reads the score bar and the support's counts at that moment; nothing is kept
 * from the battle itself. BtnHome and BtnReplay set choiceMade_ first and then hand their steps to
 * BehindLoading, which passes them through the loading screen and the dispatcher's queue. Each
 * change hides the popup near its end, and onHide uses choiceMade_ to tell that close from any
 * other.
 */
#include "game/popups/complete_ui_canvas.h"

#include <string>

#include "base/audio/music_manager.h"
#include "base/event/game_event.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/content/game_style.h"
#include "game/screens/canvas_system.h"
#include "game/screens/game_loading_ui_canvas.h"
#include "game/screens/game_ui_canvas.h"
#include "game/screens/screen_lookup.h"
#include "game/services/game_ads.h"
#include "game/session/game_manager.h"
#include "game/session/game_support.h"
#include "game/stage/game_spawn.h"
#include "game/stage/grid_in_camera.h"
#include "game/stage/sound_spawn.h"

namespace {

// Runs `change` behind the loading overlay, in a later frame than the overlay's callback.
void BehindLoading(engine::Engine& engine, std::function<void()> change) {
  auto* canvas = Existing<CanvasSystem>();
  GameLoadingUICanvas* loading = canvas ? canvas->GetLoadingUICanvas() : nullptr;
  engine::MainThreadDispatcher* queue = &engine.Dispatcher();
  // Mutable because the call moves `change` out of the lambda, so it is good for one call only.
  auto post = [queue, change = std::move(change)]() mutable { queue->Post(std::move(change)); };
  if (loading) {
    loading->ShowLoading(std::move(post));
  } else {
    engine::Log::Warning("[CompleteUICanvas] No loading screen: the change runs at once");
    post();
  }
}

}  // namespace

// The base maps its own pointers first; the two texts would otherwise still be those of the popup
// that was copied.
void CompleteUICanvas::OnCloned(const engine::CloneMap& map) {
  PopupCanvas::OnCloned(map);
  winner = map.Map(winner);
  score = map.Map(score);
}

// Exactly half counts for the left: 0.5 gives "Blue side wins!", 0.49 gives "Red side wins!".
std::string CompleteUICanvas::WinnerText(float fill) {
  return std::string(fill >= 0.5f ? kLeftSide : kRightSide) + " side wins!";
}

std::string CompleteUICanvas::ScoreText(int left, int right) {
  return std::string(kLeftSide) + " " + std::to_string(left) + " - " + std::to_string(right) + " " +
         kRightSide;
}

void CompleteUICanvas::onShow() {
  // The flag is still true after an earlier Home or Replay; left so, closing this popup with
  // Escape would not replay.
  choiceMade_ = false;
  auto* canvas = Existing<CanvasSystem>();
  const GameUICanvas* screen = canvas ? canvas->GetGameUICanvas() : nullptr;
  const float fill = screen && screen->Mode3ScoreImage ? screen->Mode3ScoreImage->fillAmount : 0.5f;
  const GameManager* game = Existing<GameManager>();
  // Without a support both figures are 0. Counts of 4 and 2 read "Blue 3 - 1 Red".
  const GameSupport* support = game ? game->GameSupport : nullptr;
  // The support counts one more than the figures on each side.
  const int left = support ? support->ScoreLeft() - 1 : 0;
  const int right = support ? support->ScoreRight() - 1 : 0;
  if (winner) winner->text = WinnerText(fill);
  if (score) score->text = ScoreText(left, right);
}

void CompleteUICanvas::onHide() {
  // Home and replay hide the popup from their own change; any other close replays.
  if (!choiceMade_) BtnReplay();
}

void CompleteUICanvas::BtnHome() {
  // Set before the change is queued, not inside it, so that a close while the loading screen is up
  // does not start a replay as well.
  choiceMade_ = true;
  BehindLoading(GetEngine(), [this] {
    if (auto* canvas = Existing<CanvasSystem>()) canvas->ChooseScreen(CanvasSystem::kHome);
    if (auto* spawn = Existing<GameSpawn>()) spawn->RemoveAllCharacter();
    if (auto* sounds = Existing<SoundSpawn>()) sounds->MuteAll();
    if (auto* music = Existing<MusicManager>()) music->PlaySound(Music::Main, 1.0f);
    Hide();
    if (GameAds::Instance) GameAds::Instance->OnIngameToHome();
  });
}

void CompleteUICanvas::BtnReplay() {
  choiceMade_ = true;
  BehindLoading(GetEngine(), [this] {
    if (auto* spawn = Existing<GameSpawn>()) spawn->RemoveAllCharacter();
    if (auto* sounds = Existing<SoundSpawn>()) sounds->MuteAll();
    // Kept in a variable because the style is read from it again below, for the theme event;
    // without a manager the theme is Normal.
    auto* game = Existing<GameManager>();
    if (game) game->State = GameState::Playing;
    // Comes after the characters are removed, so the positions are laid out for an empty stage.
    if (auto* grid = Existing<GridInCamera>()) grid->CreatePosition();
    auto* canvas = Existing<CanvasSystem>();
    if (GameUICanvas* screen = canvas ? canvas->GetGameUICanvas() : nullptr) screen->Mode3UIReset();
    GameEvent::OnUIThemeMethod(std::string(GameStyleName(game ? game->Style : GameStyle::Normal)));
    Hide();
  });
}
