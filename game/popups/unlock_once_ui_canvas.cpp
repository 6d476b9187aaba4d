/*
 * Turns one completed ad into one more stage slot: ShowAd checks the limit, and the ad's callback
 * queues the change.
 */
#include "game/popups/unlock_once_ui_canvas.h"

#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "game/screens/screen_lookup.h"
#include "game/session/game_manager.h"
#include "game/stage/game_spawn.h"

void UnlockOnceUICanvas::ShowAd() {
  auto* game = Existing<GameManager>();
  // With 9 slots a tenth can still be earned; at 10 the popup closes without an ad.
  if (game && game->NumberOfCharacter > kMaxSlots - 1) {
    Hide();
    return;
  }
  if (!ads) {
    engine::Log::Warning("[UnlockOnceUICanvas] No ads: nothing to watch");
    return;
  }
  engine::MainThreadDispatcher* queue = &GetEngine().Dispatcher();
  ads->ShowAd("Watch an ad to add a slot to the stage",
              [this, alive = alive_, queue](bool completed) {
                // An ad that was not completed adds nothing and leaves the popup open.
                if (!completed) return;
                queue->Post([this, alive] {
                  if (!*alive) return;
                  if (auto* session = Existing<GameManager>()) session->NumberOfCharacter += 1;
                  if (auto* spawn = Existing<GameSpawn>()) spawn->CreateNewPositionCharacter();
                  Hide();
                });
              });
}
