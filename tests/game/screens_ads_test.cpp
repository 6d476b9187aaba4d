/*
 * Checks that an ad request is still answered, with false, when there is no ads manager.
 */
#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"
#include "game/screens/torvin_screen_ads.h"

namespace {

TEST(TorvinScreenAds, WithoutTheAdsManagerAnAdAnswersFalseAtOnce) {
  engine::HeadlessRunner runner;
  engine::LogCapture capture;
  TorvinScreenAds ads;
  int answers = 0;
  bool shown = true;
  // No frame runs afterwards, so the answer must come inside the call; shown starts true to prove
  // it was set.
  ads.ShowAd("a test", [&](bool ok) {
    ++answers;
    shown = ok;
  });
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(shown);
  EXPECT_TRUE(capture.Contains("[TorvinScreenAds] no ads manager"));
  ads.HideBanner();  // nothing to hide, and no crash
  ads.ShowBanner();
}

}  // namespace
