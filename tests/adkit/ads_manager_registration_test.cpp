/*
 * Checks which unit object the ads manager builds for each configured record, and how start-up,
 * consent, preloading and showing act on those units. A test fills ManagerOptions, lets
 * ManagerFixture build the manager, then fetches a unit by key and identifies it with
 * dynamic_cast, first the outer wrapper and then the unit inside it. Tests that set scripted to
 * false work on the real unit classes, while the others read counters from the doubles in
 * f.inters. Tests that must set something on the manager or the consent double before start-up
 * turn initialize off and start it themselves.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "adkit/admob/google_ads_app_open.h"
#include "adkit/admob/google_ads_banner.h"
#include "adkit/admob/google_ads_interstitial.h"
#include "adkit/admob/google_ads_rewarded_video.h"
#include "adkit/main/torvin_ads_native_units.h"
#include "adkit/torvin/torvin_ads_rewarded.h"
#include "adkit/vnative/v_native_ads_banner.h"
#include "adkit/vnative/v_native_ads_interstitial.h"
#include "ads_manager_fixture.h"

namespace TVKit::Ads::testing {
namespace {

using Torvin::TorvinAdsBanner;
using Torvin::TorvinAdsInterstitial;
using Torvin::TorvinAdsRewarded;

// The shape expected from the manager. The first three are wrappers whose Inner() must be checked
// too; BareAppOpen has no wrapper, so the cast is made on the unit itself.
enum class Built { InterWrap, RewardWrap, BannerWrap, BareAppOpen };

struct UnitRow {
  AD_TYPE key;
  Built wrapper;
  // Chooses between the VNative and the AdMob inner class for interstitial and banner wrappers.
  // The reward and app-open cases don't read it, and their rows pass false.
  bool nativeInner;
};

class AdsManagerRegistration : public ::testing::TestWithParam<UnitRow> {};

TEST_P(AdsManagerRegistration, BuildsTheUnitOfTheKeysFamily) {
  const UnitRow& row = GetParam();
  ManagerOptions o;
  o.configs = {Config(row.key)};
  // The casts below look for the real inner classes, so the scripted doubles have to be off.
  o.scripted = false;
  ManagerFixture f(o);
  auto unit = f.manager->Unit(row.key);
  ASSERT_NE(unit, nullptr);
  switch (row.wrapper) {
    case Built::InterWrap: {
      auto* w = dynamic_cast<TorvinAdsInterstitial*>(unit.get());
      // Must be an ASSERT: w->Inner() below would dereference a null pointer if the wrapper were
      // of another kind.
      ASSERT_NE(w, nullptr);
      if (row.nativeInner)
        EXPECT_NE(dynamic_cast<VNative::VNativeAdsInterstitial*>(w->Inner().get()), nullptr);
      else
        EXPECT_NE(dynamic_cast<AdMob::GoogleAdsInterstitial*>(w->Inner().get()), nullptr);
      break;
    }
    case Built::RewardWrap: {
      auto* w = dynamic_cast<TorvinAdsRewarded*>(unit.get());
      ASSERT_NE(w, nullptr);
      EXPECT_NE(dynamic_cast<AdMob::GoogleAdsRewardedVideo*>(w->Inner().get()), nullptr);
      break;
    }
    case Built::BannerWrap: {
      auto* w = dynamic_cast<TorvinAdsBanner*>(unit.get());
      ASSERT_NE(w, nullptr);
      if (row.nativeInner)
        EXPECT_NE(dynamic_cast<VNative::VNativeAdsBanner*>(w->Inner().get()), nullptr);
      else
        EXPECT_NE(dynamic_cast<AdMob::GoogleAdsBanner*>(w->Inner().get()), nullptr);
      break;
    }
    case Built::BareAppOpen:
      // No Inner() step here. The key maps straight to the AdMob unit, so a wrapper added around
      // it would fail this cast.
      EXPECT_NE(dynamic_cast<AdMob::GoogleAdsAppOpen*>(unit.get()), nullptr);
      break;
  }
}

// The key's name doesn't settle the wrapper, which is why the table spells it out:
// REWARD_ITEM_NATIVE and OPEN_AD_FIRST expect an interstitial wrapper, while REWARD_ITEM expects
// the reward wrapper and OPEN_AD no wrapper at all. Key names become test names, so ToString has
// to give distinct text made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, AdsManagerRegistration,
    ::testing::Values(UnitRow{AD_TYPE::INTER_FORCE, Built::InterWrap, false},
                      UnitRow{AD_TYPE::INTER_OPEN_3, Built::InterWrap, false},
                      UnitRow{AD_TYPE::OPEN_AD_FIRST, Built::InterWrap, false},
                      UnitRow{AD_TYPE::INTER_FORCE_NATIVE, Built::InterWrap, true},
                      UnitRow{AD_TYPE::REWARD_ITEM_NATIVE, Built::InterWrap, true},
                      UnitRow{AD_TYPE::OPEN_AD_NATIVE, Built::InterWrap, true},
                      UnitRow{AD_TYPE::OPEN_AD_FIRST_NATIVE_2, Built::InterWrap, true},
                      UnitRow{AD_TYPE::REWARD_ITEM, Built::RewardWrap, false},
                      UnitRow{AD_TYPE::OPEN_AD, Built::BareAppOpen, false},
                      UnitRow{AD_TYPE::OPEN_AD_2, Built::BareAppOpen, false},
                      UnitRow{AD_TYPE::BANNER, Built::BannerWrap, false},
                      UnitRow{AD_TYPE::BANNER_COLLAPSE, Built::BannerWrap, false},
                      UnitRow{AD_TYPE::BANNER_NATIVE_2, Built::BannerWrap, true},
                      UnitRow{AD_TYPE::BANNER_COLLAPSE_NATIVE_3, Built::BannerWrap, true}),
    [](const auto& info) { return std::string(Main::ToString(info.param.key)); });

// Compares three interstitials: a native one marked for preloading, a native one with neither
// preloading nor retry, and a network one marked for preloading. The last is the control, showing
// that the preload mark alone doesn't switch on reload_after_show.
TEST(AdsManagerRegistrationPolicy, NativeInterstitialsTakeTheNativePolicyAndTheRecordsFlags) {
  ManagerOptions o;
  Main::AdUnitConfig preloaded = Config(AD_TYPE::OPEN_AD_NATIVE, true);
  Main::AdUnitConfig noRetry = Config(AD_TYPE::INTER_FORCE_NATIVE);
  // Changed from the record's default so that the flag can be seen to travel from the record to
  // the wrapper; the preloaded record keeps the default and expects true.
  noRetry.reload_on_fail = false;
  Main::AdUnitConfig network = Config(AD_TYPE::INTER_FORCE, true);
  o.configs = {preloaded, noRetry, network};
  o.initialize = false;
  ManagerFixture f(o);
  f.Initialize();
  auto* open = dynamic_cast<TorvinAdsInterstitial*>(f.manager->Unit(AD_TYPE::OPEN_AD_NATIVE).get());
  auto* inter =
      dynamic_cast<TorvinAdsInterstitial*>(f.manager->Unit(AD_TYPE::INTER_FORCE_NATIVE).get());
  auto* net = dynamic_cast<TorvinAdsInterstitial*>(f.manager->Unit(AD_TYPE::INTER_FORCE).get());
  // Covers all three casts at once, before any of the pointers is used.
  ASSERT_TRUE(open && inter && net);
  EXPECT_TRUE(open->reload_after_show);
  EXPECT_TRUE(open->reload_on_fail);
  EXPECT_FALSE(inter->reload_after_show);
  EXPECT_FALSE(inter->reload_on_fail);
  EXPECT_FALSE(net->reload_after_show) << "only native interstitials reload after a show";
  // Preloading: the units marked preload_ad were asked to load once start-up completed.
  EXPECT_EQ(f.inters[AD_TYPE::OPEN_AD_NATIVE]->loads, 1);
  // Being native is no reason to load at start-up: this unit has no preload mark and stays at 0,
  // while the marked network unit below reaches 1.
  EXPECT_EQ(f.inters[AD_TYPE::INTER_FORCE_NATIVE]->loads, 0);
  EXPECT_EQ(f.inters[AD_TYPE::INTER_FORCE]->loads, 1);
  EXPECT_TRUE(f.manager->IsPreloadAd(AD_TYPE::OPEN_AD_NATIVE));
  EXPECT_FALSE(f.manager->IsPreloadAd(AD_TYPE::INTER_FORCE_NATIVE));
}

// Records are applied in order and the last one for a key wins, so the order of o.configs matters.
TEST(AdsManagerRegistrationPolicy, LaterRecordForTheSameKeyReplacesTheEarlierUnit) {
  ManagerOptions o;
  Main::AdUnitConfig first = Config(AD_TYPE::INTER_FORCE);
  Main::AdUnitConfig second = Config(AD_TYPE::INTER_FORCE);
  // The two records share a key, and this id is what tells their units apart: reading "second"
  // back from the inner unit proves which record was used.
  second.ad_id_android = "second";
  o.configs = {first, second};
  o.scripted = false;
  ManagerFixture f(o);
  auto* w = dynamic_cast<TorvinAdsInterstitial*>(f.manager->Unit(AD_TYPE::INTER_FORCE).get());
  ASSERT_NE(w, nullptr);
  auto* inner = dynamic_cast<AdMob::GoogleAdsInterstitial*>(w->Inner().get());
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->AdUnitId(), "second");
}

// One edit to a plain OPEN_AD_NATIVE record and the setup that must come out of it.
struct SetupRow {
  const char* name;
  std::function<void(Main::AdUnitConfig&)> edit;
  const char* quitLayout;
  const char* templateName;
  // Whether tierSlots is filled. A medium id alone is enough to fill it, and that id isn't counted
  // in extraIds.
  bool tiered;
  size_t extraIds;
};

class NativeInterstitialSetup : public ::testing::TestWithParam<SetupRow> {};

// Calls the mapping function directly, with no manager or network, so a failure here points at the
// reading of the record and not at the building of units.
TEST_P(NativeInterstitialSetup, FollowsTheRecord) {
  Main::AdUnitConfig c = Config(AD_TYPE::OPEN_AD_NATIVE);
  GetParam().edit(c);
  const Main::NativeInterstitialSetup s = Main::NativeInterstitialSetupOf(c);
  EXPECT_EQ(s.quitLayout, GetParam().quitLayout);
  EXPECT_EQ(s.templateName, GetParam().templateName);
  EXPECT_EQ(s.tierSlots.has_value(), GetParam().tiered);
  EXPECT_EQ(s.extraIds.size(), GetParam().extraIds);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NativeInterstitialSetup,
    ::testing::Values(SetupRow{"single", [](Main::AdUnitConfig&) {}, "inter3", "", false, 0},
                      SetupRow{"portrait",
                               [](Main::AdUnitConfig& c) { c.use_only_portrait = true; }, "inter3",
                               "portrait", false, 0},
                      SetupRow{"multi",
                               [](Main::AdUnitConfig& c) {
                                 // This row sets the flag and a second id together and expects one
                                 // extra id, so the first id isn't counted among the extras. Both
                                 // this row and the tiered one move from the "inter3" layout to
                                 // "inter2".
                                 c.is_multi_ad = true;
                                 c.ad_id_android_2 = "b";
                               },
                               "inter2", "", false, 1},
                      SetupRow{"tiered",
                               [](Main::AdUnitConfig& c) { c.ad_id_android_medium = "m"; },
                               "inter2", "", true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdsManagerStartUp, SetsTestDevicesRunsConfigThenConsentAndCompletesOnMediation) {
  ManagerOptions o;
  o.configs = {Config(AD_TYPE::INTER_FORCE)};
  // The device ids are set on the manager after it is built, so start-up must wait until they are
  // in place.
  o.initialize = false;
  ManagerFixture f(o);
  f.manager->testDeviceIds = {"device-a", "device-b"};
  int completed = 0;
  f.manager->Initialize([&] { ++completed; });
  // Adding 100 makes a wrongly kept callback visible: completed would end at 100 or 101 instead of
  // 1.
  f.manager->Initialize([&] { completed += 100; });  // ignored
  EXPECT_EQ(f.network.GetRequestConfiguration().TestDeviceIds,
            (std::vector<std::string>{"device-a", "device-b"}));
  EXPECT_TRUE(f.network.HasMainThreadEventExecutor()) << "configuration ran";
  // Consent is asked for within the Initialize call, before any frame has run, and once although
  // Initialize was called twice.
  EXPECT_EQ(f.consent->requests, 1);
  EXPECT_FALSE(f.manager->Initialized());
  // Stops as soon as the manager reports itself initialized, which leaves room to see that the
  // completion callback hasn't run yet.
  ASSERT_TRUE(f.RunUntil([&] { return f.manager->Initialized(); }, 2));
  EXPECT_EQ(completed, 0) << "posted to a later frame";
  f.runner.Frames(2);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(f.network.InitializeCalls(), 1);
}

TEST(AdsManagerStartUp, LoadingBeforeStartUpAnswersFalse) {
  ManagerOptions o;
  o.configs = {Config(AD_TYPE::INTER_FORCE)};
  o.initialize = false;
  ManagerFixture f(o);
  // Has to precede f.Initialize(), which is where consent is requested.
  f.consent->allow = false;
  f.Initialize();
  Answers a;
  f.manager->PreloadAdsWaitShow(AD_TYPE::INTER_FORCE, a.Callback());
  f.manager->PreloadAdsWaitShow(AD_TYPE::BANNER, a.Callback());  // not configured
  // No frame runs between the calls and this check, so both refusals are given synchronously: one
  // for a configured key, one for a key with no record.
  EXPECT_EQ(a.values, (std::vector<bool>{false, false}));
}

TEST(AdsManagerStartUp, PaidImpressionsReachAttribution) {
  ManagerOptions o;
  o.configs = {Config(AD_TYPE::INTER_FORCE, true)};
  o.scripted = false;
  ManagerFixture f(o);
  // The record is marked for preloading; this gives the network time to deliver the ad, so the
  // show below starts from a ready unit.
  f.Run(1);
  ASSERT_TRUE(f.manager->AdsIsReady(AD_TYPE::INTER_FORCE));
  Answers a;
  f.manager->ShowAd(AD_TYPE::INTER_FORCE, a.Callback());
  ASSERT_TRUE(f.RunUntil([&] { return !a.values.empty(); }, 10));
  EXPECT_EQ(a.values, std::vector<bool>{true});
  // The count of 1 means a single impression is reported once, not once per event of the show.
  EXPECT_EQ(f.log.Count(engine::LogLevel::Info, "[AppsFlyer] Logged Ad Revenue: 0.0125 USD"), 1);
  // By the time the caller has its answer, the game must be running again and the manager free for
  // the next request.
  EXPECT_FALSE(f.Frozen());
  EXPECT_FALSE(f.manager->IsAdBusy());
}

}  // namespace
}  // namespace TVKit::Ads::testing

namespace TVKit::Ads::testing {
namespace {

// A record with no id for this platform (only an iOS one) costs its own unit, logged; the
// other units build, load and show as usual.
class AdsManagerRecordWithoutId : public ::testing::TestWithParam<AD_TYPE> {};

// Puts the faulty record first and a healthy INTER_FORCE after it, so a manager that gave up at
// the first bad record would fail the second half.
TEST_P(AdsManagerRecordWithoutId, LeavesOutThatUnitAlone) {
  const AD_TYPE bad = GetParam();
  Main::AdUnitConfig iosOnly = Config(bad, true);
  // Moves the id instead of just clearing it: the record does carry an id, only not one this
  // platform uses.
  iosOnly.ad_id_ios = iosOnly.ad_id_android;
  iosOnly.ad_id_android.clear();
  ManagerOptions o;
  o.configs = {iosOnly, Config(AD_TYPE::INTER_FORCE, true)};
  o.scripted = false;
  ManagerFixture f(o);
  f.Run(1);
  EXPECT_EQ(f.manager->Unit(bad), nullptr);
  EXPECT_EQ(f.log.Count(engine::LogLevel::Error,
                        fmt::format("[TorvinAdsManager] {} has no Android ad unit id; the unit is "
                                    "left out",
                                    Main::ToString(bad))),
            1);
  Answers refused, shown;
  f.manager->ShowAd(bad, refused.Callback());
  // Checked without running a frame: a key with no unit is refused inside ShowAd itself, so the
  // caller isn't left waiting.
  EXPECT_EQ(refused.values, std::vector<bool>{false});
  ASSERT_TRUE(f.manager->AdsIsReady(AD_TYPE::INTER_FORCE));
  f.manager->ShowAd(AD_TYPE::INTER_FORCE, shown.Callback());
  ASSERT_TRUE(f.RunUntil([&] { return !shown.values.empty(); }, 10));
  EXPECT_EQ(shown.values, std::vector<bool>{true});
}

// Don't add INTER_FORCE here. The test body already configures it as the healthy unit, and two
// records for one key replace each other.
INSTANTIATE_TEST_SUITE_P(Table, AdsManagerRecordWithoutId,
                         ::testing::Values(AD_TYPE::BANNER_NATIVE, AD_TYPE::OPEN_AD_NATIVE,
                                           AD_TYPE::BANNER_COLLAPSE_NATIVE, AD_TYPE::REWARD_ITEM),
                         [](const auto& info) { return std::string(Main::ToString(info.param)); });

}  // namespace
}  // namespace TVKit::Ads::testing
