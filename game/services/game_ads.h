// The game's own ad moments and its rating prompt: counts app sessions, requests an ad when a
// theme is chosen and another every InterAutoReloadTimer seconds of game time once the player
// has been in a game, and in the first session of an install asks once for a store rating
// (after rateAfterIngameSeconds on the game screen, or on the way home if the player leaves
// earlier). While the review flow runs no ad is requested and the ad kit's handling of returns
// to the app stays suppressed. One instance for the whole run (kept across scene changes);
// main thread only: ad and review completions post their work to the main-thread queue.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/time/task.h"

namespace TVKit::Ads::Main {
class TorvinAdsManager;
}

class Manager;

class GameAds : public engine::Cloneable<GameAds> {
 public:
  static constexpr double InterShowTimeout = 120.0;
  static constexpr const char* SessionCountKey = "session_count";

  // The live instance, or none.
  static inline GameAds* Instance = nullptr;

  // Game time counted towards the next periodic ad.
  float InterAdSpaceTimeAutoCounter = 0;
  // Seconds on the game screen before the rating request (scene data).
  float rateAfterIngameSeconds = 20;

  GameAds() = default;
  GameAds(const GameAds& other);

  // The launch ad step has ended: stops the first-ad component's tasks, finishes the
  // start-up loading bar and lets the ad kit show app-open ads on return.
  void OnCompleteAdFirst();
  // The game screen became active.
  void OnEnterIngame();
  // A theme was chosen and the game screen is set up.
  void OnModeSelected();
  // The player goes from the game to the home screen.
  void OnIngameToHome();

  // Read-only views for the game's own checks and for tests.
  [[nodiscard]] bool IsFirstSession() const { return isFirstSession_; }
  [[nodiscard]] bool RateShown() const { return rateShown_; }
  [[nodiscard]] bool IsRating() const { return isRating_; }
  [[nodiscard]] bool IsShowingInter() const { return isShowingInter_; }
  [[nodiscard]] bool InterCounterStarted() const { return interCounterStarted_; }
  [[nodiscard]] float RateIngameTimer() const { return rateIngameTimer_; }
  [[nodiscard]] bool IsRatePending() const;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void UpdateRate();
  void CaculaterCounterInterAd();
  bool TryShowRate();
  // The store's review flow; the prompt opens over no other layer, so it waits for the
  // loading screen, a popup or an ad to go first.
  void RequestReview();
  engine::Task RequestReviewWhenClear();
  [[nodiscard]] bool LayerUp() const;
  void ShowInter();
  [[nodiscard]] static TVKit::Ads::Main::TorvinAdsManager* Ads();
  [[nodiscard]] static Manager* GameManagerOfApp();

  bool interCounterStarted_ = false;
  bool isShowingInter_ = false;
  float interShowStartRealtime_ = 0;
  bool isFirstSession_ = false;
  bool rateShown_ = false;
  bool isRating_ = false;
  float rateIngameTimer_ = 0;
  bool secondShown_ = false;
  // Which ShowInter request a callback answers: one given up after the timeout must not end
  // the wait of a later one.
  unsigned interRequest_ = 0;
  // Tells posted completions whether this component still lives; a copy gets its own.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
