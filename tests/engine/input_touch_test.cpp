/*
 * Sends pointer events to Input and follows each touch through its phases, one frame at a time.
 * Events wait until the next frame, and a finger gets at most one of Began and Ended per frame, so
 * quick sequences are spread over several frames. An ended or cancelled touch stays listed for one
 * frame and then disappears. Touches are read by list index, which is separate from the finger id
 * given by the sender. The mouse shares this path, and ScriptedInput sends the same events on
 * chosen frames.
 */
#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/input/input.h"

namespace engine {
namespace {

struct Fixture {
  HeadlessRunner runner;
  Input& input = runner.GetEngine().AddService<Input>();
  // Reads the first listed touch, so a test should have a touch listed before it calls this.
  TouchPhase Phase() const { return input.GetTouch(0).phase; }
};

TEST(InputTouch, PhasesFollowPressMoveRestAndRelease) {
  Fixture f;
  f.input.PointerDown(0, {100, 200});
  f.runner.Frames(1);
  ASSERT_EQ(f.input.TouchCount(), 1);
  EXPECT_EQ(f.Phase(), TouchPhase::Began);
  // The finger also acts as mouse button 0, with the same one-frame edges as a real button.
  EXPECT_TRUE(f.input.GetMouseButtonDown(0));
  EXPECT_EQ(f.input.MousePosition().x, 100);

  f.input.PointerMove(0, {110, 205});
  f.runner.Frames(1);
  EXPECT_EQ(f.Phase(), TouchPhase::Moved);
  // The delta is measured from the previous frame: (110, 205) - (100, 200) = (10, 5).
  EXPECT_EQ(f.input.GetTouch(0).deltaPosition, (Vec2{10, 5}));
  EXPECT_FALSE(f.input.GetMouseButtonDown(0));
  EXPECT_TRUE(f.input.GetMouseButton(0));

  // A frame without events turns the touch Stationary and resets its delta, so old movement is not
  // counted twice.
  f.runner.Frames(1);
  EXPECT_EQ(f.Phase(), TouchPhase::Stationary);
  EXPECT_EQ(f.input.GetTouch(0).deltaPosition, (Vec2{0, 0}));

  f.input.PointerUp(0, {110, 205});
  f.runner.Frames(1);
  EXPECT_EQ(f.Phase(), TouchPhase::Ended);
  EXPECT_TRUE(f.input.GetMouseButtonUp(0));
  f.runner.Frames(1);
  EXPECT_EQ(f.input.TouchCount(), 0);
}

TEST(InputTouch, TapInsideOneFrameStillBeginsThenEnds) {
  Fixture f;
  f.input.PointerDown(0, {5, 5});
  // Both events are queued before any frame runs. The release is held back a frame, or the Began
  // phase would be lost.
  f.input.PointerUp(0, {5, 5});
  f.runner.Frames(1);
  EXPECT_EQ(f.Phase(), TouchPhase::Began);
  f.runner.Frames(1);
  EXPECT_EQ(f.Phase(), TouchPhase::Ended);
  f.runner.Frames(1);
  EXPECT_EQ(f.input.TouchCount(), 0);
}

TEST(InputTouch, CancelledTouchStaysListedForOneFrame) {
  Fixture f;
  // Finger 3 is alone, so it is still found at list index 0.
  f.input.PointerDown(3, {5, 5});
  f.runner.Frames(2);
  f.input.PointerCancel(3);
  f.runner.Frames(1);
  ASSERT_EQ(f.input.TouchCount(), 1);
  EXPECT_EQ(f.Phase(), TouchPhase::Canceled);
  f.runner.Frames(1);
  EXPECT_EQ(f.input.TouchCount(), 0);
}

TEST(InputTouch, MultiTouchOffSeesOnlyTheFirstFinger) {
  Fixture f;
  f.input.multiTouchEnabled = false;
  f.input.PointerDown(1, {10, 10});
  f.input.PointerDown(2, {50, 50});
  f.runner.Frames(1);
  ASSERT_EQ(f.input.TouchCount(), 1);
  EXPECT_EQ(f.input.GetTouch(0).fingerId, 1);
  // Moves of the ignored finger must not reach the first one, which therefore stays Stationary.
  f.input.PointerMove(2, {60, 60});
  f.runner.Frames(1);
  EXPECT_EQ(f.Phase(), TouchPhase::Stationary);
  EXPECT_EQ(f.input.TouchCount(), 1);
}

TEST(InputTouch, MultiTouchOnListsEveryFinger) {
  Fixture f;
  f.input.PointerDown(1, {10, 10});
  f.input.PointerDown(2, {50, 50});
  f.runner.Frames(1);
  ASSERT_EQ(f.input.TouchCount(), 2);
  // Touches are listed in the order in which they were pressed.
  EXPECT_EQ(f.input.GetTouch(1).fingerId, 2);
}

TEST(InputTouch, MouseButtonIsATouch) {
  Fixture f;
  // Moving the mouse without a button updates the position but creates no touch.
  f.input.MouseMove({300, 400});
  f.runner.Frames(1);
  EXPECT_EQ(f.input.TouchCount(), 0);
  EXPECT_EQ(f.input.MousePosition().y, 400);
  f.input.PointerDown(Input::kMouseFinger, {300, 400});
  f.runner.Frames(1);
  ASSERT_EQ(f.input.TouchCount(), 1);
  EXPECT_EQ(f.input.GetTouch(0).fingerId, Input::kMouseFinger);
  EXPECT_EQ(f.Phase(), TouchPhase::Began);
}

}  // namespace
}  // namespace engine

