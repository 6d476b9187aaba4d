// The unlock popup: the player watches ads, and every third completed ad unlocks every locked
// character of the bar. The progress ("{0} / 3") lives in the player record, so it survives
// restarts; a 4-second countdown shows after each completed ad. The ad callback only sets
// fields; the popup applies them in its next frame, and only while it is open. A popup
// component of the popup layer; main thread only.
#pragma once

#include <memory>

#include "game/screens/popup_canvas.h"
#include "game/screens/screen_ads.h"

namespace engine {
class Text;
}

class UnlockUICanvas : public engine::Cloneable<UnlockUICanvas, PopupCanvas> {
 public:
  static constexpr int kAdsPerUnlock = 3;
  static constexpr float kCountdownSeconds = 4;

  // Completed ads towards the next unlock of all, 0..2.
  int NumberOfAds = 0;
  engine::Text* TMP_NumberOfAds = nullptr;
  engine::SceneObject* CDObject = nullptr;
  engine::Text* TMP_Countdown = nullptr;
  // Set by the ad callback, handled in the next frame.
  bool UnlockAll = false;
  bool LoadTMP = false;
  ScreenAds* ads = nullptr;

  UnlockUICanvas() = default;
  UnlockUICanvas(const UnlockUICanvas& other);

  // The watch button.
  void ShowAd();

  [[nodiscard]] float Countdown() const { return cd_; }

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void onShow() override;
  void Update() override;

 private:
  void RefreshProgress();

  float cd_ = 0;
  // Tells a late ad callback whether this component still lives; a copy gets its own.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
