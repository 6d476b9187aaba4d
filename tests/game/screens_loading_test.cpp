/*
 * Checks the overlay that hides a scene change: it takes the banner away, fades in, holds, runs
 * the caller's callback while covering the screen, and then disappears. The rig supplies the tween
 * service and a fake ads object whose list of calls shows the order of hiding and showing the
 * banner. Time moves only as the tests run frames, so each step can be checked between two runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/headless_runner.h"
#include "engine/time/clock.h"
#include "engine/tween/tween_manager.h"
#include "game/screens/game_loading_ui_canvas.h"

namespace {

struct RecordingAds : ScreenAds {
  std::vector<std::string> calls;
  void ShowAd(std::string /*purpose*/, std::function<void(bool)> onComplete) override {
    calls.push_back("ad");
    onComplete(true);
  }
  void ShowBanner() override { calls.push_back("show"); }
  void HideBanner() override { calls.push_back("hide"); }
};

struct OverlayRig {
  engine::HeadlessRunner runner;
  // Set up right after the runner it needs and before the overlay is created, since the fade runs
  // on tweens.
  engine::TweenManager& tweens =
      runner.GetEngine().AddService<engine::TweenManager>(runner.GetEngine());
  RecordingAds ads;
  GameLoadingUICanvas* overlay = nullptr;
  engine::SceneObject* content = nullptr;
  OverlayRig() {
    auto& root = runner.GetScene().CreateObject("GameLoadingUICanvas");
    overlay = &root.AddComponent<GameLoadingUICanvas>();
    overlay->_canvasGroup = &root.AddComponent<engine::AlphaGroup>();
    content = &runner.GetScene().CreateObject("Content", &root);
    content->SetActive(false);
    overlay->_content = content;
    overlay->ads = &ads;
  }
  double Now() { return runner.GetEngine().GetClock().Time(); }
};

TEST(GameLoadingUICanvas, CallbackComesAboutOnePointThreeSecondsLaterBehindTheOverlay) {
  OverlayRig rig;
  const double start = rig.Now();
  double calledAt = -1;
  bool coveredAtCall = false;
  std::vector<std::string> adsAtCall;
  // The state is copied inside the callback because the overlay is hidden right after it; looked
  // at later, it would seem never to have covered the change.
  rig.overlay->ShowLoading([&] {
    calledAt = rig.Now();
    coveredAtCall = rig.content->ActiveSelf() && rig.overlay->_canvasGroup->alpha == 1.0f;
    adsAtCall = rig.ads.calls;
  });
  EXPECT_EQ(rig.ads.calls, std::vector<std::string>{"hide"});
  EXPECT_FLOAT_EQ(rig.overlay->_canvasGroup->alpha, 0);
  EXPECT_FALSE(rig.content->ActiveSelf());  // shown from the queue, in a later frame
  rig.runner.Frames(1);
  EXPECT_TRUE(rig.content->ActiveSelf());
  rig.runner.RunSeconds(1.2);
  // calledAt is still -1 here, so the callback has not run after about 1.2 s; the next 0.2 s carry
  // time past 1.3 s.
  EXPECT_LT(calledAt, 0);
  EXPECT_EQ(rig.ads.calls.size(), 1u);  // the banner stays hidden meanwhile
  rig.runner.RunSeconds(0.2);
  ASSERT_GT(calledAt, 0);
  EXPECT_NEAR(calledAt - start, 1.3, 0.06);
  EXPECT_TRUE(coveredAtCall);
  EXPECT_EQ(adsAtCall, (std::vector<std::string>{"hide", "show"}));
  EXPECT_FALSE(rig.content->ActiveSelf());  // gone right after the change
  EXPECT_FLOAT_EQ(rig.overlay->_canvasGroup->alpha, 1);
}

TEST(GameLoadingUICanvas, WithoutCallbackAndTwiceOverlapping) {
  OverlayRig rig;
  rig.overlay->ShowLoading(nullptr);
  rig.runner.RunSeconds(0.5);
  int second = 0;
  rig.overlay->ShowLoading([&] { ++second; });
  EXPECT_FLOAT_EQ(rig.overlay->_canvasGroup->alpha, 0);  // fades in again
  // The second request does not cancel the first. They end about 1.3 s after their own starts,
  // near 1.3 s and 1.8 s, so running to 2.5 s covers both, and each brings its own hide and show.
  rig.runner.RunSeconds(2);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(rig.ads.calls, (std::vector<std::string>{"hide", "hide", "show", "show"}));
  EXPECT_FALSE(rig.content->ActiveSelf());
}

TEST(GameLoadingUICanvas, HoldRunsInRealTimeWhileTheGameIsFrozen) {
  OverlayRig rig;
  bool called = false;
  rig.overlay->ShowLoading([&] { called = true; });
  rig.runner.RunSeconds(0.3);  // the 0.1 s fade is game time
  // Frozen only after the fade has finished, because a fade in game time would never end at scale
  // 0. In total 1.5 s of real time pass, more than the 1.3 s needed.
  rig.runner.GetEngine().GetClock().SetTimeScale(0);
  rig.runner.RunSeconds(1.2);
  EXPECT_TRUE(called);
}

}  // namespace
