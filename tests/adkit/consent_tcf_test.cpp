/*
 * Checks what UmpTcfConsent answers for a vendor under different consent states, and how long its
 * wait for consent lasts. A test first brings the consent SDK to a status through Update and,
 * where needed, the form, and then leaves, rewrites or clears the stored TCF values before it
 * asks. Tests that need failing reads swap the Java bridge only after that flow has finished.
 * Answers from the SDK arrive while Run advances the engine, so a run follows the requests.
 */
#include "adkit/admob/ump_tcf_consent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "consent_fixture.h"
#include "sdk/consent/tcf_store.h"

namespace TVKit::Ads::AdMob {
namespace {

using sdk::consent::ConsentSdkSettings;
using sdk::consent::ConsentStatus;
using sdk::consent::TcfStore;
using sdk::consent::TcfValues;
using sdk::consent::UserChoice;
using testing::ConsentFixture;

// A bridge whose every Java call fails, counting the calls.
class BrokenBridge final : public sdk::java::IJavaBridge {
 public:
  // The counter is shared because the bridge itself is handed over to JavaBridge::Use; the test
  // keeps its own pointer and reads the count afterwards.
  explicit BrokenBridge(std::shared_ptr<std::atomic<int>> calls) : calls_(std::move(calls)) {}
  std::string_view BackendName() const override { return "broken"; }
  sdk::java::JavaResult New(std::string_view, std::span<const sdk::java::JavaValue>) override {
    return Fail();
  }
  sdk::java::JavaResult Call(const sdk::java::JavaObjectPtr&, std::string_view,
                             const sdk::java::JavaReturn&,
                             std::span<const sdk::java::JavaValue>) override {
    return Fail();
  }
  sdk::java::JavaResult CallStatic(std::string_view, std::string_view, const sdk::java::JavaReturn&,
                                   std::span<const sdk::java::JavaValue>) override {
    return Fail();
  }
  sdk::java::JavaResult CreateProxy(std::string_view, sdk::java::ProxyHandler) override {
    return Fail();
  }
  // Releasing an object is not a failing call and leaves the count alone.
  void Release(const sdk::java::JavaObjectPtr&) override {}

