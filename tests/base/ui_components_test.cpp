/*
 * Steps three small UI components through a headless engine and checks their state between frames.
 * The number given to HeadlessRunner is the length of a frame in seconds, so Frames(n) moves game
 * time on by n steps and the expected values follow from that. Components act only while frames
 * run, apart from direct calls such as Press and Init.
 */
#include <gtest/gtest.h>

#include "base/ui/anti_spam_click.h"
#include "base/ui/smart_rotation.h"
#include "base/ui/text_corotines.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace {

TEST(AntiSpamClick, ClickDisablesTheButtonUntilTheTimePasses) {
  engine::HeadlessRunner runner(0.1);
  auto& o = runner.GetScene().CreateObject("BtnAuto");
  auto& button = o.AddComponent<engine::Button>();
  int presses = 0;
  button.onClick.AddListener([&] { ++presses; });
  // 0.45 lies halfway between the fourth and fifth 0.1 s step, so rounding in the accumulated time
  // cannot move the result to another frame.
  o.AddComponent<AntiSpamClick>().time = 0.45f;
  button.Press();
  EXPECT_EQ(presses, 1);
  EXPECT_FALSE(button.Interactable());
  button.Press();  // ignored while disabled
  EXPECT_EQ(presses, 1);
  runner.Frames(4);  // 0.4 s accumulated
  EXPECT_FALSE(button.Interactable());
  runner.Frames(1);  // 0.5 s > 0.45 s
  EXPECT_TRUE(button.Interactable());
  button.Press();
  EXPECT_EQ(presses, 2);
  runner.Frames(4);
  EXPECT_FALSE(button.Interactable());  // the accumulator started again from 0
}

TEST(AntiSpamClick, DestroyedComponentNoLongerDisablesTheButton) {
  engine::HeadlessRunner runner;
  auto& o = runner.GetScene().CreateObject("Btn");
  auto& button = o.AddComponent<engine::Button>();
  auto& guard = o.AddComponent<AntiSpamClick>();
  runner.GetScene().Destroy(&guard);
  runner.Frames(1);
  button.Press();
  // A click listener left behind by the destroyed component would have disabled the button during
  // Press.
  EXPECT_TRUE(button.Interactable());
}

TEST(SmartRotation, SpinsMinusNinetyDegreesASecondOnceInitialised) {
  engine::HeadlessRunner runner(0.25);
  auto& o = runner.GetScene().CreateObject("Spinner");
  // A start angle other than 0 tells an idle component, which leaves it alone, from Init, which
  // resets it.
  o.localEulerAngles = {0, 0, 33};
  auto& spin = o.AddComponent<SmartRotation>();
  runner.Frames(2);
  EXPECT_FLOAT_EQ(o.localEulerAngles.z, 33);  // not active yet
  spin.Init();
  EXPECT_FLOAT_EQ(o.localEulerAngles.z, 0);
  runner.Frames(2);
  // Two frames of 0.25 s at -90 degrees a second give -45.
  EXPECT_NEAR(o.localEulerAngles.z, -45, 1e-4);
  spin.IsActive = false;
  runner.Frames(2);
  // Clearing IsActive freezes the angle where it is; it does not go back to 0.
  EXPECT_NEAR(o.localEulerAngles.z, -45, 1e-4);
}

TEST(TextCorotines, CyclesEveryZeroPointThreeSecondsAndWraps) {
  engine::HeadlessRunner runner(0.1);
  auto& o = runner.GetScene().CreateObject("Loading");
  auto& label = o.AddComponent<engine::Text>();
  o.AddComponent<TextCorotines>().lstText = {"Loading.", "Loading..", "Loading..."};
  runner.Frames(1);
  EXPECT_EQ(label.text, "Loading.");
  // Three frames of 0.1 s make one 0.3 s step. The third such step runs past the last entry and
  // returns to the first.
  runner.Frames(3);
  EXPECT_EQ(label.text, "Loading..");
  runner.Frames(3);
  EXPECT_EQ(label.text, "Loading...");
  runner.Frames(3);
  EXPECT_EQ(label.text, "Loading.");
}

TEST(TextCorotines, EmptyListLeavesTheLabel) {
  engine::HeadlessRunner runner;
  auto& o = runner.GetScene().CreateObject("Label");
  auto& label = o.AddComponent<engine::Text>();
  label.text = "kept";
  o.AddComponent<TextCorotines>();
  runner.Frames(30);
  // An empty list has no entry to show or to wrap round to, so the component must not touch the
  // label.
  EXPECT_EQ(label.text, "kept");
}

}  // namespace
