// The app-open ad on the desktop game: the whole game in the desktop window (SDL's dummy video
// driver, so no display is needed), the window's own focus and minimise events standing for the
// player leaving and coming back. An ad comes 0.2 s after a return from the background (a
// window switch away and back is none); a return during the start-up loading phase, or right
// after a full-screen ad closed, brings none. The first ad of the launch shows over the
// loading screen. Logs and a picture of that first ad are kept
// under test-artifacts/app_open_*.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "adkit/main/ad_loading_gate.h"
#include "adkit/main/torvin_ads_manager.h"
#include "engine/render/render_service.h"
#include "game/screens/home_ui_canvas.h"
#include "game/screens/loading_canvas.h"
#include "game/services/game_ads.h"
#include "nativeads/native_overlay_view.h"
#include "sdk/adnetwork/ad_network_view.h"
#include "sdk/review/in_app_review.h"
#include "session_rig.h"

namespace {

using session_rig::SessionRig;
constexpr const char* kTryLine = "[ShowAppOpen] TryShowAppOpenOnForeground Done";

// What the window system sends when the player switches away or back.
void PushWindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  SDL_PushEvent(&e);
}

// How the player leaves the window: switching to another window takes only the focus;
// minimising also pauses the game, and restoring brings both notifications in one frame.
enum class Away { OtherWindow, Minimised };

void LeaveWindow(Away how = Away::Minimised) {
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  if (how == Away::Minimised) PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
}

void ReturnToWindow(Away how = Away::Minimised) {
  if (how == Away::Minimised) PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
}

struct AppOpenOnReturn : ::testing::Test {
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    rig = std::make_unique<SessionRig>("app_open_" + name, session_rig::Target::DummyWindow);
    ASSERT_TRUE(rig->hasWindow) << "no dummy window";
    ads = rig->world->ads;
    manager = rig->world->manager;
  }
  void TearDown() override {
    if (rig) rig->player->Stop();
    rig.reset();
  }

  // Runs the launch to the home screen, a player closing every ad as it comes.
  void Launch() {
    rig->engine.StartStaticTask(rig->player->CloseAdsUntilStopped());
    bool loaded = false;
    while (!loaded && rig->Now() < 60) {
      rig->Frame();
      loaded = !manager->IsLoading;
    }
    ASSERT_TRUE(loaded) << "the loading phase never ended";
    rig->RunSeconds(2.5);
  }
  // Frames until nothing ad-related is on screen or underway and `quiet` seconds have passed
  // since the last ad went.
  void SettleAfterAds(double quiet) {
    for (int frame = 0; frame < 60 * 60; ++frame) {
      const bool underway = rig->player->AdOnScreen() || rig->world->gate->IsAdShowing();
      if (!underway && rig->SinceLastAdClosed() >= quiet) return;
      rig->Frame();
    }
    FAIL() << "the ads never settled";
  }

  engine::LogCapture log;
  std::unique_ptr<SessionRig> rig;
  TVKit::Ads::Main::TorvinAdsManager* ads = nullptr;
  Manager* manager = nullptr;
};

TEST_F(AppOpenOnReturn, TheFirstAdOfTheLaunchShowsOverTheLoadingScreen) {
  rig->engine.StartStaticTask(rig->player->CloseAdsUntilStopped());
  const engine::SceneObject& loadingScreen = rig->world->screens.loadingCanvas->Object();
  bool adUp = false;
  while (!adUp && rig->Now() < 20) {
    rig->Frame();
    adUp = rig->player->AdOnScreen();
  }
  ASSERT_TRUE(adUp) << "no first ad within 20 s";
  EXPECT_TRUE(manager->IsLoading);
  EXPECT_TRUE(loadingScreen.ActiveInHierarchy());
  EXPECT_GT(rig->world->adNetworkView->ShownCount(), 0u) << "the first ad is the network's";
  auto* render = rig->engine.GetService<engine::RenderService>();
  ASSERT_NE(render, nullptr);
  EXPECT_TRUE(render->CaptureScreenshot((rig->dir / "first-ad-over-loading.png").string()));

  // The loading phase ends behind the ad; the ad stays until the player closes it.
  while (manager->IsLoading && rig->Now() < 40) rig->Frame();
  EXPECT_FALSE(manager->IsLoading);
  ASSERT_EQ(rig->ads.size(), 1u);
  EXPECT_TRUE(rig->ads.front().overLoading);
  EXPECT_EQ(log.Count("[Manager] Complete ad"), 1);
}

TEST_F(AppOpenOnReturn, AReturnBeforeTheFirstLoadingPhaseEndsBringsNoAd) {
  rig->engine.StartStaticTask(rig->player->CloseAdsUntilStopped());
  while (!ads->Initialized() && rig->Now() < 20) rig->Frame();
  ASSERT_TRUE(ads->Initialized());
  // The kit is up and idle; only the loading phase keeps a return from counting.
  ASSERT_TRUE(manager->IsLoading);
  ASSERT_FALSE(ads->StartCheckShowAppOpenAds());
  ASSERT_FALSE(ads->PendingShowAdOpen());
  LeaveWindow();
  rig->RunSeconds(1);
  ReturnToWindow();
  rig->Frame();
  EXPECT_FALSE(ads->IsWaitingToShowAppOpen());
  EXPECT_EQ(log.Count(kTryLine), 0);

  // The launch goes on as usual: its first ad only.
  while (manager->IsLoading && rig->Now() < 40) rig->Frame();
  rig->RunSeconds(3);
  EXPECT_EQ(log.Count(kTryLine), 0);
  EXPECT_EQ(rig->ads.size(), 1u);
  EXPECT_TRUE(ads->StartCheckShowAppOpenAds());
}