 private:
  // New, Call, CallStatic and CreateProxy all end here, so a count of 0 proves that none of them
  // was tried.
  sdk::java::JavaResult Fail() {
    ++*calls_;
    return sdk::java::JavaResult::Fail("java.lang.IllegalStateException: no JVM");
  }
  std::shared_ptr<std::atomic<int>> calls_;
};

// The user's answer stored through the form, so the SDK and the preferences agree.
void Answer(ConsentFixture& f, UserChoice choice) {
  // The order matters: Update must have settled before the form is requested, and the form must be
  // on screen before its button can be pressed. The runs in between deliver those answers.
  f.sdk.Update({}, nullptr);
  f.Run(0.5);
  f.sdk.LoadConsentForm(
      [](std::shared_ptr<sdk::consent::ConsentForm> form, sdk::consent::OptionalFormError) {
        if (form) form->Show(nullptr);
      });
  f.Run(0.5);
  // A false here means that no dialog was there to press. ASSERT_TRUE returns from the function it
  // stands in, which therefore has to return void.
  ASSERT_TRUE(f.sdk.PressDialogButton(choice));
  f.Run(0.1);
}

// Vendor ids count from 1 and the string from 0, so the bit of vendor 755 is the character at
// index 754.
constexpr int kVendor = 755;

TEST(ConsentTcf, NotRequiredIsConsentWithoutReadingAnyValue) {
  ConsentSdkSettings s;
  s.consentRequired = false;
  ConsentFixture f(s);
  f.sdk.Update({}, nullptr);
  f.Run(0.5);
  ASSERT_EQ(f.sdk.GetConsentStatus(), ConsentStatus::NotRequired);
  auto calls = std::make_shared<std::atomic<int>>(0);
  // Swapped in only once the status is NotRequired. From here on a read of a stored value would
  // raise the counter, so the zero below shows that the status alone gave the answer.
  sdk::java::JavaBridge::Use(std::make_unique<BrokenBridge>(calls));
  EXPECT_TRUE(UmpTcfConsent::HasVendorConsent(kVendor, std::vector<int>{1, 3}, "[Vendor]"));
  EXPECT_EQ(calls->load(), 0);
}

TEST(ConsentTcf, WithoutGdprAppliesTheAnswerIsCanRequestAds) {
  ConsentFixture f;
  Answer(f, UserChoice::Consent);
  TcfStore::Clear();  // "IABTCF_gdprApplies" absent reads as 0
  EXPECT_TRUE(f.sdk.CanRequestAds());
  EXPECT_TRUE(UmpTcfConsent::HasVendorConsent(kVendor, std::vector<int>{1}, "[Vendor]"));

  // Reset drops the stored answer, and the next Update asks for consent again. The TCF values are
  // still absent, so the same query now follows CanRequestAds to false.
  f.sdk.Reset();
  f.sdk.Update({}, nullptr);
  f.Run(0.5);
  ASSERT_EQ(f.sdk.GetConsentStatus(), ConsentStatus::Required);
  EXPECT_FALSE(f.sdk.CanRequestAds());
  EXPECT_FALSE(UmpTcfConsent::HasVendorConsent(kVendor, std::vector<int>{1}, "[Vendor]"));
  // Tells a plain "no" from the failure path, which also answers false but logs a warning.
  EXPECT_FALSE(f.log.Contains("Read TCF failed"));
}

// One query against hand-written TCF strings, with the expected answer and whether a warning goes
// with it.
struct BitCase {
  const char* name;
  std::string vendors;
  std::string purposes;
  // An empty list and no list differ: empty asks for no purpose and leaves the decision to the
  // vendor bit, while nullopt is answered with false and a warning.
  std::optional<std::vector<int>> asked;
  int vendorId;
  bool expected;
  bool warns;
};

class ConsentTcfBits : public ::testing::TestWithParam<BitCase> {};

TEST_P(ConsentTcfBits, VendorAndPurposeBitsDecide) {
  const BitCase& c = GetParam();
  ConsentFixture f;
  Answer(f, UserChoice::Consent);
  // Written after Answer so that it replaces what the form stored. The leading 1 makes GDPR apply,
  // without which the strings would not decide. Purposes come before vendors here, the reverse of
  // their order in BitCase.
  TcfStore::Write(TcfValues{1, c.purposes, c.vendors});
  EXPECT_EQ(UmpTcfConsent::HasVendorConsent(c.vendorId, c.asked, "[Vendor]"), c.expected);
  EXPECT_EQ(f.log.Contains("[Vendor] Read TCF failed: "), c.warns);
}

// 754 zeros and a final "1": only vendor 755 is granted, so reading a neighbouring index gives
// false or falls past the end.
const std::string kVendorSet = std::string(kVendor - 1, '0') + "1";

// A string too short for the id counts as a refusal, without a warning: 754 ones have no index
// 754, and "11" has no purpose 3. In "1110111111" the zero at index 3 refuses purpose 4 although 1
// and 7 are granted. Ids below 1 are invalid input and do warn, even beside a granted purpose.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsentTcfBits,
    ::testing::Values(
        BitCase{"AllGranted", kVendorSet, "1111111111", std::vector<int>{1, 3, 4, 7}, kVendor, true,
                false},
        BitCase{"EmptyPurposeList", kVendorSet, "", std::vector<int>{}, kVendor, true, false},
        BitCase{"VendorStringShorterThanTheId", std::string(kVendor - 1, '1'), "1111111111",
                std::vector<int>{1}, kVendor, false, false},
        BitCase{"VendorBitClear", std::string(kVendor, '0'), "1111111111", std::vector<int>{1},
                kVendor, false, false},
        BitCase{"OnePurposeMissing", kVendorSet, "1110111111", std::vector<int>{1, 4, 7}, kVendor,
                false, false},
        BitCase{"PurposeStringTooShort", kVendorSet, "11", std::vector<int>{1, 3}, kVendor, false,
                false},
        BitCase{"NoPurposeList", kVendorSet, "1111111111", std::nullopt, kVendor, false, true},
        BitCase{"ZeroVendorId", kVendorSet, "1111111111", std::vector<int>{1}, 0, false, true},
        BitCase{"NegativePurposeId", kVendorSet, "1111111111", std::vector<int>{1, -2}, kVendor,
                false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Obtained means that the user has answered, not that the answer was yes. The empty purpose list
// leaves the vendor bit as the one thing that can refuse.
TEST(ConsentTcf, RefusedConsentStoresZeros) {
  ConsentFixture f;
  Answer(f, UserChoice::DoNotConsent);
  EXPECT_EQ(f.sdk.GetConsentStatus(), ConsentStatus::Obtained);
  EXPECT_FALSE(UmpTcfConsent::HasVendorConsent(kVendor, std::vector<int>{}, "[Vendor]"));
}

TEST(ConsentTcf, AFailingJavaCallIsAWarningAndFalse) {
  ConsentFixture f;
  Answer(f, UserChoice::Consent);
  auto calls = std::make_shared<std::atomic<int>>(0);
  sdk::java::JavaBridge::Use(std::make_unique<BrokenBridge>(calls));
  EXPECT_FALSE(UmpTcfConsent::HasVendorConsent(kVendor, std::vector<int>{1}, "[Vendor]"));
  // Shows that the false came from an attempted read and not from an earlier exit.
  EXPECT_GT(calls->load(), 0);
  EXPECT_EQ(
      f.log.Count(engine::LogLevel::Warning, "[Vendor] Read TCF failed: no application context"),
      1);
}

TEST(ConsentTcf, WaitingEndsAtOnceWhenConsentIsNotRequired) {
  ConsentFixture f;
  // The task runs up to its first wait inside the start call, so it can be finished before a
  // single frame has run.
  const engine::TaskHandle h =
      f.runner.GetEngine().StartStaticTask(UmpTcfConsent::WaitForConsentAsync());
  EXPECT_FALSE(f.runner.GetEngine().Tasks().IsRunning(h));  // status Unknown: no wait at all
}

TEST(ConsentTcf, WaitingWhileRequiredEndsAfterSixtySeconds) {
  ConsentFixture f;
  f.sdk.Update({}, nullptr);
  f.Run(0.5);
  ASSERT_EQ(f.sdk.GetConsentStatus(), ConsentStatus::Required);
  auto& tasks = f.runner.GetEngine().Tasks();
  const engine::TaskHandle h =
      f.runner.GetEngine().StartStaticTask(UmpTcfConsent::WaitForConsentAsync());
  // 59.9 s and then 60.1 s after the start enclose the limit of 60 s from both sides.
  f.Run(59.9);
  EXPECT_TRUE(tasks.IsRunning(h));
  f.Run(0.2);
  EXPECT_FALSE(tasks.IsRunning(h));

  // A consent given while waiting ends the wait at the next poll.
  const engine::TaskHandle again =
      f.runner.GetEngine().StartStaticTask(UmpTcfConsent::WaitForConsentAsync());
  f.sdk.LoadConsentForm(
      [](std::shared_ptr<sdk::consent::ConsentForm> form, sdk::consent::OptionalFormError) {
        if (form) form->Show(nullptr);
      });
  f.Run(0.5);
  ASSERT_TRUE(f.sdk.PressDialogButton(UserChoice::Consent));
  // About 1.1 s have passed since this second wait began, far from the 60 s limit, so only the new
  // consent can have ended it.
  f.Run(0.6);
  EXPECT_FALSE(tasks.IsRunning(again));
}

}  // namespace
}  // namespace TVKit::Ads::AdMob
