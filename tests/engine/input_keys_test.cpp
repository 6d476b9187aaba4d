/*
 * Feeds key events to Input by hand or from a script and checks what each following frame sees.
 * Events are queued by KeyDown() and KeyUp() and become visible when the next frame runs, so each
 * test alternates between sending events and calling Frames(). Edges such as GetKeyDown() last one
 * frame, while GetKey() holds until the release. Two small tests at the end cover key names and
 * the fullscreen switch, which work without key events.
 */
#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/input/window_control.h"

namespace engine {
namespace {

// runner must stay the first member, since input is initialised from its engine.
struct Fixture {
  HeadlessRunner runner;
  Input& input = runner.GetEngine().AddService<Input>();
};

TEST(InputKeys, DownHeldAndUpFollowThePressAndRelease) {
  Fixture f;
  EXPECT_FALSE(f.input.GetKey(KeyCode::M));
  f.input.KeyDown(KeyCode::M);
  f.runner.Frames(1);
  EXPECT_TRUE(f.input.GetKeyDown(KeyCode::M));
  EXPECT_TRUE(f.input.GetKey(KeyCode::M));
  EXPECT_FALSE(f.input.GetKeyUp(KeyCode::M));
  ASSERT_EQ(f.input.KeyPresses().size(), 1u);
  EXPECT_EQ(f.input.KeyPresses()[0].key, KeyCode::M);
  EXPECT_FALSE(f.input.KeyPresses()[0].repeat);
  EXPECT_FALSE(f.input.GetKeyDown(KeyCode::S));

  // With no new event the edge and the press list are cleared, but the key stays held.
  f.runner.Frames(1);
  EXPECT_FALSE(f.input.GetKeyDown(KeyCode::M));
  EXPECT_TRUE(f.input.GetKey(KeyCode::M));
  EXPECT_TRUE(f.input.KeyPresses().empty());

  f.input.KeyUp(KeyCode::M);
  f.runner.Frames(1);
  EXPECT_TRUE(f.input.GetKeyUp(KeyCode::M));
  EXPECT_FALSE(f.input.GetKey(KeyCode::M));
  f.runner.Frames(1);
  EXPECT_FALSE(f.input.GetKeyUp(KeyCode::M));
}

// The release waits a frame when its press arrived in the same one, so code that polls once a
// frame sees both edges.
TEST(InputKeys, APressAndReleaseInOneFrameAreSeenInTwoFrames) {
  Fixture f;
  f.input.KeyDown(KeyCode::Space);
  f.input.KeyUp(KeyCode::Space);
  f.runner.Frames(1);
  EXPECT_TRUE(f.input.GetKeyDown(KeyCode::Space));
  EXPECT_FALSE(f.input.GetKeyUp(KeyCode::Space));
  f.runner.Frames(1);
  EXPECT_TRUE(f.input.GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(f.input.GetKey(KeyCode::Space));
}

TEST(InputKeys, RepeatsOfAHeldKeyArePressesInOrderAndShiftIsNoted) {
  Fixture f;
  f.input.KeyDown(KeyCode::LeftShift);
  f.input.KeyDown(KeyCode::Tab);
  f.input.KeyDown(KeyCode::Tab, true);
  f.input.KeyDown(KeyCode::Tab, true);
  f.input.KeyDown(KeyCode::RightArrow);
  f.runner.Frames(1);
  // The list keeps arrival order and includes repeats, so two presses and two repeats after the
  // shift make five entries. The shift flag is taken as each event is handled: false for the shift
  // key's own press, true for the Tab after it.
  const auto& presses = f.input.KeyPresses();
  ASSERT_EQ(presses.size(), 5u);
  EXPECT_EQ(presses[0].key, KeyCode::LeftShift);
  EXPECT_FALSE(presses[0].shift);
  EXPECT_EQ(presses[1].key, KeyCode::Tab);
  EXPECT_TRUE(presses[1].shift);
  EXPECT_FALSE(presses[1].repeat);
  EXPECT_TRUE(presses[2].repeat);
  EXPECT_TRUE(presses[3].repeat);
  EXPECT_EQ(presses[4].key, KeyCode::RightArrow);
  EXPECT_TRUE(f.input.GetKeyDown(KeyCode::Tab));
}

TEST(InputKeys, AReleaseNeverPressedIsIgnoredAndReleaseAllLetsGo) {
  Fixture f;
  f.input.KeyUp(KeyCode::A);
  f.input.KeyDown(KeyCode::B);
  f.input.KeyDown(KeyCode::C);
  f.runner.Frames(1);
  EXPECT_FALSE(f.input.GetKeyUp(KeyCode::A));
  // Releasing all keys gives each held key an ordinary up edge in the next frame. A was never
  // held, so it gets none.
  f.input.ReleaseAllKeys();
  f.runner.Frames(1);
  EXPECT_TRUE(f.input.GetKeyUp(KeyCode::B));
  EXPECT_TRUE(f.input.GetKeyUp(KeyCode::C));
  EXPECT_FALSE(f.input.GetKey(KeyCode::B));
  EXPECT_FALSE(f.input.GetKeyUp(KeyCode::A));
  // Out-of-range codes are refused rather than read past the tables.
  f.input.KeyDown(KeyCode::Count);
  f.input.KeyDown(KeyCode::None);
  f.runner.Frames(1);
  EXPECT_TRUE(f.input.KeyPresses().empty());
  EXPECT_FALSE(f.input.GetKey(KeyCode::Count));
}

TEST(InputKeys, ScriptedKeysArriveAtTheirFrames) {
  HeadlessRunner runner;
  // The script sees to it that the engine has an Input service; the lookup below relies on that,
  // so the script must be made first.
  ScriptedInput script(runner.GetEngine());
  Input& input = *runner.GetEngine().GetService<Input>();
  const int64_t at = script.NextFrame() + 2;
  script.KeyTap(at, KeyCode::F11);
  // These two frames are NextFrame() and the one after it. The tap is due in the third, and its
  // release shows in the fourth.
  runner.Frames(2);
  EXPECT_FALSE(input.GetKey(KeyCode::F11));
  runner.Frames(1);
  EXPECT_TRUE(input.GetKeyDown(KeyCode::F11));
  runner.Frames(1);
  EXPECT_TRUE(input.GetKeyUp(KeyCode::F11));
  EXPECT_TRUE(script.Finished());
}

TEST(KeyNames, DigitsAndNamesOfTheKeys) {
  EXPECT_EQ(DigitOf(KeyCode::Alpha3), 3);
  EXPECT_EQ(DigitOf(KeyCode::Keypad9), 9);
  // -1 marks a key that is not a digit, since 0 is a valid answer.
  EXPECT_EQ(DigitOf(KeyCode::M), -1);
  EXPECT_EQ(KeyName(KeyCode::M), "M");
  EXPECT_EQ(KeyName(KeyCode::F11), "F11");
  EXPECT_EQ(KeyName(KeyCode::Alpha0), "0");
  EXPECT_EQ(KeyName(KeyCode::LeftArrow), "Left");
  EXPECT_EQ(KeyName(KeyCode::RightAlt), "Right Alt");
}

TEST(WindowControl, WithoutAWindowEveryRequestIsANoOp) {
  HeadlessRunner runner;
  WindowControl& control = WindowControl::Of(runner.GetEngine());
  EXPECT_EQ(&WindowControl::Of(runner.GetEngine()), &control);
  EXPECT_FALSE(control.Attached());
  control.ToggleFullscreen();
  EXPECT_FALSE(control.Fullscreen());

  bool fullscreen = false;
  // The first function reads the window's state and the second sets it; a toggle writes the
  // opposite of what it read. Both refer to the local variable, so Detach() has to come before
  // that goes out of scope.
  control.Attach({[&] { return fullscreen; }, [&](bool on) { fullscreen = on; }});
  control.ToggleFullscreen();
  EXPECT_TRUE(fullscreen);
  control.ToggleFullscreen();
  EXPECT_FALSE(fullscreen);
  control.Detach();
  control.ToggleFullscreen();
  EXPECT_FALSE(fullscreen);
}

}  // namespace
}  // namespace engine