TEST_F(AppOpenOnReturn, SwitchingToAnotherWindowAndBackBringsNoAd) {
  Launch();
  SettleAfterAds(4.0);
  const size_t before = rig->ads.size();
  LeaveWindow(Away::OtherWindow);
  rig->RunSeconds(2);
  ReturnToWindow(Away::OtherWindow);
  rig->RunSeconds(3);
  EXPECT_FALSE(ads->PendingShowAdOpen());
  EXPECT_EQ(log.Count(kTryLine), 0) << "the game never left the foreground";
  EXPECT_EQ(rig->ads.size(), before);
}

TEST_F(AppOpenOnReturn, AReturnLongAfterTheLastAdClosedBringsAnAdAFifthOfASecondLater) {
  const Away how = Away::Minimised;
  Launch();
  SettleAfterAds(4.0);
  ASSERT_FALSE(ads->PendingShowAdOpen());
  const size_t before = rig->ads.size();
  LeaveWindow(how);
  rig->RunSeconds(2);
  EXPECT_EQ(log.Count(kTryLine), 0) << "leaving the game shows nothing";
  ReturnToWindow(how);
  rig->Frame();
  const double returned = rig->Now();
  // One request, also when the return brings two notifications.
  EXPECT_TRUE(ads->IsWaitingToShowAppOpen());
  EXPECT_EQ(log.Count(kTryLine), 1);

  // The request is made 0.2 s of game time after the return.
  while (!ads->PendingShowAdOpen() && rig->Now() < returned + 1) rig->Frame();
  ASSERT_TRUE(ads->PendingShowAdOpen()) << "no app-open request";
  const double requested = rig->Now();
  EXPECT_GE(requested - returned, 0.2 - 1e-6);
  EXPECT_LE(requested - returned, 0.2 + 2.0 / 60);
  EXPECT_FALSE(ads->IsWaitingToShowAppOpen());

  // The request goes the usual way: the gate, then a native full-screen ad the player closes.
  while (rig->ads.size() == before && rig->Now() < returned + 10) rig->Frame();
  ASSERT_EQ(rig->ads.size(), before + 1) << "no ad came after the return";
  EXPECT_FALSE(rig->ads.back().overLoading);
  bool native = false;
  for (size_t i = 0; i < VKit::Monetize::Ads::NativeOverlayView::kMaxOverlays; ++i)
    native = native || rig->world->nativeOverlayView->Panel(i).Shown();
  EXPECT_TRUE(native) << "the app-open key is a native overlay";
  SettleAfterAds(0.5);
  EXPECT_EQ(rig->ads.size(), before + 1);
  EXPECT_EQ(log.Count(kTryLine), 1);
}

TEST_F(AppOpenOnReturn, AReturnRightAfterAnAdClosedBringsNoAd) {
  Launch();
  SettleAfterAds(4.0);
  // The first theme brings its entry ad; its screen takes the focus from the game.
  HomeUICanvas* home = rig->world->screens.home;
  rig->engine.StartStaticTask(rig->player->TapNode(home->_btnModes.front()));
  const size_t before = rig->ads.size();
  while (rig->ads.size() == before && rig->Now() < 60) rig->Frame();
  ASSERT_EQ(rig->ads.size(), before + 1) << "no entry ad";
  LeaveWindow();
  while (rig->ads.back().goneAt < 0 && rig->Now() < 60) rig->Frame();
  ASSERT_GE(rig->ads.back().goneAt, 0) << "the entry ad never closed";
  rig->RunSeconds(0.5);
  ASSERT_TRUE(ads->PendingShowAdOpen()) << "the ad closed less than 3 s ago";
  ReturnToWindow();
  rig->Frame();
  EXPECT_FALSE(ads->IsWaitingToShowAppOpen());
  rig->RunSeconds(3);
  EXPECT_EQ(log.Count(kTryLine), 0);
  EXPECT_EQ(rig->ads.size(), before + 1);
}

TEST_F(AppOpenOnReturn, AReturnWhileTheRatingPromptIsOpenBringsNoAd) {
  sdk::review::InAppReview& review = *rig->world->review;
  review.Settings().answer = sdk::review::ReviewSettings::Answer::Wait;
  Launch();
  SettleAfterAds(1.0);
  // The first session asks for a rating after a while on the game screen.
  rig->engine.StartStaticTask(rig->player->TapNode(rig->world->screens.home->_btnModes.front()));
  while (!review.Dialog() && rig->Now() < 120) rig->Frame();
  ASSERT_TRUE(review.Dialog()) << "no rating prompt";
  ASSERT_TRUE(rig->world->gameAds->IsRating());
  rig->RunSeconds(1);
  ASSERT_GE(rig->SinceLastAdClosed(), 4.0);
  ASSERT_FALSE(ads->PendingShowAdOpen());
  const size_t before = rig->ads.size();

  LeaveWindow();
  rig->RunSeconds(1);
  ReturnToWindow();
  rig->Frame();
  EXPECT_FALSE(ads->IsWaitingToShowAppOpen());
  rig->RunSeconds(1);
  EXPECT_EQ(log.Count(kTryLine), 0);
  EXPECT_EQ(rig->ads.size(), before);

  // Once the player has answered, returns count again after the prompt's 3 s.
  ASSERT_TRUE(review.PressDialogButton(sdk::review::ReviewDialogButton::Star5));
  while (rig->world->gameAds->IsRating() && rig->Now() < 200) rig->Frame();
  ASSERT_FALSE(rig->world->gameAds->IsRating());
  rig->RunSeconds(3.1);
  LeaveWindow();
  rig->RunSeconds(1);
  ReturnToWindow();
  rig->Frame();
  EXPECT_EQ(log.Count(kTryLine), 1);
  EXPECT_TRUE(ads->IsWaitingToShowAppOpen());
}

}  // namespace
