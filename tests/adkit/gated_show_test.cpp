#include <gtest/gtest.h>

#include "adkit/admob/google_ads_interstitial.h"
#include "adkit/main/ad_loading_gate.h"
#include "adkit/main/ad_loading_panel.h"
#include "adkit/torvin/torvin_ads_interstitial.h"
#include "tests/adkit/ad_network_fixture.h"

namespace TVKit::Ads {
namespace {

// The pieces together, as the ads manager will use them: a wrapped network interstitial
// shown through the gate, the game resumed when the ad closes.
struct GatedShow {
  testing::AdNetworkFixture f;
  Main::AdLoadingGate* gate = nullptr;
  Torvin::TorvinAdsInterstitial unit{std::make_shared<AdMob::GoogleAdsInterstitial>("inter"), 1.0f};
  std::optional<bool> shown, gateResult;

  explicit GatedShow(sdk::adnetwork::AdNetworkSettings s) : f(std::move(s)) {
    auto& obj = f.runner.GetScene().CreateObject("Gate");
    gate = &obj.AddComponent<Main::AdLoadingGate>();
    gate->loadingPanel = &Main::AdLoadingPanel::Create(f.runner.GetScene());
    (void)unit.OnClosed().Add([this] { gate->ResumeGame(true); });
  }
  void Request() {
    gate->RequestShowAd(
        [this] { return f.reachability.IsReachable(); }, [this] { return unit.IsReady(); },
        [this] { unit.Load(); },
        [this] {
          f.Engine().Dispatcher().Post([this] { unit.Show([this](bool ok) { shown = ok; }); });
        },
        [this](bool ok) { gateResult = ok; });
  }
  bool Frozen() { return f.Engine().GetClock().TimeScale() == 0; }
};

TEST(GatedShow, LoadsWhileFrozenShowsAndResumesOnClose) {
  sdk::adnetwork::AdNetworkSettings s;
  s.loadLatencySeconds = 2.5;
  s.showDurationSeconds = 3;
  GatedShow g(s);
  g.Request();
  EXPECT_TRUE(g.Frozen());
  g.f.Run(2.4);
  EXPECT_FALSE(g.gateResult);  // the load answers in real time while the game is frozen
  g.f.Run(0.2);
  EXPECT_EQ(g.gateResult, true);
  EXPECT_TRUE(g.Frozen());
  EXPECT_EQ(g.f.network.Overlays().size(), 1u);  // the test ad covers the window
  g.f.Run(3.5);
  EXPECT_EQ(g.shown, true);
  EXPECT_FALSE(g.Frozen());
  EXPECT_FALSE(g.gate->IsAdShowing());
}

TEST(GatedShow, RetriesDuringTheGateUntilTheLimit) {
  sdk::adnetwork::AdNetworkSettings s;
  s.fillRate = 0;
  s.loadLatencySeconds = 0.2;
  GatedShow g(s);
  g.Request();
  g.f.Run(10.5);
  EXPECT_EQ(g.gateResult, false);
  EXPECT_FALSE(g.Frozen());
  // Retries after 1, 2 and 4 s ran while the game was frozen (real-time waits).
  EXPECT_EQ(g.f.network.LoadRequests(), 4);
  EXPECT_FALSE(g.shown);
}

}  // namespace
}  // namespace TVKit::Ads
