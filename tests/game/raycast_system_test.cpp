/*
 * Feeds pointer presses into a headless engine and checks which stage events come out. A press is
 * queued on the input service, the next frame lets the raycast system read it, and the system
 * raises static game events that a listener records in lists. The small stage has one figure to
 * hit, one button that covers part of the screen, and empty space. Since events are raised during
 * frames, each expectation must follow the frame that causes it.
 */
#include "game/stage/raycast_system.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/event/game_event.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/backend/headless/offscreen_target.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace {

// Records every stage event raised while it lives.
struct Heard {
  // pBegan gets the screen point of a press on the stage, whether or not it hits something; began
  // gets a hit only when a collider was struck.
  std::vector<engine::Vec2> pBegan, drag, ended;
  std::vector<engine::RaycastHit> began;
  void OnPBegan(engine::Vec2 p) { pBegan.push_back(p); }
  void OnBegan(const engine::RaycastHit& h) { began.push_back(h); }
  void OnDrag(engine::Vec2 p) { drag.push_back(p); }
  void OnEnded(engine::Vec2 p) { ended.push_back(p); }
  Heard() {
    // The events are static and keep a pointer to this object, so a Heard must not be copied or
    // moved while subscribed.
    GameEvent::OnTouchPBegan += TouchPBegan(this, &Heard::OnPBegan);
    GameEvent::OnTouchBegan += TouchBegan(this, &Heard::OnBegan);
    GameEvent::OnTouchDrag += TouchDrag(this, &Heard::OnDrag);
    GameEvent::OnTouchEnded += TouchEnded(this, &Heard::OnEnded);
  }
  // Each handler is built again from the same object and method to find the one added before.
  // Without this, later tests would call into a dead listener.
  ~Heard() {
    GameEvent::OnTouchPBegan -= TouchPBegan(this, &Heard::OnPBegan);
    GameEvent::OnTouchBegan -= TouchBegan(this, &Heard::OnBegan);
    GameEvent::OnTouchDrag -= TouchDrag(this, &Heard::OnDrag);
    GameEvent::OnTouchEnded -= TouchEnded(this, &Heard::OnEnded);
  }
  [[nodiscard]] size_t Total() const {
    return pBegan.size() + began.size() + drag.size() + ended.size();
  }
};

// A stage camera at the origin (100 pixels a unit on 1920x1080), a figure with a collider
// at (3, 0) and an overlay canvas with a button over the screen's lower left corner.
struct Stage {
  engine::HeadlessRunner runner;
  engine::Input* input = nullptr;
  RaycastSystem* raycast = nullptr;
  engine::SceneObject* figure = nullptr;
  // Declared last: it is listening before the constructor body builds the scene, and it
  // unsubscribes before the runner is destroyed.
  Heard heard;

  Stage() {
    engine::OffscreenTarget::Install(runner.GetEngine());
    input = runner.GetEngine().GetService<engine::Input>();
    input->multiTouchEnabled = false;
    auto& scene = runner.GetScene();
    auto& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.localPosition = {0, 0, -10};
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    // Half the view's height in units: 1080 / (2 * 5.4) = 100 pixels a unit.
    camera.orthographicSize = 5.4f;

    figure = &scene.CreateObject("Figure");
    figure->localPosition = {3, 0, 0};
    // One unit wide around x = 3, so it covers screen x from 1210 to 1310, with the test's tap in
    // the middle at 1260.
    figure->AddComponent<engine::BoxCollider>().size = {1, 2, 1};

    auto& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& button = scene.CreateObject("BtnHome", &canvas);
    auto& rt = button.AddComponent<engine::RectTransform>();
    rt.sizeDelta = {200, 200};
    // The offset counts from the screen's centre: 960 - 860 = 100 and 540 - 440 = 100. With a size
    // of 200 the button covers 0 to 200 on both axes.
    rt.SetAnchoredPosition({-860, -440});  // around screen point (100, 100)
    button.AddComponent<engine::Image>();
    button.AddComponent<engine::Button>();

    auto& system = scene.CreateObject("RaycastSystem");
    raycast = &system.AddComponent<RaycastSystem>();
    raycast->RaycastCamera = &camera;
  }
  // A press has no effect until a frame runs, so this runs exactly one; on return the events of
  // the beginning frame have been raised and no drag has.
  void Down(engine::Vec2 p) {
    input->PointerDown(0, p);
    runner.Frames(1);
  }
};

