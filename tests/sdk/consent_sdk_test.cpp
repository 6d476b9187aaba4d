/*
 * Runs ConsentSdk on a headless engine and checks the status it reports, the forms it shows and
 * the IABTCF values it stores. A helper object builds the engine, and its callbacks copy each
 * answer into plain fields; a test calls the service, runs frames or seconds so that the callbacks
 * fire, then reads those fields. Stored values are read through the process-wide Java bridge,
 * which each helper replaces as it is built. The last test builds several launches over one data
 * folder to see which answers outlive a process.
 */
#include "sdk/consent/consent_sdk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"
#include "engine/platform/network.h"
#include "engine/platform/paths.h"
#include "sdk/java/java_bridge.h"

namespace sdk::consent {
namespace {

// The callbacks made here capture this and write into the fields, so the object must stay in place
// while an answer is pending.
struct Sdk {
  explicit Sdk(ConsentSdkSettings s = {}) {
    engine::Log::SetConsoleEnabled(false);
    // Must come before any preference is read or written: the bridge is global, and a new one
    // keeps values stored by an earlier test out of this one.
    java::JavaBridge::Use(java::JavaBridge::Make("inproc"));
    network = &runner.GetEngine().AddService<engine::Network>();
    consent = &runner.GetEngine().AddService<ConsentSdk>(runner.GetEngine(), std::move(s));
  }
  // The stored TCF values, read as the app reads them on a device.
  static std::optional<int> GdprApplies() {
    auto& bridge = java::JavaBridge::Get();
    auto prefs = bridge.DefaultSharedPreferences();
    // The key is looked up first because getInt returns its default, 0, for a missing key, and 0
    // is also a real stored answer. A missing key therefore becomes nullopt.
    auto has = bridge.CallMethod<bool>(prefs, "contains", std::string("IABTCF_gdprApplies"));
    if (!has.As<bool>().value_or(false)) return std::nullopt;
    return bridge.CallMethod<int32_t>(prefs, "getInt", std::string("IABTCF_gdprApplies"), 0)
        .As<int32_t>();
  }
  // Gives "-" when the key is absent, as the default passed to getString, and "?" when the call
  // itself yields no string, so a failed call cannot pass for a missing key.
  static std::string String(const char* key) {
    auto& bridge = java::JavaBridge::Get();
    auto prefs = bridge.DefaultSharedPreferences();
    return bridge.CallMethod<std::string>(prefs, "getString", std::string(key), std::string("-"))
        .As<std::string>()
        .value_or("?");
  }
  void UpdateAndWait(const ConsentRequestParameters& p = {}) {
    consent->Update(p, [this](OptionalFormError e) {
      answered = true;
      error = e;
    });
    // Half a second covers the default update latency, which the first test places between 0.25
    // and 0.35 s.
    runner.RunSeconds(0.5);
  }
  // Loads the form and shows it from inside the load callback. Unless the settings make the form
  // answer itself or fail, it returns with the dialog still up. It does not clear dismissed or
  // dismissError, so a test that shows a second form resets what it checks.
  void ShowForm() {
    consent->LoadConsentForm([this](std::shared_ptr<ConsentForm> form, OptionalFormError e) {
      loadError = e;
      // A failed load passes a null form, and then only loadError tells what happened.
      if (form)
        form->Show([this](OptionalFormError d) {
          dismissed = true;
          dismissError = d;
        });
    });
    runner.RunSeconds(0.5);
  }

