/*
 * Checks when the ads manager shows, hides and brings back banners: around start-up, across the
 * two banner families, around full-screen ads and in creative mode. A test builds a
 * ManagerFixture, sets a unit's loaded or loadFrames, calls the manager and reads the unit's
 * state. The manager remembers whether the game wants a banner; hiding through the game clears
 * that wish, while hiding for a full-screen ad keeps it, so the banner can return.
 */
#include <gtest/gtest.h>

#include "ads_manager_fixture.h"

namespace TVKit::Ads::testing {
namespace {

// One key of each banner family plus an interstitial to interrupt them. Start-up is left to the
// test; those that need a running manager set initialize to true.
ManagerOptions BannerSetup() {
  ManagerOptions o;
  o.configs = {Config(AD_TYPE::BANNER_NATIVE), Config(AD_TYPE::BANNER_COLLAPSE_NATIVE),
               Config(AD_TYPE::INTER_FORCE_NATIVE)};
  o.initialize = false;
  return o;
}

TEST(AdsManagerBanners, BannerRequestedBeforeStartUpIsReplayedAfterIt) {
  ManagerFixture f(BannerSetup());
  // Without consent Initialize does not complete, which leaves the manager in the state where a
  // banner request has to wait.
  f.consent->allow = false;
  f.Initialize();
  ASSERT_FALSE(f.manager->Initialized());
  auto& banner = f.banners[AD_TYPE::BANNER_NATIVE];
  banner->loaded = true;  // already loaded: the replay shows it at once

  // Kept as pending instead of being refused, since the manager is not ready to show anything yet.
  f.manager->ShowBanner(AD_TYPE::BANNER_NATIVE);
  EXPECT_TRUE(f.manager->HasPendingBannerShow());
  EXPECT_FALSE(banner->IsShowed());

  f.consent->allow = true;
  f.consent->dismissed.Invoke();  // the consent flow ends again, now allowing ads
  ASSERT_TRUE(f.RunUntil([&] { return f.manager->Initialized(); }, 2));
  EXPECT_FALSE(f.manager->HasPendingBannerShow());
  EXPECT_FALSE(banner->IsShowed()) << "replayed through the dispatcher, in a later frame";
  f.runner.Frames(2);
  EXPECT_TRUE(banner->Visible());
}

TEST(AdsManagerBanners, BannerRequestIsNotReplayedAfterHideBanner) {
  ManagerFixture f(BannerSetup());
  f.consent->allow = false;
  f.Initialize();
  auto& banner = f.banners[AD_TYPE::BANNER_NATIVE];
  banner->loaded = true;
  f.manager->ShowBanner(AD_TYPE::BANNER_NATIVE);
  // Drops both the pending request and the wish for a banner, so start-up finds nothing to replay.
  f.manager->HideBanner(AD_TYPE::BANNER_NATIVE);
  EXPECT_FALSE(f.manager->HasPendingBannerShow());
  EXPECT_FALSE(f.manager->EnableBanner());

  f.consent->allow = true;
  f.consent->dismissed.Invoke();
  ASSERT_TRUE(f.RunUntil([&] { return f.manager->Initialized(); }, 2));
  // Far longer than the two frames in which a replay would appear.
  f.Run(1);
  EXPECT_FALSE(banner->IsShowed());
  // Also catches a banner that was shown and hidden again in between.
  EXPECT_EQ(banner->shows, 0);
}

// A key asked for through the wrong family's method, with the warning expected for it.
struct FamilyRow {
  const char* name;
  bool collapse;  // asked through ShowBannerCollapse
  AD_TYPE key;
  const char* warning;
};

class AdsManagerBannerFamilies : public ::testing::TestWithParam<FamilyRow> {};

TEST_P(AdsManagerBannerFamilies, RefuseKeysOfTheOtherFamily) {
  const FamilyRow& row = GetParam();
  ManagerOptions o = BannerSetup();
  o.initialize = true;
  ManagerFixture f(o);
  // All are loaded, so a request that slipped through would show at once and be counted.
  for (auto& [key, b] : f.banners) b->loaded = true;
  bool called = false;
  if (row.collapse)
    f.manager->ShowBannerCollapse(row.key, [&] { called = true; });
  else
    f.manager->ShowBanner(row.key);
  EXPECT_EQ(f.log.Count(engine::LogLevel::Warning, row.warning), 1);
  EXPECT_FALSE(f.manager->EnableBanner());
  for (auto& [key, b] : f.banners) EXPECT_EQ(b->shows, 0) << Main::ToString(key);
  // A refused request drops its callback without calling it.
  EXPECT_FALSE(called);
}

// Both directions are covered, and an interstitial key as well. A collapsible key is refused by
// ShowBanner even though its name begins with BANNER.
INSTANTIATE_TEST_SUITE_P(
    Table, AdsManagerBannerFamilies,
    ::testing::Values(FamilyRow{"collapse_key_as_banner", false, AD_TYPE::BANNER_COLLAPSE_NATIVE,
                                "[TorvinAdsManager] ShowBanner chỉ dùng cho "
                                "BANNER/BANNER_2/BANNER_NATIVE/BANNER_NATIVE_2, không hỗ trợ "
                                "BANNER_COLLAPSE_NATIVE"},
                      FamilyRow{"interstitial_key_as_banner", false, AD_TYPE::INTER_FORCE_NATIVE,
                                "[TorvinAdsManager] ShowBanner chỉ dùng cho "
                                "BANNER/BANNER_2/BANNER_NATIVE/BANNER_NATIVE_2, không hỗ trợ "
                                "INTER_FORCE_NATIVE"},
                      FamilyRow{
                          "banner_key_as_collapse", true, AD_TYPE::BANNER_NATIVE,
                          "[TorvinAdsManager] ShowBannerCollapse chỉ dùng cho "
                          "BANNER_COLLAPSE/BANNER_COLLAPSE_NATIVE*, không hỗ trợ BANNER_NATIVE"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdsManagerBanners, BannerThatLoadsAfterShowBannerStaysHiddenUntilTheNextShowBanner) {
  ManagerOptions o = BannerSetup();
  o.initialize = true;
  ManagerFixture f(o);
  auto& banner = f.banners[AD_TYPE::BANNER_NATIVE];
  // Not ready at the request, so ShowBanner starts a load instead of showing.
  banner->loadFrames = 5;
  f.manager->ShowBanner(AD_TYPE::BANNER_NATIVE);
  EXPECT_EQ(banner->loads, 1);
  // Ample time for a load of five frames.
  f.Run(0.5);
  ASSERT_TRUE(banner->IsReady());
  EXPECT_FALSE(banner->IsShowed()) << "nothing had hidden it for a full-screen ad";
  // The second request finds the unit ready and shows it without loading again, hence the single
  // load below.
  f.manager->ShowBanner(AD_TYPE::BANNER_NATIVE);
  EXPECT_TRUE(banner->Visible());
  EXPECT_EQ(banner->loads, 1);
}

TEST(AdsManagerBanners, RepeatedShowBannerKeepsOneLoadHandler) {
  ManagerOptions o = BannerSetup();
  o.initialize = true;
  ManagerFixture f(o);
  auto& banner = f.banners[AD_TYPE::BANNER_NATIVE];
  banner->loadFrames = 5;
  f.manager->ShowBanner(AD_TYPE::BANNER_NATIVE);
  f.manager->ShowBanner(AD_TYPE::BANNER_NATIVE);
  f.manager->ShowBanner(AD_TYPE::BANNER_NATIVE);
  // Drops what the three requests logged themselves, so that only the load's own handler is
  // counted. One handler per request would log three lines.
  f.log.Clear();
  f.Run(0.5);
  EXPECT_EQ(f.log.Count("ShowBannerCheckEnable Done"), 1);
}

TEST(AdsManagerBanners, CollapsibleBannerCallbackRunsWhenItIsHiddenByTheGame) {
  ManagerOptions o = BannerSetup();
  o.initialize = true;
  ManagerFixture f(o);
  auto& collapse = f.banners[AD_TYPE::BANNER_COLLAPSE_NATIVE];
  collapse->loadFrames = 2;
  int called = 0;
  // Finds the unit not ready, so this callback is kept for when the banner is hidden.
  f.manager->ShowBannerCollapse(AD_TYPE::BANNER_COLLAPSE_NATIVE, [&] { ++called; });
  f.Run(0.2);
  // The unit is ready now and is shown, but this callback does not replace the kept one; the 100
  // would give it away in the count.
  f.manager->ShowBannerCollapse(AD_TYPE::BANNER_COLLAPSE_NATIVE, [&] { called += 100; });
  ASSERT_TRUE(collapse->Visible());

  // A full-screen ad hides it without the callback.
  f.LoadNow(AD_TYPE::INTER_FORCE_NATIVE);
  // Hides the banner for the ad but keeps the wish and the callback, so called stays 0 and the
  // banner returns after Finish.
  f.manager->ShowAd(AD_TYPE::INTER_FORCE_NATIVE, nullptr);
  EXPECT_FALSE(collapse->IsShowed());
  EXPECT_EQ(called, 0);
  ASSERT_TRUE(f.RunUntil([&] { return f.inters[AD_TYPE::INTER_FORCE_NATIVE]->showing; }, 5));
  f.inters[AD_TYPE::INTER_FORCE_NATIVE]->Finish(true);
  EXPECT_TRUE(collapse->Visible());

  // Closed by the player: the callback of the request that found it not ready, once.
  collapse->Hide();
  EXPECT_EQ(called, 1);
  // Closing the banner also ends the wish, so no later ad brings it back.
  EXPECT_FALSE(f.manager->EnableBanner());
}

TEST(AdsManagerBanners, HideAllBannerHidesBothFamiliesAndStopsWantingABanner) {
  ManagerOptions o = BannerSetup();
  o.initialize = true;
  ManagerFixture f(o);
  for (auto& [key, b] : f.banners) b->loaded = true;
  f.manager->ShowBanner(AD_TYPE::BANNER_NATIVE);
  f.manager->ShowBannerCollapse(AD_TYPE::BANNER_COLLAPSE_NATIVE, nullptr);
  ASSERT_TRUE(f.banners[AD_TYPE::BANNER_NATIVE]->Visible());
  ASSERT_TRUE(f.banners[AD_TYPE::BANNER_COLLAPSE_NATIVE]->Visible());
  // Unlike the hide for a full-screen ad, this clears the wish, which the interstitial below
  // proves by ending without a banner.
  f.manager->HideAllBanner();
  for (auto& [key, b] : f.banners) EXPECT_FALSE(b->IsShowed()) << Main::ToString(key);
  // No banner comes back after a full-screen ad.
  f.LoadNow(AD_TYPE::INTER_FORCE_NATIVE);
  f.manager->ShowAd(AD_TYPE::INTER_FORCE_NATIVE, nullptr);
  ASSERT_TRUE(f.RunUntil([&] { return f.inters[AD_TYPE::INTER_FORCE_NATIVE]->showing; }, 5));
  f.inters[AD_TYPE::INTER_FORCE_NATIVE]->Finish(true);
  for (auto& [key, b] : f.banners) EXPECT_FALSE(b->IsShowed()) << Main::ToString(key);
}

TEST(AdsManagerBanners, SetBannerNativeThemeReachesTheBannerUnit) {
  ManagerOptions o = BannerSetup();
  o.initialize = true;
  ManagerFixture f(o);
  f.manager->SetBannerNativeTheme(AD_TYPE::BANNER_NATIVE, "horror");
  EXPECT_EQ(f.banners[AD_TYPE::BANNER_NATIVE]->theme, "horror");
}

TEST(AdsManagerBanners, CreativeModeAnswersTrueAtOnceAndNeverShowsABanner) {
  ManagerOptions o = BannerSetup();
  o.initialize = true;
  o.creative = true;
  ManagerFixture f(o);
  for (auto& [key, b] : f.banners) b->loaded = true;
  // The answers come inside the calls: no frame runs before they are read, nothing is frozen and
  // no ad counts as busy.
  Answers a, b, c;
  f.manager->ShowAd(AD_TYPE::INTER_FORCE_NATIVE, a.Callback());
  f.manager->ShowAdUntilLoaded(AD_TYPE::INTER_FORCE_NATIVE, true, b.Callback());
  f.manager->ShowAd(AD_TYPE::REWARD_ITEM, c.Callback());  // not even configured
  EXPECT_EQ(a.values, std::vector<bool>{true});
  EXPECT_EQ(b.values, std::vector<bool>{true});
  EXPECT_EQ(c.values, std::vector<bool>{true});
  EXPECT_FALSE(f.manager->IsAdBusy());
  EXPECT_FALSE(f.Frozen());

  // A banner the game hid for an ad is never brought back.
  f.manager->ShowBanner(AD_TYPE::BANNER_NATIVE);
  auto& banner = f.banners[AD_TYPE::BANNER_NATIVE];
  ASSERT_TRUE(banner->Visible());
  // Hides the banner but leaves the wish in place, so outside creative mode the next call could
  // bring it back.
  f.manager->HideBannerNoneSetEnable();
  f.log.Clear();
  f.manager->ShowBannerCheckEnable();
  f.Run(1);
  EXPECT_FALSE(banner->IsShowed());
  EXPECT_EQ(f.log.Count("ShowBannerCheckEnable Done"), 0);
  // The ads were answered with true without being shown.
  EXPECT_EQ(f.inters[AD_TYPE::INTER_FORCE_NATIVE]->shows, 0);
}

TEST(AdsManagerBanners, ScreenRectangleOfNoElementIsAFullWidthStripAHundredPixelsHigh) {
  ManagerOptions o = BannerSetup();
  ManagerFixture f(o);
  const engine::Rect r = Main::TorvinAdsManager::ScreenRect(nullptr);
  // The strip starts at 1080 - 100 = 980 and so ends exactly at the screen height of 1080.
  EXPECT_EQ(r, (engine::Rect{0, 1080 - 100, 1920, 100}));
}

}  // namespace
}  // namespace TVKit::Ads::testing
