/*
 * Decides when the game asks for a full-screen ad or a store rating, and keeps the periodic ads
 * and the rating apart. Awake counts the session, Update runs the rating timer and then the ad
 * counter, and the On... methods take the game's events. Periodic ads and the review end in work
 * posted to the main-thread queue, which clears isShowingInter_ or isRating_. Both flags gate
 * ShowInter and the counter, so one left set would stop the periodic ads.
 */
#include "game/services/game_ads.h"

#include "adkit/main/torvin_ads_first.h"
#include "adkit/main/torvin_ads_manager.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/ui/event_system.h"
#include "game/services/in_app_review_service.h"
#include "game/session/manager.h"

using TVKit::Ads::Main::AD_TYPE;
using TVKit::Ads::Main::TorvinAdsFirst;
using TVKit::Ads::Main::TorvinAdsManager;

namespace {
const char* Bool(bool value) {
  return value ? "True" : "False";
}
}  // namespace

GameAds::GameAds(const GameAds& other)
    : engine::Cloneable<GameAds>(other),
      InterAdSpaceTimeAutoCounter(other.InterAdSpaceTimeAutoCounter),
      rateAfterIngameSeconds(other.rateAfterIngameSeconds) {}

TorvinAdsManager* GameAds::Ads() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->GetScene().FindObjectOfType<TorvinAdsManager>() : nullptr;
}

Manager* GameAds::GameManagerOfApp() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->GetScene().FindObjectOfType<Manager>() : nullptr;
}

void GameAds::Awake() {
  if (Instance && Instance != this) {
    GetScene().Destroy(this);
    return;
  }
  Instance = this;
  Object().SetKeepAcrossSceneChange(true);

  auto* prefs = GetEngine().GetService<engine::Preferences>();
  // Read before it is raised: 0 stored means a first session and 1 is written, and the next launch
  // reads 1. Without preferences each run counts as a first session.
  const int sessions = prefs ? prefs->GetInt(SessionCountKey, 0) : 0;
  if (prefs) {
    prefs->SetInt(SessionCountKey, sessions + 1);
    prefs->Save();
  }
  isFirstSession_ = sessions == 0;
  engine::Log::Info("[Rate] session_count={} firstSession={} reviewed={}", sessions + 1,
                    Bool(isFirstSession_), Bool(InAppReviewService::IsReviewed()));
}

// Clearing alive_ makes completions still in the queue do nothing. A duplicate must not clear the
// Instance of the live component.
void GameAds::OnDestroy() {
  *alive_ = false;
  if (Instance == this) Instance = nullptr;
}

// The rating goes first: a prompt started in this frame already holds the ad counter back.
void GameAds::Update() {
  UpdateRate();
  CaculaterCounterInterAd();
}

bool GameAds::IsRatePending() const {
  return isFirstSession_ && !rateShown_ && !InAppReviewService::IsReviewed();
}

void GameAds::UpdateRate() {
  if (isRating_) {
    if (TorvinAdsManager* ads = Ads()) ads->SetStopTrackingPaused();
    return;
  }
  if (!IsRatePending()) return;
  const Manager* manager = GameManagerOfApp();
  if (!manager || !manager->IsIngame || manager->IngameScreenID != "GameUICanvas") return;
  rateIngameTimer_ += GetEngine().GetClock().DeltaTime();
  if (rateIngameTimer_ >= rateAfterIngameSeconds) TryShowRate();
}

void GameAds::CaculaterCounterInterAd() {
  const double now = GetEngine().GetClock().RealTimeSinceStartup();
  // Measured in real time, so a stopped game clock cannot hold the timeout up. An ad requested at
  // second 300 and not answered is given up on the first frame after 420.
  if (isShowingInter_ && now - interShowStartRealtime_ > InterShowTimeout) {
    isShowingInter_ = false;
    InterAdSpaceTimeAutoCounter = 0;
  }
  if (!interCounterStarted_ || isShowingInter_ || isRating_) return;
  InterAdSpaceTimeAutoCounter += GetEngine().GetClock().DeltaTime();
  const Manager* manager = GameManagerOfApp();
  if (!manager) return;
  // During loading the counter runs on past the limit, so the ad is requested on the first counted
  // frame after loading ends.
  if (InterAdSpaceTimeAutoCounter >= manager->InterAutoReloadTimer && !manager->IsLoading)
    ShowInter();
}