// Lies at (-3.6, 3.6) in stage units, clear of both the figure and the button.
constexpr engine::Vec2 kEmptyStagePoint{600, 900};
constexpr engine::Vec2 kOnFigure{960 + 300, 540};
constexpr engine::Vec2 kOnButton{100, 100};

TEST(RaycastSystem, TapOnEmptyBackgroundRaisesPBeganButNotBegan) {
  Stage s;
  s.Down(kEmptyStagePoint);
  ASSERT_EQ(s.heard.pBegan.size(), 1u);
  EXPECT_EQ(s.heard.pBegan[0], kEmptyStagePoint);
  EXPECT_TRUE(s.heard.began.empty());
  EXPECT_EQ(s.raycast->state, RaycastState::Running);
  s.input->PointerUp(0, kEmptyStagePoint);
  s.runner.Frames(1);
  ASSERT_EQ(s.heard.ended.size(), 1u);
  EXPECT_EQ(s.heard.ended[0], kEmptyStagePoint);
  EXPECT_EQ(s.raycast->state, RaycastState::None);
}

TEST(RaycastSystem, TapOnAFigureReportsItsHit) {
  Stage s;
  s.Down(kOnFigure);
  ASSERT_EQ(s.heard.began.size(), 1u);
  EXPECT_EQ(s.heard.began[0].transform, s.figure);
  EXPECT_NEAR(s.heard.began[0].point.x, 3, 1e-3);
  EXPECT_EQ(s.heard.pBegan.size(), 1u);
}

TEST(RaycastSystem, IgnoredLayerIsNotHit) {
  Stage s;
  s.figure->layer = 8;
  // The field is a bit mask, so layer 8 is ignored through bit 8, not through the value 8. The
  // press itself is still reported, only the hit is missing.
  s.raycast->IngoreLayer = 1 << 8;
  s.Down(kOnFigure);
  EXPECT_TRUE(s.heard.began.empty());
  EXPECT_EQ(s.heard.pBegan.size(), 1u);
}

TEST(RaycastSystem, TapOnAUiButtonRaisesNothingThatFrame) {
  Stage s;
  s.Down(kOnButton);
  EXPECT_TRUE(s.raycast->IsClickingUI());
  EXPECT_EQ(s.heard.Total(), 0u);
  // The touch was never followed: holding and releasing it raises nothing either.
  s.runner.Frames(2);
  s.input->PointerUp(0, kOnButton);
  s.runner.Frames(2);
  EXPECT_EQ(s.heard.Total(), 0u);
  // The next tap on the stage is heard again although the button stays selected until then.
  s.Down(kEmptyStagePoint);
  EXPECT_EQ(s.heard.pBegan.size(), 1u);
}

TEST(RaycastSystem, CancelledTouchEndsOnceAtOriginWhenTheTouchesAreGone) {
  Stage s;
  s.Down(kOnFigure);
  s.input->PointerCancel(0);
  s.runner.Frames(1);  // the cancelled phase: nothing ends yet
  EXPECT_TRUE(s.heard.ended.empty());
  EXPECT_EQ(s.raycast->state, RaycastState::Running);
  s.runner.Frames(1);  // the touch list is empty now
  ASSERT_EQ(s.heard.ended.size(), 1u);
  // No touch is left to take a position from, so the end comes with (0, 0); a listener cannot
  // treat that as the place where the finger was lifted.
  EXPECT_EQ(s.heard.ended[0], (engine::Vec2{0, 0}));
  s.runner.Frames(3);
  EXPECT_EQ(s.heard.ended.size(), 1u);
  EXPECT_EQ(s.raycast->state, RaycastState::None);
}

TEST(RaycastSystem, RestingTouchRaisesDragEveryFrame) {
  Stage s;
  s.Down(kEmptyStagePoint);
  EXPECT_TRUE(s.heard.drag.empty());  // the beginning frame is no drag
  s.runner.Frames(5);
  // One drag for each frame, though the pointer never moved: listeners get a steady position, not
  // only changes.
  ASSERT_EQ(s.heard.drag.size(), 5u);
  for (const auto& p : s.heard.drag) EXPECT_EQ(p, kEmptyStagePoint);
  s.input->PointerMove(0, {650, 900});
  s.runner.Frames(1);
  ASSERT_EQ(s.heard.drag.size(), 6u);
  EXPECT_EQ(s.heard.drag.back(), (engine::Vec2{650, 900}));
}

}  // namespace