  engine::HeadlessRunner runner;
  // Both pointers refer to services added to the runner's engine, so they are of use only while
  // the runner lives.
  engine::Network* network = nullptr;
  ConsentSdk* consent = nullptr;
  bool answered = false;
  OptionalFormError error, loadError, dismissError;
  bool dismissed = false;
};

TEST(ConsentSdk, TheUpdateAnswersAfterItsLatencyWithTheUsersSituation) {
  Sdk s;
  EXPECT_EQ(s.consent->GetConsentStatus(), ConsentStatus::Unknown);
  s.consent->Update({}, [&](OptionalFormError e) {
    s.answered = true;
    s.error = e;
  });
  // The two runs bracket the latency: nothing may arrive by 0.25 s, and the answer must be there
  // by 0.35 s.
  s.runner.RunSeconds(0.25);
  EXPECT_FALSE(s.answered);
  s.runner.RunSeconds(0.1);
  EXPECT_TRUE(s.answered);
  EXPECT_FALSE(s.error);
  EXPECT_EQ(s.consent->GetConsentStatus(), ConsentStatus::Required);
  EXPECT_TRUE(s.consent->IsConsentFormAvailable());
  // A successful update is not enough for ads: consent is required here and has not been given
  // yet.
  EXPECT_FALSE(s.consent->CanRequestAds());
  EXPECT_EQ(s.consent->GetPrivacyOptionsRequirementStatus(),
            PrivacyOptionsRequirementStatus::Required);
}

TEST(ConsentSdk, OutsideTheGdprNoConsentIsNeededAndGdprAppliesIsZero) {
  ConsentSdkSettings settings;
  settings.consentRequired = false;
  Sdk s(settings);
  s.UpdateAndWait();
  EXPECT_EQ(s.consent->GetConsentStatus(), ConsentStatus::NotRequired);
  EXPECT_TRUE(s.consent->CanRequestAds());
  EXPECT_FALSE(s.consent->IsConsentFormAvailable());
  // Zero is written although no form was shown, and it differs from nullopt, which would mean that
  // nothing was stored.
  EXPECT_EQ(Sdk::GdprApplies(), 0);
}

TEST(ConsentSdk, TheDebugGeographyOverridesTheRegion) {
  Sdk s;
  ConsentRequestParameters p;
  // The default settings lead to Required, so NotRequired can only come from the debug geography.
  p.ConsentDebugSettings = ConsentDebugSettings{DebugGeography::NotEEA, {"hash"}};
  s.UpdateAndWait(p);
  EXPECT_EQ(s.consent->GetConsentStatus(), ConsentStatus::NotRequired);
  // Now both are turned round: the settings ask for no consent and the debug geography says EEA.
  // Required shows that the override wins in this direction too.
  p.ConsentDebugSettings->DebugGeography = DebugGeography::EEA;
  s.consent->Settings().consentRequired = false;
  s.UpdateAndWait(p);
  EXPECT_EQ(s.consent->GetConsentStatus(), ConsentStatus::Required);
  EXPECT_EQ(s.consent->UpdateRequests(), 2);
  EXPECT_EQ(s.consent->LastRequestParameters()->ConsentDebugSettings->TestDeviceHashedIds,
            std::vector<std::string>{"hash"});
}

TEST(ConsentSdk, ErrorsOfflineAndSilence) {
  Sdk s;
  s.network->SetReachability(engine::NetworkReachability::NotReachable);
  s.UpdateAndWait();
  ASSERT_TRUE(s.error);
  EXPECT_EQ(s.error->ErrorCode, 2);
  // A failed update leaves the status as it was, here Unknown because no update has succeeded yet.
  EXPECT_EQ(s.consent->GetConsentStatus(), ConsentStatus::Unknown);

  // Carrier data counts as reachable, so the next error comes from the settings and not from the
  // network.
  s.network->SetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  s.consent->Settings().updateErrorMessage = "Misconfigured";
  s.UpdateAndWait();
  ASSERT_TRUE(s.error);
  EXPECT_EQ(s.error->Message, "Misconfigured");

  s.consent->Settings().updateErrorMessage.clear();
  s.consent->Settings().neverAnswerUpdate = true;
  // The updates above have already set this flag, so it must be cleared before silence can be told
  // from an answer.
  s.answered = false;
  s.consent->Update({}, [&](OptionalFormError) { s.answered = true; });
  s.runner.RunSeconds(60);
  EXPECT_FALSE(s.answered);
}

TEST(ConsentSdk, AConsentGivenInTheDialogStoresTheTcfValues) {
  Sdk s;
  s.UpdateAndWait();
  s.ShowForm();
  ASSERT_TRUE(s.consent->Dialog().has_value());
  EXPECT_EQ(s.consent->Dialog()->kind, ConsentDialog::Kind::ConsentForm);
  EXPECT_EQ(s.consent->Dialog()->buttons.size(), 3u);
  EXPECT_FALSE(s.dismissed);
  // The press takes the dialog down at once, but the dismissal callback arrives with the next
  // frame; hence the single frame before dismissed is checked.
  EXPECT_TRUE(s.consent->PressDialogButton(UserChoice::Consent));
  EXPECT_FALSE(s.consent->Dialog().has_value());
  s.runner.Frames(1);
  EXPECT_TRUE(s.dismissed);
  EXPECT_FALSE(s.dismissError);
  EXPECT_EQ(s.consent->GetConsentStatus(), ConsentStatus::Obtained);
  EXPECT_TRUE(s.consent->CanRequestAds());
  EXPECT_EQ(Sdk::GdprApplies(), 1);
  // One digit per TCF purpose, 1 for consent; the vendor string below works the same way with 1000
  // digits.
  EXPECT_EQ(Sdk::String("IABTCF_PurposeConsents"), "11111111111");
  EXPECT_EQ(Sdk::String("IABTCF_VendorConsents"), std::string(1000, '1'));
  EXPECT_FALSE(s.consent->PressDialogButton(UserChoice::Consent));  // nothing on screen

  // A later update remembers the choice.
  s.UpdateAndWait();
  EXPECT_EQ(s.consent->GetConsentStatus(), ConsentStatus::Obtained);

  // Reset removes the stored keys as well as the status, so the readers report absence (nullopt
  // and "-") and the next update asks again.
  s.consent->Reset();
  EXPECT_EQ(s.consent->GetConsentStatus(), ConsentStatus::Unknown);
  EXPECT_EQ(Sdk::GdprApplies(), std::nullopt);
  EXPECT_EQ(Sdk::String("IABTCF_VendorConsents"), "-");
  s.UpdateAndWait();
  EXPECT_EQ(s.consent->GetConsentStatus(), ConsentStatus::Required);
}

TEST(ConsentSdk, RefusingStoresZerosAndClosingChangesNothing) {
  Sdk s;
  s.UpdateAndWait();
  s.ShowForm();
  // Closing counts as a dismissal but not as an answer: the callback fires, the status stays
  // Required and not even IABTCF_gdprApplies is written.
  ASSERT_TRUE(s.consent->PressDialogButton(UserChoice::Close));
  s.runner.Frames(1);
  EXPECT_TRUE(s.dismissed);
  EXPECT_EQ(s.consent->GetConsentStatus(), ConsentStatus::Required);
  EXPECT_EQ(Sdk::GdprApplies(), std::nullopt);

  // From here the form answers itself after two seconds, so no button is pressed.
  s.consent->Settings().formChoice = UserChoice::DoNotConsent;
  s.consent->Settings().formAnswerSeconds = 2;
  s.dismissed = false;
  s.ShowForm();  // shown 0.3 s after the load began; answered 2 s later
  // ShowForm has already run 0.5 s. The answer is due at 0.3 + 2 = 2.3 s: this run ends at 2.2 s,
  // before it, and the next one at 2.4 s, after it.
  s.runner.RunSeconds(1.7);
  EXPECT_FALSE(s.dismissed);
  s.runner.RunSeconds(0.2);
  EXPECT_TRUE(s.dismissed);
  // Obtained means that an answer was given, not that it was yes; the refusal shows only in the
  // zeros.
  EXPECT_EQ(s.consent->GetConsentStatus(), ConsentStatus::Obtained);
  EXPECT_EQ(Sdk::String("IABTCF_PurposeConsents"), "00000000000");
}

TEST(ConsentSdk, FormLoadAndShowFailures) {
  ConsentSdkSettings settings;
  settings.formAvailable = false;
  Sdk s(settings);
  s.UpdateAndWait();
  s.ShowForm();
  ASSERT_TRUE(s.loadError);
  EXPECT_EQ(s.loadError->Message, "No available form.");

  s.consent->Settings().formAvailable = true;
  s.consent->Settings().formShowErrorMessage = "Activity gone";
  s.UpdateAndWait();
  s.loadError.reset();
  s.ShowForm();
  // This time the load succeeds and Show fails, so the error arrives through the dismissal
  // callback instead of the load callback.
  EXPECT_FALSE(s.loadError);
  ASSERT_TRUE(s.dismissError);
  EXPECT_EQ(s.dismissError->Message, "Activity gone");
  // The failed load is counted as well: one without a form and one whose form could not be shown.
  EXPECT_EQ(s.consent->FormLoads(), 2);
}

TEST(ConsentSdk, LoadAndShowIfRequiredAnswersAtOnceWhenNothingIsRequired) {
  ConsentSdkSettings settings;
  settings.consentRequired = false;
  Sdk s(settings);
  s.UpdateAndWait();
  bool done = false;
  // Sets done only when the call completes without an error, so a failure would look like no
  // completion.
  s.consent->LoadAndShowConsentFormIfRequired([&](OptionalFormError e) { done = !e; });
  // One frame is enough because no form is loaded on this path, as the zero load count confirms.
  s.runner.Frames(1);
  EXPECT_TRUE(done);
  EXPECT_EQ(s.consent->FormLoads(), 0);

  s.consent->Settings().consentRequired = true;
  // Drops the NotRequired status; the update that follows then takes up the changed setting.
  s.consent->Reset();
  s.UpdateAndWait();
  done = false;
  s.consent->LoadAndShowConsentFormIfRequired([&](OptionalFormError e) { done = !e; });
  s.runner.RunSeconds(0.5);
  // With a form on screen the callback waits for the user, however long the load has been
  // finished.
  EXPECT_FALSE(done);
  ASSERT_TRUE(s.consent->PressDialogButton(UserChoice::Consent));
  s.runner.Frames(1);
  EXPECT_TRUE(done);
}

TEST(ConsentSdk, ThePrivacyFormNeedsItsRequirement) {
  Sdk s;
  OptionalFormError result;
  bool done = false;
  // No update has run, so nothing has made the privacy options required. The call still answers,
  // with an error, and the caller is not left waiting.
  s.consent->ShowPrivacyOptionsForm([&](OptionalFormError e) {
    done = true;
    result = e;
  });
  s.runner.Frames(1);
  ASSERT_TRUE(done && result);
  EXPECT_EQ(result->Message, "Privacy options form is not required.");
  EXPECT_EQ(ToString(ConsentStatus::NotRequired), "NotRequired");
  EXPECT_EQ(ToString(PrivacyOptionsRequirementStatus::Required), "Required");
}

// A launch of the app: a new process (fresh preferences) over the same data folder.
struct AppLaunch {
  explicit AppLaunch(const std::filesystem::path& dir, ConsentSdkSettings s = {}) {
    engine::Log::SetConsoleEnabled(false);
    // A new bridge stands for the new process. Its preferences start empty, so whatever the SDK
    // remembers must have come from the data folder.
    java::JavaBridge::Use(java::JavaBridge::Make("inproc"));
    // The folder shared by the launches; it is added before ConsentSdk, which is built with the
    // same engine.
    runner.GetEngine().AddService<engine::Paths>(dir);
    runner.GetEngine().AddService<engine::Network>();
    consent = &runner.GetEngine().AddService<ConsentSdk>(runner.GetEngine(), std::move(s));
  }
  ConsentStatus StatusAfterUpdate() {
    consent->Update({}, [](OptionalFormError) {});
    runner.RunSeconds(0.5);
    return consent->GetConsentStatus();
  }
  engine::HeadlessRunner runner;
  ConsentSdk* consent = nullptr;
};

struct KeptRow {
  // Serves both as folder name and as test name, so it must be unique and hold only letters,
  // digits and underscores.
  const char* what;
  UserChoice answer;
  size_t vendorsNextLaunch;  // the vendor list the next launch asks about
  ConsentStatus nextLaunch;
  std::string purposesNextLaunch;  // as stored for the app to read, "-" for none
};
class ConsentKeptBetweenLaunches : public ::testing::TestWithParam<KeptRow> {};

TEST_P(ConsentKeptBetweenLaunches, TheNextLaunchAsksOnlyWhenTheAnswerDoesNotHold) {
  const KeptRow& row = GetParam();
  const std::filesystem::path dir =
      std::filesystem::path(LOOPSTAGE_TEST_ARTIFACTS) / "consent_kept" / row.what;
  // An answer left by an earlier run would make the first launch start as Obtained and fail the
  // check below.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    // The scope ends this launch, engine included, before the second one opens the same folder.
    AppLaunch first(dir);
    ASSERT_EQ(first.StatusAfterUpdate(), ConsentStatus::Required);
    first.consent->LoadConsentForm([](std::shared_ptr<ConsentForm> form, OptionalFormError) {
      if (form) form->Show({});
    });
    first.runner.RunSeconds(0.5);
    ASSERT_TRUE(first.consent->PressDialogButton(row.answer));
    first.runner.Frames(1);
  }
  ConsentSdkSettings next;
  // The kept answer holds only for the list it was given for: 1000 vendors match the first launch,
  // while 1200 make the SDK ask again and leave no purposes stored.
  next.vendorConsents = std::string(row.vendorsNextLaunch, '1');
  AppLaunch second(dir, next);
  EXPECT_EQ(second.StatusAfterUpdate(), row.nextLaunch);
  EXPECT_EQ(Sdk::String("IABTCF_PurposeConsents"), row.purposesNextLaunch);
  // A reset forgets the kept answer too.
  second.consent->Reset();
  // Another new bridge, so clearing the preferences alone would not be enough: an answer still in
  // the folder would bring Obtained back here.
  AppLaunch third(dir);
  EXPECT_EQ(third.StatusAfterUpdate(), ConsentStatus::Required);
}

// The first three rows keep the vendor list and vary the answer; the last varies the list. A
// refusal is kept just as a consent is, while closing keeps nothing.
INSTANTIATE_TEST_SUITE_P(
    Answers, ConsentKeptBetweenLaunches,
    ::testing::Values(
        KeptRow{"consented", UserChoice::Consent, 1000, ConsentStatus::Obtained, "11111111111"},
        KeptRow{"refused", UserChoice::DoNotConsent, 1000, ConsentStatus::Obtained, "00000000000"},
        KeptRow{"closed", UserChoice::Close, 1000, ConsentStatus::Required, "-"},
        KeptRow{"new_vendors", UserChoice::Consent, 1200, ConsentStatus::Required, "-"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace sdk::consent
