/*
 * Steps the game's consent component through a headless engine and checks its log lines, its
 * analytics events and the moment it unfreezes the game. A test fills the consent SDK settings,
 * builds a Scene from them, starts a gathering and then runs frames, because the SDK answers some
 * frames after the request. Component, SDK, analytics and clock share one engine, so a dialog
 * button pressed on the SDK shows up as events, flags and time scale. A gathering sets the time
 * scale to 0 and, once answered, sets it back to 1 and runs its continuation.
 */
#include "game/services/ump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"
#include "engine/platform/network.h"
#include "engine/ui/button.h"
#include "game/services/firebase_manager.h"
#include "sdk/analytics/firebase.h"
#include "sdk/consent/consent_sdk.h"
#include "sdk/java/java_bridge.h"

namespace {

using sdk::consent::ConsentSdkSettings;
using sdk::consent::ConsentStatus;
using sdk::consent::UserChoice;

// A scene with Firebase ready and the game's consent component on a screen object.
struct Scene {
  // The services are registered before the scene objects, so the components find them when they
  // start. The log is cleared last, which lets a test count lines from zero without the start-up
  // output.
  explicit Scene(ConsentSdkSettings settings = {}) {
    engine::Log::SetConsoleEnabled(false);
    sdk::java::JavaBridge::Use(sdk::java::JavaBridge::Make("inproc"));
    auto& e = runner.GetEngine();
    e.AddService<engine::Network>();
    consent = &e.AddService<sdk::consent::ConsentSdk>(e, std::move(settings));
    firebase = &e.AddService<sdk::analytics::Firebase>(e);
    runner.GetScene().CreateObject("FirebaseManager").AddComponent<FirebaseManager>();
    ump = &runner.GetScene().CreateObject("Screen").AddComponent<UMP>();
    runner.RunSeconds(1);  // Firebase is ready; UMP recorded can-request-ads
    log.Clear();
  }

  // Runs the gathering with a continuation that counts its runs.
  void Gather() { ump->StartCoroutine(ump->DOGatherConsent(Continuation())); }
  // The body must not run when Gather creates the task: the tests read 0 right after Gather and 1
  // once the gathering has ended.
  engine::Task Continuation() {
    ++continued;
    co_return;
  }
  [[nodiscard]] double TimeScale() { return runner.GetEngine().GetClock().TimeScale(); }
  [[nodiscard]] const std::vector<std::string>& Events() const { return firebase->LoggedEvents(); }
  // Counts the heading line, which stands for one whole dump of the consent state.
  [[nodiscard]] int ConsentDumps() const {
    return log.Count(engine::LogLevel::Info,
                     "[UMP] --------------------------------- Log All Consent Information "
                     "---------------------------------");
  }

