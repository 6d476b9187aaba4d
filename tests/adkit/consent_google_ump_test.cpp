/*
 * Checks how GoogleUMPConsent takes a player from the consent request to the dismissal that lets
 * the game go on. A request asks the SDK for an update, loads and shows a form if one is required
 * and available, and then raises OnDismissed. A watchdog raises it early, after 8 seconds of
 * silence, without cancelling the request, so one request can dismiss twice. If ads still may not
 * be requested afterwards, a retry stays armed and waits for the network or the focus to return.
 * The tests set delays and errors in the SDK settings and step the engine's time.
 */
#include "adkit/admob/google_ump_consent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adkit/runtime/ads_manager.h"
#include "consent_fixture.h"

namespace TVKit::Ads::AdMob {
namespace {

using sdk::consent::ConsentSdkSettings;
using sdk::consent::ConsentStatus;
using sdk::consent::UserChoice;
using testing::ConsentFixture;
using testing::kTimeoutWarning;

// Counts dismissals and notes when they came. The subscription captures this object's address, so
// it must not be copied or moved while events can arrive, and the fixture has to outlive it
// because the handler reads its clock.
struct Provider {
  explicit Provider(ConsentFixture& f) : fixture(f) {
    (void)consent.OnDismissed().Add([this] {
      ++dismissed;
      dismissedAt.push_back(fixture.Now());
    });
  }
  ConsentFixture& fixture;
  GoogleUMPConsent consent;
  int dismissed = 0;
  std::vector<double> dismissedAt;
};

// With consent not required, the answer to the update alone permits ads and no form is shown.
ConsentSdkSettings NotRequired() {
  ConsentSdkSettings s;
  s.consentRequired = false;
  return s;
}

TEST(ConsentGoogleUmp, ASecondRequestDuringOneChangesNothing) {
  ConsentSdkSettings s;
  s.neverAnswerUpdate = true;
  ConsentFixture f(s);
  Provider p(f);
  p.consent.RequestConsent();
  f.Run(4);
  // Made at 4 seconds. If it restarted the watchdog, the dismissal would come at 12 seconds and
  // not before the check at 8.1.
  p.consent.RequestConsent();
  EXPECT_EQ(f.sdk.UpdateRequests(), 1);
  EXPECT_TRUE(p.consent.RequestInFlight());
  // The watchdog still counts from the first request, and there is only one.
  f.Run(4.1);
  EXPECT_EQ(p.dismissed, 1);
  // Long enough for a second watchdog started at 4 seconds to show itself.
  f.Run(20);
  EXPECT_EQ(p.dismissed, 1);
  EXPECT_EQ(f.Warnings(kTimeoutWarning), 1);
  EXPECT_EQ(f.sdk.UpdateRequests(), 1);
}

TEST(ConsentGoogleUmp, ASilentSdkLetsTheGameGoAtEightSecondsAndTheLateAnswerCompletes) {
  ConsentSdkSettings s = NotRequired();
  s.updateLatencySeconds = 12;
  ConsentFixture f(s);
  Provider p(f);
  p.consent.RequestConsent();
  f.Run(7.9);
  EXPECT_EQ(p.dismissed, 0);
  EXPECT_EQ(f.Warnings(kTimeoutWarning), 0);
  // Time is now 8.1 seconds. The watchdog has dismissed, but the request stays open so that the
  // late answer still counts.
  f.Run(0.2);
  EXPECT_EQ(p.dismissed, 1);
  EXPECT_EQ(f.Warnings(kTimeoutWarning), 1);
  EXPECT_NEAR(p.dismissedAt[0], 8.0, 0.05);
  EXPECT_TRUE(p.consent.RequestInFlight());
  EXPECT_TRUE(p.consent.TimeoutFired());

  f.Run(4.5);  // the answer arrives at 12 s
  // The late answer raises a second dismissal, so listeners must cope with two for one request.
  EXPECT_EQ(p.dismissed, 2);
  EXPECT_NEAR(p.dismissedAt[1], 12.0, 0.1);
  EXPECT_FALSE(p.consent.RequestInFlight());
  EXPECT_TRUE(p.consent.CanRequestAds());
  EXPECT_EQ(f.Warnings(kTimeoutWarning), 1);
}

TEST(ConsentGoogleUmp, NoSecondWatchdogWhenTheFormLoadFollowsAFiredOne) {
  ConsentSdkSettings s;
  s.updateLatencySeconds = 9;
  s.formLoadLatencySeconds = 20;
  ConsentFixture f(s);
  Provider p(f);
  p.consent.RequestConsent();
  f.Run(8.5);
  ASSERT_EQ(p.dismissed, 1);
  f.Run(1);  // the update answered Required with a form: the form is loading
  EXPECT_EQ(f.sdk.FormLoads(), 1);
  EXPECT_FALSE(p.consent.WatchdogRunning());
  // Now at 24.5 seconds. A watchdog started with the form load at 9 seconds would have fired at 17
  // and added a warning and a dismissal.
  f.Run(15);
  EXPECT_EQ(f.Warnings(kTimeoutWarning), 1);
  EXPECT_EQ(p.dismissed, 1);

  // 9 seconds for the update and 20 for the form make 29; this step ends at 30.5. The request ends
  // only when the player presses a button.
  f.Run(6);  // loaded at 29 s: the dialog waits for the player
  ASSERT_TRUE(f.sdk.Dialog().has_value());
  EXPECT_TRUE(p.consent.RequestInFlight());
  EXPECT_TRUE(f.sdk.PressDialogButton(UserChoice::Consent));
  f.Run(0.1);
  EXPECT_EQ(p.dismissed, 2);
  EXPECT_FALSE(p.consent.RequestInFlight());
  EXPECT_TRUE(p.consent.CanRequestAds());
  EXPECT_FALSE(p.consent.RetryArmed());
}

TEST(ConsentGoogleUmp, TheFormLoadGetsAFreshWatchdogWhenNoneFiredAndTheFormHasNone) {
  ConsentSdkSettings s;
  // The update answers at 5 seconds, before the first watchdog is due. The form load then gets 8
  // seconds of its own, which moves the limit to 13.
  s.updateLatencySeconds = 5;
  s.neverAnswerFormLoad = true;
  ConsentFixture f(s);
  Provider p(f);
  p.consent.RequestConsent();
  f.Run(10);  // the first watchdog would have fired at 8 s; the fresh one runs to 13 s
  EXPECT_EQ(p.dismissed, 0);
  EXPECT_TRUE(p.consent.WatchdogRunning());
  f.Run(3.2);
  EXPECT_EQ(p.dismissed, 1);
  EXPECT_EQ(f.Warnings(kTimeoutWarning), 1);

  // Once a form is loaded the user may take as long as needed.
  ConsentFixture g;
  Provider q(g);
  q.consent.RequestConsent();
  g.Run(1);
  ASSERT_TRUE(g.sdk.Dialog().has_value());
  // A visible dialog stops the watchdog: a player who reads for a minute must not be treated as a
  // silent SDK.
  EXPECT_FALSE(q.consent.WatchdogRunning());
  g.Run(60);
  EXPECT_EQ(q.dismissed, 0);
  EXPECT_EQ(g.Warnings(kTimeoutWarning), 0);
}

TEST(ConsentGoogleUmp, RequiredWithoutAFormCompletesAtOnce) {
  ConsentSdkSettings s;
  s.formAvailable = false;
  ConsentFixture f(s);
  Provider p(f);
  p.consent.RequestConsent();
  f.Run(0.5);
  EXPECT_EQ(p.dismissed, 1);
  // With no form to load there is nothing to wait for. Consent is still missing, so ads stay
  // blocked and the retry is armed.
  EXPECT_EQ(f.sdk.FormLoads(), 0);
  EXPECT_EQ(f.sdk.GetConsentStatus(), ConsentStatus::Required);
  EXPECT_FALSE(p.consent.CanRequestAds());
  EXPECT_TRUE(p.consent.RetryArmed());
}

// Lets the request fail at its three stages in turn: update, form load and form display. Each
// failure has to give one warning and one dismissal, or the game would keep waiting.
TEST(ConsentGoogleUmp, ErrorsAreWarningsAndCompleteTheRequest) {
  ConsentSdkSettings s;
  s.updateErrorMessage = "Publisher misconfiguration";
  ConsentFixture f(s);
  Provider p(f);
  p.consent.RequestConsent();
  f.Run(0.5);
  EXPECT_EQ(f.Warnings("Publisher misconfiguration"), 1);
  EXPECT_EQ(p.dismissed, 1);
  EXPECT_TRUE(p.consent.RetryArmed());

  ConsentSdkSettings l;
  l.formLoadErrorMessage = "Form unavailable";
  ConsentFixture g(l);
  Provider q(g);
  q.consent.RequestConsent();
  g.Run(1);
  EXPECT_EQ(g.Warnings("Form unavailable"), 1);
  EXPECT_EQ(q.dismissed, 1);
  EXPECT_FALSE(q.consent.RequestInFlight());

  ConsentSdkSettings d;
  d.formShowErrorMessage = "Activity destroyed";
  ConsentFixture h(d);
  Provider r(h);
  r.consent.RequestConsent();
  h.Run(1);
  EXPECT_EQ(h.Warnings("Activity destroyed"), 1);
  EXPECT_EQ(r.dismissed, 1);
}

// Fails the first request offline; answers NotRequired once online.
struct OfflineStart {
  // Ends at 0.5 seconds with the request of 0 seconds failed and the retry armed; the tests using
  // it count their times from there. The fixture is declared before the provider, which keeps a
  // reference to it.
  OfflineStart() : f(NotRequired()), p(f) {
    f.SetOnline(false);
    p.consent.RequestConsent();
    f.Run(0.5);
  }
  ConsentFixture f;
  Provider p;
};

TEST(ConsentGoogleUmp, AnOfflineToOnlineChangeRetriesAtTheNextTickTenSecondsAfterTheLastRequest) {
  OfflineStart o;
  auto& [f, p] = o;
  ASSERT_EQ(p.dismissed, 1);
  ASSERT_TRUE(p.consent.RetryArmed());
  ASSERT_EQ(f.sdk.UpdateRequests(), 1);

  f.SetOnline(true);
  f.Run(5);  // the tick at 5.3 s sees the change, but the last request was at 0 s
  EXPECT_EQ(f.sdk.UpdateRequests(), 1);
  // Now at 11.5 seconds. The ten seconds are over, but the tick at 5.3 already used up the change
  // to online, and the one at 10.3 sees no new one. That is why the network has to drop and return
  // below.
  f.Run(6);  // staying online does not retry
  EXPECT_EQ(f.sdk.UpdateRequests(), 1);

  f.SetOnline(false);
  f.Run(4);  // the tick at 15.3 s sees it offline
  f.SetOnline(true);
  // The tick at 15.3 must see the network down, otherwise the return would not count as a change
  // at 20.3.
  f.Run(4.9);  // 20.4 s: retried at the tick of 20.3 s
  EXPECT_EQ(f.sdk.UpdateRequests(), 2);
  EXPECT_EQ(f.log.Count(engine::LogLevel::Info,
                        "[GoogleUMPConsent] Retrying consent request (network reachable)."),
            1);
  f.Run(1);
  EXPECT_EQ(p.dismissed, 2);
  EXPECT_TRUE(p.consent.CanRequestAds());
  EXPECT_FALSE(p.consent.RetryArmed());
}

TEST(ConsentGoogleUmp, RegainingFocusRetriesOnlyTenSecondsAfterTheLastRequest) {
  OfflineStart o;
  auto& [f, p] = o;
  f.SetOnline(true);
  f.Run(2);
  // Time is 2.5 seconds: too soon after the request at 0 seconds. The retry at 10.5 shows that a
  // refused attempt does not restart the ten seconds.
  f.runner.Focus(true);
  EXPECT_EQ(f.sdk.UpdateRequests(), 1);
  f.Run(7);  // 9.5 s
  f.runner.Focus(false);
  f.runner.Focus(true);
  EXPECT_EQ(f.sdk.UpdateRequests(), 1);
  f.Run(1);  // 10.5 s
  f.runner.Focus(false);
  EXPECT_EQ(f.sdk.UpdateRequests(), 1);  // losing focus does nothing
  f.runner.Focus(true);
  EXPECT_EQ(f.sdk.UpdateRequests(), 2);
  EXPECT_EQ(f.log.Count(engine::LogLevel::Info,
                        "[GoogleUMPConsent] Retrying consent request (app resumed)."),
            1);
}

TEST(ConsentGoogleUmp, OnceAdsCanBeRequestedNeitherFocusNorNetworkStartsRequests) {
  ConsentFixture f(NotRequired());
  Provider p(f);
  p.consent.RequestConsent();
  f.Run(0.5);
  ASSERT_TRUE(p.consent.CanRequestAds());
  EXPECT_FALSE(p.consent.RetryArmed());
  // Passes the ten-second gap, so the silence that follows is due to the permission already given
  // and not to the time limit. The 5-second steps give the network check time to notice both
  // changes.
  f.Run(11);
  f.SetOnline(false);
  f.Run(5);
  f.SetOnline(true);
  f.Run(5);
  f.runner.Focus(true);
  f.Run(1);
  EXPECT_EQ(f.sdk.UpdateRequests(), 1);
  EXPECT_EQ(p.dismissed, 1);
}

TEST(ConsentGoogleUmp, ARetryFindingThatAdsCanBeRequestedDisarms) {
  OfflineStart o;
  auto& [f, p] = o;
  // Consent arrives by another way (the game's own consent component, say).
  f.SetOnline(true);
  // Asks the SDK directly, past the provider, which therefore still has its retry armed. This call
  // is the second one counted.
  f.sdk.Update({}, nullptr);
  f.Run(1);
  ASSERT_TRUE(f.sdk.CanRequestAds());
  // Focus returns at 1.5 seconds, inside the ten-second gap, and the retry is still dropped: the
  // permission is checked even when it is too early to ask again.
  f.runner.Focus(true);
  EXPECT_FALSE(p.consent.RetryArmed());
  EXPECT_EQ(f.sdk.UpdateRequests(), 2);  // only the one made above
}

TEST(ConsentGoogleUmp, ThePrivacyOptionsFormReportsItsError) {
  ConsentFixture f;
  Provider p(f);
  // The privacy options become required only once the player has answered the form, even if the
  // answer was a refusal.
  EXPECT_FALSE(p.consent.IsPrivacyOptionsRequired());
  p.consent.RequestConsent();
  f.Run(1);
  ASSERT_TRUE(f.sdk.PressDialogButton(UserChoice::DoNotConsent));
  f.Run(0.1);
  EXPECT_TRUE(p.consent.IsPrivacyOptionsRequired());

  std::vector<std::string> results;
  // The callback gets an empty error when the form closes normally. In the second call the
  // configured error reaches both the callback and the log.
  p.consent.ShowPrivacyOptionsForm(
      [&](const GoogleUMPConsent::FormError& e) { results.push_back(e ? e->Message : "none"); });
  f.Run(0.1);
  ASSERT_TRUE(f.sdk.Dialog().has_value());
  EXPECT_EQ(f.sdk.Dialog()->kind, sdk::consent::ConsentDialog::Kind::PrivacyOptions);
  ASSERT_TRUE(f.sdk.PressDialogButton(UserChoice::Consent));
  f.Run(0.1);
  f.Settings().privacyFormErrorMessage = "No activity";
  p.consent.ShowPrivacyOptionsForm(
      [&](const GoogleUMPConsent::FormError& e) { results.push_back(e ? e->Message : "none"); });
  f.Run(0.1);
  EXPECT_EQ(results, (std::vector<std::string>{"none", "No activity"}));
  EXPECT_EQ(f.Warnings("No activity"), 1);
}

// The start-up sequence: mediation starts once, when a dismissal finds that ads may be asked.
class CountingMediation final : public IMediationProvider {
 public:
  EventSource<>& OnMediationInitializeCompleted() override { return completed; }
  // Only counts the call and leaves the completed event unraised, so the manager never hears that
  // initialization has finished.
  void Initialize() override { ++initialized; }
  Event<> completed;
  int initialized = 0;
};

TEST(ConsentGoogleUmp, TheAdsManagerStartsMediationOnceConsentIsGiven) {
  ConsentSdkSettings s;
  s.updateLatencySeconds = 9;
  ConsentFixture f(s);
  // Shared with the manager; the test keeps its own pointer to the mediation to read the counter.
  auto consent = std::make_shared<GoogleUMPConsent>();
  auto mediation = std::make_shared<CountingMediation>();
  AdsManager manager(consent);
  manager.mediations.push_back(mediation);
  manager.Initialize();
  f.Run(8.5);  // the watchdog let the game go, but ads may not be asked yet
  EXPECT_EQ(mediation->initialized, 0);
  // The update answers at 9 seconds and the form opens. Pressing consent then raises the second
  // dismissal, the first to find ads permitted.
  f.Run(1);
  ASSERT_TRUE(f.sdk.PressDialogButton(UserChoice::Consent));
  f.Run(0.1);
  EXPECT_EQ(mediation->initialized, 1);
  // The flag is set although the completed event was never raised, so it stands for mediation
  // started, not finished.
  EXPECT_TRUE(manager.mediationInitialized);
}

}  // namespace
}  // namespace TVKit::Ads::AdMob