// The rating timer restarts at each entry, so 12 seconds in one game and 10 in the next do not add
// up to 20. The ad counter starts at the first entry and is not restarted here.
void GameAds::OnEnterIngame() {
  rateIngameTimer_ = 0;
  if (!interCounterStarted_) {
    InterAdSpaceTimeAutoCounter = 0;
    interCounterStarted_ = true;
  }
}

// The first choice asks for its ad directly, without setting isShowingInter_ or resetting the
// counter; later ones go through ShowInter.
void GameAds::OnModeSelected() {
  if (secondShown_) {
    ShowInter();
    return;
  }
  secondShown_ = true;
  if (TorvinAdsManager* ads = Ads())
    ads->ShowAd(AD_TYPE::OPEN_AD_NATIVE, [](bool) {});
  else
    engine::Log::Warning("[GameAds] No ads manager: the entry ad is skipped");
}

void GameAds::ShowInter() {
  if (isShowingInter_ || isRating_) return;
  TorvinAdsManager* ads = Ads();
  if (!ads) {
    // Nothing would ever answer: wait a whole period before trying again.
    engine::Log::Warning("[GameAds] No ads manager: the ad is skipped");
    InterAdSpaceTimeAutoCounter = 0;
    return;
  }
  isShowingInter_ = true;
  interShowStartRealtime_ = static_cast<float>(GetEngine().GetClock().RealTimeSinceStartup());
  const unsigned request = ++interRequest_;
  engine::MainThreadDispatcher* dispatcher = &GetEngine().Dispatcher();
  // The dispatcher is captured by itself because the answer may arrive after this component has
  // gone, when GetEngine() could not be called.
  ads->ShowAd(AD_TYPE::OPEN_AD_NATIVE, [this, alive = alive_, dispatcher, request](bool) {
    dispatcher->Post([this, alive, request] {
      // alive is tested first, since interRequest_ is a member. If request 1 timed out and request
      // 2 is waiting, a late answer to 1 is ignored.
      if (!*alive || request != interRequest_) return;
      isShowingInter_ = false;
      InterAdSpaceTimeAutoCounter = 0;
    });
  });
}

void GameAds::OnIngameToHome() {
  engine::Log::Info("[Rate] Home pressed, ingameTime={:.1f}s pending={}", rateIngameTimer_,
                    Bool(IsRatePending()));
  // At or past the limit UpdateRate has already asked; leaving after 12 of 20 seconds asks here.
  if (rateIngameTimer_ < rateAfterIngameSeconds) TryShowRate();
}

bool GameAds::TryShowRate() {
  if (!IsRatePending()) return false;
  // Asked once: a wait for the screen to clear counts as the asking, and holds the periodic
  // ads back as the prompt itself does.
  rateShown_ = true;
  isRating_ = true;
  if (LayerUp())
    StartCoroutine(RequestReviewWhenClear());
  else
    RequestReview();
  return true;
}

bool GameAds::LayerUp() const {
  const auto* events = GetEngine().GetService<engine::EventSystem>();
  return events && events->Layers().Covered();
}

engine::Task GameAds::RequestReviewWhenClear() {
  while (LayerUp()) co_await engine::NextFrame{};
  RequestReview();
}

void GameAds::RequestReview() {
  engine::Log::Info("[Rate] RequestReview");
  if (TorvinAdsManager* ads = Ads()) ads->SetStopTrackingPaused();
  engine::MainThreadDispatcher* dispatcher = &GetEngine().Dispatcher();
  // The service calls back even when its task is destroyed half way, hence the alive test before
  // isRating_ is touched.
  InAppReviewService::RequestReview(this, [this, alive = alive_, dispatcher] {
    dispatcher->Post([this, alive] {
      if (!*alive) return;
      isRating_ = false;
      // Returning from the store's dialog must not count as a return to the app.
      if (TorvinAdsManager* ads = Ads()) ads->SetStopTrackingPaused();
    });
  });
}

// A missing object skips just its own step; the others still run.
void GameAds::OnCompleteAdFirst() {
  auto* first = Object().GetComponent<TorvinAdsFirst>();
  if (!first) first = GetScene().FindObjectOfType<TorvinAdsFirst>(true);
  if (first) first->StopAllCoroutines();
  if (Manager* manager = GameManagerOfApp()) manager->CompleteOpenAd();
  if (TorvinAdsManager* ads = Ads()) ads->OnLoadingSceneLoaded();
}