  // Declared before the runner, so it is built first and destroyed last and captures for the
  // engine's whole life.
  engine::LogCapture log;
  engine::HeadlessRunner runner;
  // Borrowed pointers: the engine holds the services and the scene holds the component. A test
  // that destroys the component's object has to point ump at the new one.
  sdk::consent::ConsentSdk* consent = nullptr;
  sdk::analytics::Firebase* firebase = nullptr;
  UMP* ump = nullptr;
  int continued = 0;
};

TEST(UmpConsent, AnUpdateErrorEndsTheGatheringAtTheNextFrame) {
  ConsentSdkSettings s;
  s.updateErrorMessage = "Internal error";
  Scene g(s);
  g.Gather();
  // No frame has run yet. StartCoroutine carries the gathering up to its first wait at once, so
  // the freeze, the flag and the log line are already there.
  EXPECT_EQ(g.TimeScale(), 0);
  EXPECT_TRUE(g.ump->IsChecking);
  EXPECT_EQ(g.log.Count(engine::LogLevel::Info, "UMP UNKNOWN --> UPDATE"), 1);
  // The answer takes 18 frames in all: after 17 the game is still frozen, and the next one ends
  // the wait.
  g.runner.Frames(17);
  EXPECT_EQ(g.continued, 0);
  EXPECT_EQ(g.TimeScale(), 0);
  g.runner.Frames(1);  // the error arrives; the waiting loop ends in this frame's task phase
  EXPECT_EQ(g.log.Count(engine::LogLevel::Error, "UMP UNKNOWN --> Internal error"), 1);
  EXPECT_EQ(g.Events(),
            (std::vector<std::string>{"ump_reset", "ump_check", "ump_update_error_Unknown",
                                      "ump_status_Unknown"}));
  EXPECT_EQ(g.TimeScale(), 1);
  EXPECT_EQ(g.continued, 1);
  // Ready means that the gathering is over, not that it succeeded, so it is set together with
  // HasUnknownError.
  EXPECT_TRUE(g.ump->IsUMPReady);
  EXPECT_TRUE(g.ump->HasUnknownError);
  EXPECT_FALSE(g.ump->IsChecking);
  EXPECT_EQ(g.ConsentDumps(), 1);
  EXPECT_EQ(g.log.Count(engine::LogLevel::Info, "[UMP] Consent Status : Unknown"), 1);
  EXPECT_EQ(g.log.Count(engine::LogLevel::Info, "[UMP] Can Request Ads : False"), 1);
  EXPECT_EQ(g.log.Count(engine::LogLevel::Info, "[UMP] Is Consent Form Available : False"), 1);
}

TEST(UmpConsent, GatheringWhenAdsCouldAlreadyBeRequestedSendsSuccessThenStatus) {
  ConsentSdkSettings s;
  s.consentRequired = false;
  Scene g(s);
  // Consent was known before: the component recorded can-request-ads at start.
  g.consent->Update({}, nullptr);
  // Gives the SDK time to answer the request made directly above, so that the next component
  // starts with a known status.
  g.runner.RunSeconds(0.5);
  // The old component has to be gone before the new one is added, because a second live UMP
  // destroys its own object. The frame after the new one lets it start and read can-request-ads.
  g.runner.GetScene().Destroy(&g.ump->Object());
  g.runner.Frames(1);
  g.ump = &g.runner.GetScene().CreateObject("Screen2").AddComponent<UMP>();
  g.runner.Frames(1);
  ASSERT_TRUE(g.ump->CanRequestAds);
  g.log.Clear();

  g.Gather();
  g.runner.RunSeconds(1);
  // The event list was not cleared, so its first entry being ump_reset also shows that the direct
  // update and both component starts sent nothing.
  EXPECT_EQ(g.Events(),
            (std::vector<std::string>{"ump_reset", "ump_check", "ump_update_success_NotRequired",
                                      "ump_status_NotRequired"}));
  EXPECT_EQ(g.log.Count(engine::LogLevel::Info,
                        "UMP Update NOTREQUIRED -- Consent has already been gathered or not "
                        "required"),
            1);
  EXPECT_EQ(g.ConsentDumps(), 1);
  EXPECT_EQ(g.continued, 1);
  EXPECT_EQ(g.TimeScale(), 1);
  EXPECT_TRUE(g.ump->IsUMPReady);
  EXPECT_FALSE(g.ump->HasUnknownError);
}

TEST(UmpConsent, TheGameStaysFrozenWhileTheFormWaitsForThePlayer) {
  Scene g;
  g.Gather();
  // The dialog opens although the time scale is 0, so neither the SDK's delay nor the waiting loop
  // may count scaled time.
  g.runner.RunSeconds(5);
  ASSERT_TRUE(g.consent->Dialog().has_value());
  EXPECT_EQ(g.consent->GetConsentStatus(), ConsentStatus::Required);
  EXPECT_EQ(g.TimeScale(), 0);
  EXPECT_EQ(g.continued, 0);
  EXPECT_EQ(g.Events(), (std::vector<std::string>{"ump_reset", "ump_check", "ump_loadshow"}));

  ASSERT_TRUE(g.consent->PressDialogButton(UserChoice::Consent));
  g.runner.Frames(3);
  EXPECT_EQ(g.Events(), (std::vector<std::string>{"ump_reset", "ump_check", "ump_loadshow",
                                                  "ump_loadshow_success", "ump_status_Obtained"}));
  EXPECT_EQ(g.log.Count(engine::LogLevel::Info, "UMP OBTAINED --> LOAD AND SHOW SUCCESS"), 1);
  EXPECT_TRUE(g.ump->CanRequestAds);
  EXPECT_EQ(g.TimeScale(), 1);
  EXPECT_EQ(g.continued, 1);
}

TEST(UmpConsent, AFormErrorIsCountedAndTheGatheringStillFinishes) {
  ConsentSdkSettings s;
  // Only the form fails here. The update succeeds and leaves the status at Required, which is why
  // the last event is ump_status_Required while the game still resumes.
  s.formLoadErrorMessage = "Form unavailable";
  Scene g(s);
  g.Gather();
  g.runner.RunSeconds(1);
  EXPECT_EQ(g.Events(), (std::vector<std::string>{"ump_reset", "ump_check", "ump_loadshow",
                                                  "ump_loadshow_error", "ump_status_Required"}));
  EXPECT_EQ(g.log.Count(engine::LogLevel::Error, "UMP REQUIRED --> Form unavailable"), 1);
  EXPECT_TRUE(g.ump->HasUnknownError);
  EXPECT_EQ(g.continued, 1);
  EXPECT_EQ(g.TimeScale(), 1);
}

TEST(UmpConsent, ASecondGatheringDuringOneOnlyLogsChecking) {
  ConsentSdkSettings s;
  // Without an answer the first gathering stays open, so the second call is certain to overlap it.
  s.neverAnswerUpdate = true;
  Scene g(s);
  g.Gather();
  g.Gather();
  EXPECT_EQ(g.log.Count(engine::LogLevel::Error, "UMP UNKNOWN CHECKING"), 1);
  // One update request and one reset for two calls: the second stops before it touches the SDK.
  EXPECT_EQ(g.consent->UpdateRequests(), 1);
  EXPECT_EQ(g.consent->Resets(), 1);
  g.runner.RunSeconds(3);
  // The counter covers both calls, so 0 shows that the refused gathering does not run its
  // continuation either.
  EXPECT_EQ(g.continued, 0);
  EXPECT_EQ(g.TimeScale(), 0);
}

TEST(UmpConsent, DebugGeographySendsDebugSettings) {
  ConsentSdkSettings s;
  // The settings ask for no consent, so the Required status at the end can only come from the
  // debug geography.
  s.consentRequired = false;
  Scene g(s);
  g.Gather();
  ASSERT_TRUE(g.consent->LastRequestParameters().has_value());
  EXPECT_FALSE(g.consent->LastRequestParameters()->ConsentDebugSettings.has_value());
  // The first gathering must finish before the next Gather, which would otherwise only log that a
  // check is running.
  g.runner.RunSeconds(1);

  g.ump->debugGeography = sdk::consent::DebugGeography::EEA;
  g.ump->testDeviceIds = {"333422B3F7088CEC57E7E9C24342C760"};
  g.Gather();
  // The SDK keeps the parameters of the latest request, so they can be read before the answer
  // arrives. The fields set just above are picked up because the parameters are built anew for
  // each gathering.
  const auto parameters = g.consent->LastRequestParameters();
  ASSERT_TRUE(parameters && parameters->ConsentDebugSettings);
  EXPECT_EQ(parameters->ConsentDebugSettings->DebugGeography, sdk::consent::DebugGeography::EEA);
  EXPECT_EQ(parameters->ConsentDebugSettings->TestDeviceHashedIds, g.ump->testDeviceIds);
  EXPECT_FALSE(parameters->TagForUnderAgeOfConsent);
  g.runner.RunSeconds(1);  // the EEA geography asks for consent
  EXPECT_EQ(g.consent->GetConsentStatus(), ConsentStatus::Required);
}

TEST(UmpConsent, PrivacyOptionsReportSuccessAndErrors) {
  Scene g;
  g.Gather();
  g.runner.RunSeconds(1);
  ASSERT_TRUE(g.consent->PressDialogButton(UserChoice::Consent));
  g.runner.Frames(3);

  auto& button = g.runner.GetScene().CreateObject("Privacy").AddComponent<engine::Button>();
  // Disabled beforehand, so that finding it interactable later proves the component switched it
  // back on.
  button.SetInteractable(false);
  std::vector<std::string> results;
  const auto record = [&](const std::optional<std::string>& e) {
    results.push_back(e.value_or("ok"));
  };
  g.ump->ShowPrivacyOptionsForm(&button, record);
  g.runner.Frames(1);
  ASSERT_TRUE(g.consent->PressDialogButton(UserChoice::DoNotConsent));
  g.runner.Frames(2);
  EXPECT_TRUE(button.Interactable());
  EXPECT_EQ(g.log.Count(engine::LogLevel::Info, "UMP Showing privacy options form - SUCCESS"), 1);

  g.consent->Settings().privacyFormErrorMessage = "No activity";
  // The button is optional: a null one must still give the callback its error.
  g.ump->ShowPrivacyOptionsForm(nullptr, record);
  g.runner.Frames(2);
  EXPECT_EQ(results, (std::vector<std::string>{"ok", "No activity"}));
  EXPECT_EQ(
      g.log.Count(engine::LogLevel::Error, "UMP Showing privacy options form - ERROR No activity"),
      1);
  const auto& events = g.Events();
  // Skips the gathering's own five events and keeps the two pairs sent by the two privacy form
  // calls.
  const std::vector<std::string> tail(events.end() - 4, events.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"ump_option_show", "ump_option_show_success",
                                            "ump_option_show", "ump_option_show_error"}));
}

TEST(UmpConsent, ASecondComponentDestroysItsObject) {
  Scene g;
  auto& other = g.runner.GetScene().CreateObject("Other").AddComponent<UMP>();
  // Checked before a frame runs: the duplicate is recognised while AddComponent is still adding
  // it.
  EXPECT_TRUE(other.IsDestroyed());
  EXPECT_EQ(UMP::Instance, g.ump);
  EXPECT_TRUE(g.ump->Object().KeepAcrossSceneChange());
}

}  // namespace
