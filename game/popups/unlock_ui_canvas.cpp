/*
 * Counts completed ads towards unlocking every character. The callback in ShowAd advances the
 * count, stores it in the player record and raises UnlockAll and LoadTMP; Update acts on those
 * flags in a later frame, and onShow reads the count back from the record.
 */
#include "game/popups/unlock_ui_canvas.h"

#include <fmt/format.h>

#include "base/storage/runtime_storage_data.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"
#include "engine/ui/text.h"
#include "game/screens/canvas_system.h"
#include "game/screens/game_ui_canvas.h"
#include "game/screens/screen_lookup.h"
#include "game/session/manager.h"

// UnlockAll, LoadTMP and cd_ are left out and start at their defaults, so a copy takes over no
// pending unlock or countdown.
UnlockUICanvas::UnlockUICanvas(const UnlockUICanvas& other)
    : engine::Cloneable<UnlockUICanvas, PopupCanvas>(other),
      NumberOfAds(other.NumberOfAds),
      TMP_NumberOfAds(other.TMP_NumberOfAds),
      CDObject(other.CDObject),
      TMP_Countdown(other.TMP_Countdown),
      ads(other.ads) {}

// `ads` is not mapped: a clone goes on using the same one.
void UnlockUICanvas::OnCloned(const engine::CloneMap& map) {
  PopupCanvas::OnCloned(map);
  TMP_NumberOfAds = map.Map(TMP_NumberOfAds);
  CDObject = map.Map(CDObject);
  TMP_Countdown = map.Map(TMP_Countdown);
}

void UnlockUICanvas::RefreshProgress() {
  if (TMP_NumberOfAds) TMP_NumberOfAds->text = fmt::format("{} / {}", NumberOfAds, kAdsPerUnlock);
}

void UnlockUICanvas::onShow() {
  if (const PlayerSerializable* player = RuntimeStorageData::Player.get())
    NumberOfAds = player->NumberOfAd;
  RefreshProgress();
}

void UnlockUICanvas::ShowAd() {
  if (!ads) {
    engine::Log::Warning("[UnlockUICanvas] No ads: nothing to watch");
    return;
  }
  ads->ShowAd("Watch an ad towards unlocking every character",
              [this, alive = alive_](bool completed) {
                if (!completed || !*alive) return;
                NumberOfAds += 1;
                // The third ad takes the count from 2 to 3, which resets it to 0 and asks for the
                // unlock; the record then stores 0.
                if (NumberOfAds > kAdsPerUnlock - 1) {
                  NumberOfAds = 0;
                  UnlockAll = true;
                }
                LoadTMP = true;
                cd_ = kCountdownSeconds;
                if (PlayerSerializable* player = RuntimeStorageData::Player.get())
                  player->NumberOfAd = NumberOfAds;
                // Must follow the write to the record, so that the new count is what gets saved.
                Manager::SavePaidChange();
              });
}

void UnlockUICanvas::Update() {
  if (cd_ > 0) {
    cd_ -= GetEngine().GetClock().DeltaTime();
    // The fraction is cut off: 3.9 seconds left shows 3, and the last second shows 0.
    if (TMP_Countdown) TMP_Countdown->text = std::to_string(static_cast<int>(cd_));
    // At or below zero: a countdown that lands on 0 exactly must not stay on screen.
    if (cd_ <= 0 && CDObject) CDObject->SetActive(false);
  }
  if (UnlockAll) {
    UnlockAll = false;
    auto* canvas = Existing<CanvasSystem>();
    if (GameUICanvas* game = canvas ? canvas->GetGameUICanvas() : nullptr)
      game->UnlockAllCharacter();
    Hide();
  }
  // Comes after the countdown step, so the number is already written when the object appears.
  if (LoadTMP) {
    if (CDObject) CDObject->SetActive(true);
    LoadTMP = false;
    RefreshProgress();
  }
}
