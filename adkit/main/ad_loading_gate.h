// The loading gate between a full-screen ad request and the ad: freezes the game behind the
// loading panel, has the unit load, waits between the minimum delay and ten seconds, checks
// the network, and leaves the game frozen after a hand-over until the ads manager resumes
// it. One request at a time. A component in the first scene (the first live one is
// Instance); main thread only; its waits count real time, so they run at time scale 0.
#pragma once

#include <functional>
#include <optional>

#include "adkit/runtime/ads_event.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace TVKit::Ads::Main {

class AdLoadingGate final : public engine::Cloneable<AdLoadingGate> {
 public:
  static constexpr float MaxWaitSeconds = 10;
  static constexpr float MaxPausedSeconds = 240;
  // The Instance's _minShowDelaySeconds; 1 while there is none.
  [[nodiscard]] static float MinShowDelaySeconds();
  [[nodiscard]] static AdLoadingGate* Instance();

  // Editor values.
  float _minShowDelaySeconds = 1;
  // The panel shown while waiting for an ad; expected to cover the screen.
  engine::SceneObject* loadingPanel = nullptr;
  bool _useWatchdog = false;

  // True while the loading panel exists and is active.
  [[nodiscard]] bool IsAdShowing() const;

  // Starts a gated show; every callback may be empty. onResult(true): the ad was handed over
  // (the game stays frozen); onResult(false): it was not, and the game runs again, except
  // for the refusal of a second request, which changes nothing.
  void RequestShowAd(std::function<bool()> canPossiblyLoad, std::function<bool()> isReady,
                     Callback requestLoad, Callback showAd, BoolCallback onResult,
                     std::optional<float> minShowDelayOverride = std::nullopt);

  // Freezes the game for a full-screen ad shown without a gated request (as the gate does
  // at a hand-over, watchdog included); nothing when the gate holds it already.
  void FreezeForShow() { FreezeGame(); }

  // Unfreezes the game. With force the cached time scale is restored even when the gate did
  // not freeze the game.
  void ResumeGame(bool force);

  [[nodiscard]] bool IsRequesting() const { return isRequesting_; }
  [[nodiscard]] bool PausedByGate() const { return pausedByGate_; }

  void OnCloned(const engine::CloneMap& map) override { loadingPanel = map.Map(loadingPanel); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Task RequestTask(std::function<bool()> canPossiblyLoad, std::function<bool()> isReady,
                           Callback requestLoad, Callback showAd, BoolCallback onResult,
                           float delay);
  engine::Task HidePanelLater();
  engine::Task Watchdog();
  void FreezeGame();
  void SetPanelActive(bool active);

  bool isRequesting_ = false;
  bool pausedByGate_ = false;
  float cachedTimeScale_ = 1;
  engine::TaskHandle watchdog_;
};

}  // namespace TVKit::Ads::Main
