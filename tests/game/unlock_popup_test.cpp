/*
 * Drives the unlock popup with ads that are answered only when the test says so, which makes the
 * gap between an ad's callback and the popup's next frame visible. The callback stores the new
 * count in the player data at once and otherwise only sets fields; the text, the countdown and the
 * closing follow in the popup's next frame. A failed ad leaves all of this as it was. The player
 * data is static, so the fixture creates it with a chosen count and drops it at the end.
 */
#include "game/popups/unlock_ui_canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/storage/runtime_storage_data.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/ui/text.h"
#include "game/popups/unlock_once_ui_canvas.h"

namespace {

// Keeps every ad request until the test answers it.
struct HeldAds : ScreenAds {
  // Callbacks in the order of the requests; Answer takes the oldest and needs at least one to be
  // waiting.
  std::vector<std::function<void(bool)>> pending;
  void ShowAd(std::string /*purpose*/, std::function<void(bool)> onComplete) override {
    pending.push_back(std::move(onComplete));
  }
  void ShowBanner() override {}
  void HideBanner() override {}
  void Answer(bool completed) {
    // Moved out and erased before it is called, so a callback that requests another ad can add to
    // the list without disturbing this one.
    auto cb = std::move(pending.front());
    pending.erase(pending.begin());
    cb(completed);
  }
};

struct UnlockPopup {
  explicit UnlockPopup(int numberOfAd) {
    engine::Log::SetConsoleEnabled(false);
    runner.GetEngine().AddService<engine::Device>();
    RuntimeStorageData::Player = std::make_unique<PlayerSerializable>();
    RuntimeStorageData::Player->NumberOfAd = numberOfAd;
    auto& scene = runner.GetScene();
    auto& root = scene.CreateObject("UnlockPopup");
    // Inactive while the fields are wired; the popup appears only when a test calls Show.
    root.SetActive(false);
    popup = &root.AddComponent<UnlockUICanvas>();
    popup->popup = Popup::Unlock;
    popup->ads = &ads;
    progress = &scene.CreateObject("TMP_NumberOfAds", &root).AddComponent<engine::Text>();
    popup->TMP_NumberOfAds = progress;
    countdownNode = &scene.CreateObject("CDObject", &root);
    countdownNode->SetActive(false);
    countdown = &scene.CreateObject("TMP_Countdown", countdownNode).AddComponent<engine::Text>();
    popup->TMP_Countdown = countdown;
    popup->CDObject = countdownNode;
  }
  ~UnlockPopup() { RuntimeStorageData::Player.reset(); }

  engine::HeadlessRunner runner;
  HeldAds ads;
  UnlockUICanvas* popup = nullptr;
  engine::Text* progress = nullptr;
  engine::SceneObject* countdownNode = nullptr;
  engine::Text* countdown = nullptr;
};

TEST(UnlockPopup, OneCompletedAdShowsProgressNextFrameAndCountsDownFourSeconds) {
  UnlockPopup u(0);
  u.popup->Show(Popup::Unlock);
  EXPECT_EQ(u.progress->text, "0 / 3");
  u.popup->ShowAd();
  ASSERT_EQ(u.ads.pending.size(), 1u);
  u.ads.Answer(true);
  EXPECT_EQ(u.progress->text, "0 / 3") << "the callback only sets fields";
  EXPECT_FALSE(u.countdownNode->ActiveSelf());
  EXPECT_EQ(RuntimeStorageData::Player->NumberOfAd, 1) << "stored at once";

  u.runner.Frames(1);
  EXPECT_EQ(u.progress->text, "1 / 3");
  EXPECT_TRUE(u.countdownNode->ActiveSelf());
  std::vector<std::string> shown{u.countdown->text};
  while (u.countdownNode->ActiveSelf() && shown.size() < 1000) {
    u.runner.Frames(1);
    // Only changes of the text are kept, so the list does not depend on how many frames a second
    // takes: four seconds give 3, 2, 1, 0.
    if (shown.back() != u.countdown->text) shown.push_back(u.countdown->text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0"}));
  EXPECT_FALSE(u.countdownNode->ActiveSelf()) << "hidden after 4 s";
  EXPECT_TRUE(u.popup->Object().ActiveSelf()) << "the popup stays open";
  EXPECT_TRUE(u.popup->IsActive);
}

TEST(UnlockPopup, TheThirdAdResetsTheProgressAndCloses) {
  UnlockPopup u(2);
  u.popup->Show(Popup::Unlock);
  EXPECT_EQ(u.progress->text, "2 / 3");
  u.popup->ShowAd();
  u.ads.Answer(true);
  // The third completed ad takes the stored count from 2 straight to 0 and raises this flag; the
  // next frame clears the flag and closes the popup.
  EXPECT_TRUE(u.popup->UnlockAll);
  EXPECT_EQ(RuntimeStorageData::Player->NumberOfAd, 0);
  u.runner.Frames(1);
  EXPECT_FALSE(u.popup->UnlockAll);
  EXPECT_FALSE(u.popup->IsActive) << "closed";
  EXPECT_EQ(u.progress->text, "0 / 3") << "never shows 3 / 3";
}

TEST(UnlockPopup, AFailedAdChangesNothing) {
  UnlockPopup u(1);
  u.popup->Show(Popup::Unlock);
  u.popup->ShowAd();
  u.ads.Answer(false);
  u.runner.Frames(2);
  EXPECT_EQ(u.popup->NumberOfAds, 1);
  EXPECT_EQ(RuntimeStorageData::Player->NumberOfAd, 1);
  EXPECT_EQ(u.progress->text, "1 / 3");
  EXPECT_FALSE(u.countdownNode->ActiveSelf());
  EXPECT_FLOAT_EQ(u.popup->Countdown(), 0);
}

TEST(UnlockPopup, AnAnswerAfterTheCloseIsAppliedWhenItOpensAgain) {
  UnlockPopup u(0);
  u.popup->Show(Popup::Unlock);
  u.popup->ShowAd();
  u.popup->Hide();  // no animation: closed at once
  ASSERT_FALSE(u.popup->Object().ActiveSelf());
  u.ads.Answer(true);
  // The popup's object is inactive, so these ten frames do not reach it and the flag stays set.
  u.runner.Frames(10);
  EXPECT_TRUE(u.popup->LoadTMP) << "waits for the popup's next frame";
  EXPECT_EQ(RuntimeStorageData::Player->NumberOfAd, 1);
  u.popup->Show(Popup::Unlock);
  // Show itself writes the new count; clearing the flag and starting the countdown still take a
  // frame.
  EXPECT_EQ(u.progress->text, "1 / 3");
  u.runner.Frames(1);
  EXPECT_FALSE(u.popup->LoadTMP);
  EXPECT_TRUE(u.countdownNode->ActiveSelf());
}

}  // namespace
