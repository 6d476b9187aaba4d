/*
 * Shows the consent form through its view on an offscreen target and answers it with scripted
 * taps, as a user would. The path runs from the SDK's update and form load to the dialog, through
 * a tap on one of its buttons, and back to the SDK as a status, a dismissal callback and a stored
 * preference. Rig owns the engine and holds what the callback reported, and the parameterised test
 * repeats the path for each choice.
 */
#include "sdk/consent/consent_dialog_view.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/backend/headless/headless_runner.h"
#include "engine/backend/headless/offscreen_target.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/log.h"
#include "engine/platform/network.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "sdk/consent/consent_sdk.h"
#include "sdk/java/java_bridge.h"

namespace sdk::consent {
namespace {

// Sets up the Java bridge, the render target and the services before the view that uses them. The
// callbacks in ShowForm capture this, so a Rig has to stay where it is and outlive the form.
struct Rig {
  Rig() {
    engine::Log::SetConsoleEnabled(false);
    // Puts a newly made bridge in use for each Rig, so that consents stored for one choice are not
    // found by the next; the Close row counts on an unset preference.
    java::JavaBridge::Use(java::JavaBridge::Make("inproc"));
    engine::OffscreenTarget::Install(runner.GetEngine(), 1280, 720);
    runner.GetEngine().AddService<engine::Network>();
    consent = &runner.GetEngine().AddService<ConsentSdk>(runner.GetEngine());
    view = &runner.GetScene().CreateObject("Consent View").AddComponent<ConsentDialogView>();
  }
  // Goes through update, load and show, with half a second of frames after the first two steps for
  // their answers. The inner callback runs only when the form is dismissed, so dismissed stays
  // false on return.
  void ShowForm() {
    consent->Update({}, [](OptionalFormError) {});
    runner.RunSeconds(0.5);
    consent->LoadConsentForm([this](std::shared_ptr<ConsentForm> form, OptionalFormError) {
      if (form)
        form->Show([this](OptionalFormError e) {
          dismissed = true;
          dismissError = e;
        });
    });
    runner.RunSeconds(0.5);
  }
  // Gives the stored string, "-" when the preference was never written, or "?" when the bridge
  // returns something that is not a string.
  static std::string PurposeConsents() {
    auto& bridge = java::JavaBridge::Get();
    return bridge
        .CallMethod<std::string>(bridge.DefaultSharedPreferences(), "getString",
                                 std::string("IABTCF_PurposeConsents"), std::string("-"))
        .As<std::string>()
        .value_or("?");
  }
  // The centre of a node on the overlay canvas, where world units are screen pixels.
  static engine::Vec2 Centre(const engine::Button& b) {
    std::array<engine::Vec3, 4> c;
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: from (100, 50) and
    // (300, 90) it gives (200, 70).
    b.Object().GetComponent<engine::RectTransform>()->GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }

  engine::HeadlessRunner runner;
  ConsentSdk* consent = nullptr;
  ConsentDialogView* view = nullptr;
  bool dismissed = false;
  OptionalFormError dismissError;
};

TEST(ConsentDialogView, HiddenWithoutAForm) {
  Rig rig;
  rig.runner.Frames(2);
  EXPECT_FALSE(rig.view->Shown());
  EXPECT_EQ(rig.view->ButtonCount(), 0u);
}

// A choice with the status and the stored purposes expected after it. The purposes string has one
// digit per purpose, 1 for consent and 0 for refusal.
struct ChoiceRow {
  UserChoice choice;
  ConsentStatus status;
  std::string purposes;
  // GoogleTest finds this by name and prints the button's label for a failing row.
  friend void PrintTo(const ChoiceRow& r, std::ostream* os) {
    *os << ConsentDialogView::ButtonText(r.choice);
  }
};
class ConsentDialogButtons : public ::testing::TestWithParam<ChoiceRow> {};

TEST_P(ConsentDialogButtons, AClickOnAButtonAnswersTheSdk) {
  Rig rig;
  rig.ShowForm();
  ASSERT_TRUE(rig.consent->Dialog().has_value());
  rig.runner.Frames(1);
  ASSERT_TRUE(rig.view->Shown());
  EXPECT_EQ(rig.view->Title(), rig.consent->Dialog()->title);
  // The form says what it asks, under its title.
  const engine::SceneObject* message = rig.runner.GetScene().FindObject("Consent Dialog Message");
  ASSERT_NE(message, nullptr);
  ASSERT_TRUE(message->ActiveInHierarchy());
  EXPECT_EQ(message->GetComponent<engine::Text>()->text, rig.consent->Dialog()->message);
  // The comparison above would also pass with two empty texts; a minimum length rules that out.
  EXPECT_GT(rig.consent->Dialog()->message.size(), 40u);
  ASSERT_EQ(rig.view->ButtonCount(), 3u);
  // Starts at the count, which is no valid index, so a choice without a button fails the assertion
  // after the loop.
  size_t index = rig.view->ButtonCount();
  for (size_t i = 0; i < rig.view->ButtonCount(); ++i)
    if (rig.view->ButtonChoice(i) == GetParam().choice) index = i;
  ASSERT_LT(index, rig.view->ButtonCount());

  engine::ScriptedInput input(rig.runner.GetEngine());
  // A tap beside the window hits the backdrop and answers nothing.
  input.Tap(input.NextFrame(), {20, 20});
  // Placed three frames after the next one, so the first three frames below cover only the tap on
  // the backdrop and the four after them cover this one.
  input.Tap(input.NextFrame() + 3, Rig::Centre(*rig.view->DialogButton(index)));
  rig.runner.Frames(3);
  EXPECT_TRUE(rig.consent->Dialog().has_value());
  EXPECT_FALSE(rig.dismissed);
  rig.runner.Frames(4);
  EXPECT_TRUE(input.Finished());
  EXPECT_TRUE(rig.dismissed);
  EXPECT_FALSE(rig.dismissError);
  EXPECT_FALSE(rig.consent->Dialog().has_value());
  EXPECT_FALSE(rig.view->Shown());
  // Closing counts as a dismissal without error but not as an answer: the status stays Required
  // and no purposes are stored.
  EXPECT_EQ(rig.consent->GetConsentStatus(), GetParam().status);
  EXPECT_EQ(Rig::PurposeConsents(), GetParam().purposes);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ConsentDialogButtons,
    ::testing::Values(ChoiceRow{UserChoice::Consent, ConsentStatus::Obtained, "11111111111"},
                      ChoiceRow{UserChoice::DoNotConsent, ConsentStatus::Obtained, "00000000000"},
                      ChoiceRow{UserChoice::Close, ConsentStatus::Required, "-"}));

}  // namespace
}  // namespace sdk::consent