#include "engine/input/scripted_input.h"

namespace engine {
namespace {

TEST(InputScript, FeedsEventsAtTheirFrames) {
  HeadlessRunner runner;
  ScriptedInput script(runner.GetEngine());
  Input& input = *runner.GetEngine().GetService<Input>();
  const int64_t start = script.NextFrame();
  // The drag presses on start + 1, moves by 10 on each of the next three frames and releases on
  // start + 5. The cancel comes much later to show that one for a finger no longer down does
  // nothing.
  script.Drag(start + 1, {0, 0}, {30, 0}, 3).Cancel(start + 20);
  runner.Frames(1);
  EXPECT_EQ(input.TouchCount(), 0);
  runner.Frames(1);
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  runner.Frames(1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.GetTouch(0).position, (Vec2{10, 0}));
  runner.Frames(2);
  EXPECT_EQ(input.GetTouch(0).position, (Vec2{30, 0}));
  runner.Frames(1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  // Six frames have run, up to start + 5, so the cancel on start + 20 is still waiting. The next
  // 20 frames pass it.
  EXPECT_FALSE(script.Finished());
  runner.Frames(20);
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(input.TouchCount(), 0);  // the cancel names a finger that is gone
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(InputTouch, SecondPressOfAHeldFingerMovesIt) {
  HeadlessRunner runner;
  Input& input = runner.GetEngine().AddService<Input>();
  input.PointerDown(0, {1, 1});
  // The second frame takes the touch past Began, so the Moved phase below can come from the
  // repeated press alone.
  runner.Frames(2);
  input.PointerDown(0, {9, 9});  // the release in between was lost
  runner.Frames(1);
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  input.PointerUp(0, {9, 9});
  runner.Frames(1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
}

TEST(InputTouch, PressRightAfterAReleaseStartsANewTouchNextFrame) {
  HeadlessRunner runner;
  Input& input = runner.GetEngine().AddService<Input>();
  input.PointerDown(0, {1, 1});
  runner.Frames(1);
  input.PointerUp(0, {1, 1});
  // Unlike a repeated press without a release, this one follows a queued release. Ended is
  // reported first and the press waits a frame, so it becomes a new touch and not a move of the
  // old one.
  input.PointerDown(0, {5, 5});
  runner.Frames(1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  runner.Frames(1);
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.GetTouch(0).position, (Vec2{5, 5}));
}

}  // namespace
}  // namespace engine
