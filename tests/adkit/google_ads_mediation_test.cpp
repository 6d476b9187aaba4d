/*
 * Checks the start-up and the paid reporting that the AdMob units share. Initialize answers later
 * through a completion event, and RaisePaid feeds two static events: OnPaid gets the plain value,
 * OnPaidInfo a full record with unit, format and source. AdSource and AdPaidInfo are the parts of
 * that record, and are tested here with missing data. As the events are static, a handler has to
 * be removed before the locals it captures go away.
 */
#include <gtest/gtest.h>

#include <thread>

#include "adkit/admob/google_ads_config.h"
#include "adkit/admob/google_ads_mediation.h"
#include "tests/adkit/ad_network_fixture.h"

namespace TVKit::Ads::AdMob {
namespace {

using testing::AdNetworkFixture;

TEST(GoogleAdsConfig, MakesTheMainThreadEventExecutorExist) {
  AdNetworkFixture f;
  GoogleAdsConfig config;
  config.RunConfig();
  EXPECT_TRUE(f.network.HasMainThreadEventExecutor());
}

TEST(GoogleAdsMediation, CompletionIsRaisedOnTheMainThreadAfterStartUp) {
  sdk::adnetwork::AdNetworkSettings s;
  s.delivery = sdk::adnetwork::AdNetworkSettings::Delivery::FreeRunning;
  s.initLatencySeconds = 0;
  AdNetworkFixture f(s);
  GoogleAdsMediation mediation;
  const auto mainThread = std::this_thread::get_id();
  int completions = 0;
  bool onMain = true;
  (void)mediation.OnMediationInitializeCompleted().Add([&] {
    ++completions;
    // Once false it stays false, so a raise on the wrong thread is not hidden by a later one on
    // the right thread.
    onMain = onMain && std::this_thread::get_id() == mainThread;
  });
  mediation.Initialize();
  EXPECT_EQ(completions, 0);
  // The number of frames until the answer is not fixed, so the loop runs frames and yields to
  // other threads until it comes. The limit turns a missing completion into a failed check instead
  // of a hang.
  for (int i = 0; i < 100000 && completions == 0; ++i) {
    f.runner.Frames(1);
    std::this_thread::yield();
  }
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(onMain);
  EXPECT_EQ(f.network.InitializeCalls(), 1);
}

TEST(GoogleAdsMediation, RaisePaidBuildsTheRecordOnlyForInfoSubscribers) {
  AdNetworkFixture f;  // subscribes OnPaidInfo
  std::vector<int64_t> values;
  const HandlerId id = GoogleAdsMediation::OnPaid().Add(
      [&](const sdk::adnetwork::AdValue& v) { values.push_back(v.Value); });
  // This overload takes a finished AdSource and no response info, so the record's ResponseInfo
  // stays null.
  GoogleAdsMediation::RaisePaid({5, "USD", sdk::adnetwork::PrecisionType::Estimated}, "native-1",
                                std::string(AdPaidInfo::FormatNative),
                                AdSource("Pangle", "id-9", std::nullopt, std::nullopt, std::nullopt,
                                         std::nullopt, std::nullopt));
  EXPECT_EQ(values, (std::vector<int64_t>{5}));
  ASSERT_EQ(f.paid.size(), 1u);
  EXPECT_FALSE(f.paid[0].ResponseInfo);  // native overlay units have none
  EXPECT_EQ(f.paid[0].Source.Name(), "Pangle");
  EXPECT_EQ(f.paid[0].AdFormat, "native");

  // Takes away the fixture's record handler, so the next raise reaches OnPaid alone: values grows
  // to {5, 6} while paid stays at one.
  AdMob::GoogleAdsMediation::OnPaidInfo().Remove(f.paidId);
  GoogleAdsMediation::RaisePaid({6, "USD", sdk::adnetwork::PrecisionType::Precise}, "u", "banner",
                                sdk::adnetwork::ResponseInfoPtr{});
  EXPECT_EQ(values, (std::vector<int64_t>{5, 6}));
  EXPECT_EQ(f.paid.size(), 1u);
  GoogleAdsMediation::OnPaid().Remove(id);
  GoogleAdsMediation::RaisePaid({7, "USD", sdk::adnetwork::PrecisionType::Precise}, "u", "banner",
                                sdk::adnetwork::ResponseInfoPtr{});  // nobody listens: nothing
  EXPECT_EQ(values.size(), 2u);
}

TEST(AdSource, FromResponseInfo) {
  // A null response gives a source without a name instead of failing.
  EXPECT_FALSE(AdSource::FromResponseInfo(nullptr).Name());
  auto info = std::make_shared<sdk::adnetwork::ResponseInfo>();
  info->LoadedAdapterResponseInfo =
      sdk::adnetwork::AdapterResponseInfo{"Unity Ads", "777", "Unity A", std::nullopt};
  auto source = AdSource::FromResponseInfo(info);
  EXPECT_EQ(source.Name(), "Unity Ads");
  EXPECT_EQ(source.Id(), "777");
  EXPECT_EQ(source.InstanceName(), "Unity A");
  EXPECT_FALSE(source.InstanceId());
  EXPECT_FALSE(source.MediationGroupName());  // no extras at all
  // One key is present: its value is read, while the absent group and variant stay nullopt and do
  // not become empty strings.
  info->ResponseExtras = std::map<std::string, std::string>{{"mediation_ab_test_name", "T"}};
  source = AdSource::FromResponseInfo(info);
  EXPECT_EQ(source.MediationAbTestName(), "T");
  EXPECT_FALSE(source.MediationGroupName());
  EXPECT_FALSE(source.MediationAbTestVariant());
}

TEST(AdPaidInfo, MissingUnitIdAndFormatBecomeEmpty) {
  AdPaidInfo info({1, "USD", sdk::adnetwork::PrecisionType::Unknown}, std::nullopt, std::nullopt,
                  nullptr, AdSource{});
  EXPECT_EQ(info.AdUnitId, "");
  EXPECT_EQ(info.AdFormat, "");
  EXPECT_EQ(AdPaidInfo::FormatAppOpen, "splash");
  EXPECT_EQ(AdPaidInfo::FormatRewardedInterstitial, "rewarded interstitial");
}

}  // namespace
}  // namespace TVKit::Ads::AdMob
