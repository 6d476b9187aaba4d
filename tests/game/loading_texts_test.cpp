/*
 * Checks two timed labels of the ad screens by stepping a headless engine and reading the text: a
 * loading line that cycles its dots, and a countdown that holds back a close button.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/headless_runner.h"
#include "game/screens/loading_ads_text.h"
#include "game/screens/native_support.h"

namespace {

TEST(LoadingAdsText, CyclesDotsInRealTimeAndRestartsOnActivation) {
  engine::HeadlessRunner runner;
  runner.GetEngine().GetClock().SetTimeScale(0);  // a frozen game still shows progress
  auto& obj = runner.GetScene().CreateObject("Panel");
  // Kept inactive until the label is assigned, so that the first activation already has a text to
  // write to.
  obj.SetActive(false);
  auto& label = obj.AddComponent<engine::Text>();
  obj.AddComponent<LoadingAdsText>().label = &label;
  obj.SetActive(true);
  std::vector<std::string> seen{label.text};
  // Four steps of 0.4 s go through one, two and three dots and back to none.
  for (int i = 0; i < 4; ++i) {
    runner.RunSeconds(0.4);
    seen.push_back(label.text);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Loading Ads", "Loading Ads.", "Loading Ads..",
                                            "Loading Ads...", "Loading Ads"}));
  // Moves on to one dot first; otherwise the restart would look the same as the text already
  // shown.
  runner.RunSeconds(0.4);
  obj.SetActive(false);
  obj.SetActive(true);
  EXPECT_EQ(label.text, "Loading Ads");
}

TEST(NativeSupport, WithholdsTheCloseButtonForFiveSeconds) {
  engine::HeadlessRunner runner;
  auto& panel = runner.GetScene().CreateObject("Panel");
  panel.SetActive(false);
  auto& close = runner.GetScene().CreateObject("Close", &panel);
  auto& label = runner.GetScene().CreateObject("Count", &panel).AddComponent<engine::Text>();
  auto& support = panel.AddComponent<NativeSupport>();
  support.btnClose = &close;
  support.numberOfText = &label;
  panel.SetActive(true);
  EXPECT_EQ(label.text, "Skip ad in 3");
  EXPECT_FALSE(close.ActiveSelf());
  runner.Frames(1);
  EXPECT_EQ(label.text, "Skip ad in 4");
  // Just under 2 of the 5 seconds are left, which reads as 1; the next 2 s pass the end.
  runner.RunSeconds(3.0);
  EXPECT_EQ(label.text, "Skip ad in 1");
  EXPECT_FALSE(close.ActiveSelf());
  runner.RunSeconds(2.0);
  EXPECT_TRUE(close.ActiveSelf());
  EXPECT_FALSE(label.Object().ActiveSelf());
}

}  // namespace
