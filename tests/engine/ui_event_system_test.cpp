/*
 * Sends pointer input to UI elements and checks which one takes it, what is selected and which
 * callbacks run. A press, move or release is given to Input and handled in the next frame, where
 * the event system finds the topmost element under the pointer and calls its handlers. The
 * canvases are drawn over the screen, through a camera or in the world, which changes how a screen
 * point maps to an element. One further test copies a button and checks which listeners go with
 * it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/headless_runner.h"
#include "engine/backend/headless/offscreen_target.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/render/camera.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Writes the events it gets, with its object's name, to a list the test owns. The log must be set
// before the first event because it is used without a check; deltas may stay null.
struct Recorder : Cloneable<Recorder>, IPointerDownHandler, IDragHandler, IPointerUpHandler {
  std::vector<std::string>* log = nullptr;
  std::vector<Vec2>* deltas = nullptr;
  void OnPointerDown(const PointerEventData&) override {
    log->push_back(Object().Name() + ":down");
  }
  void OnDrag(const PointerEventData& d) override {
    log->push_back(Object().Name() + ":drag");
    if (deltas) deltas->push_back(d.delta);
  }
  void OnPointerUp(const PointerEventData&) override { log->push_back(Object().Name() + ":up"); }
};

// The same name as a fixture in another test file; the unnamed namespace keeps the two apart.
struct Ui {
  HeadlessRunner runner;
  Input* input = nullptr;
  EventSystem* events = nullptr;
  Canvas* canvas = nullptr;
  Ui() {
    OffscreenTarget::Install(runner.GetEngine(), 1920, 1080);
    input = runner.GetEngine().GetService<Input>();
    events = runner.GetEngine().GetService<EventSystem>();
    canvas = &runner.GetScene().CreateObject("Canvas").AddComponent<Canvas>();
  }
  // Without a parent the node goes directly under the canvas. Siblings made later lie on top, so
  // the order of the calls decides which one is hit.
  Image& Node(const std::string& name, Vec2 at, Vec2 size, SceneObject* parent = nullptr) {
    auto& o = runner.GetScene().CreateObject(name, parent ? parent : &canvas->Object());
    auto& rt = o.AddComponent<RectTransform>();
    rt.sizeDelta = size;
    rt.SetAnchoredPosition(at);
    return o.AddComponent<Image>();
  }
  // Press and release get a frame each, so the press has been handled before the release arrives.
  void Tap(Vec2 p) {
    input->PointerDown(0, p);
    runner.Frames(1);
    input->PointerUp(0, p);
    runner.Frames(1);
  }
};

TEST(UiEventSystem, ClickGoesToTheTopmostButtonAndSelectsIt) {
  Ui ui;
  auto& under = ui.Node("Under", {0, 0}, {400, 400});
  auto& underButton = under.Object().AddComponent<Button>();
  // Made second with the same centre, so it covers the middle of the larger button.
  auto& over = ui.Node("Over", {0, 0}, {100, 100});
  auto& overButton = over.Object().AddComponent<Button>();
  int underClicks = 0, overClicks = 0;
  underButton.onClick.AddListener([&] { ++underClicks; });
  overButton.onClick.AddListener([&] { ++overClicks; });

  ui.input->PointerDown(0, {960, 540});
  ui.runner.Frames(1);
  // Selection happens on the press, before there is any click.
  EXPECT_EQ(ui.events->CurrentSelectedGameObject(), &over.Object());
  EXPECT_EQ(overClicks, 0);  // a click needs the release
  ui.input->PointerUp(0, {960, 540});
  ui.runner.Frames(1);
  EXPECT_EQ(overClicks, 1);
  EXPECT_EQ(underClicks, 0);

  // x is 1110: the small button ends at 1010, the big one at 1160.
  ui.Tap({960 + 150, 540});  // outside the small one, inside the big one
  EXPECT_EQ(underClicks, 1);
  EXPECT_EQ(ui.events->CurrentSelectedGameObject(), &under.Object());

  ui.Tap({100, 100});  // nothing there: the selection clears
  EXPECT_EQ(ui.events->CurrentSelectedGameObject(), nullptr);
}

// A plain image still stops the pointer, so the pointer counts as over the UI although there is
// nothing to select.
TEST(UiEventSystem, PressOnPlainImageSelectsNothing) {
  Ui ui;
  ui.Node("Panel", {0, 0}, {400, 400});
  ui.input->PointerDown(0, {960, 540});
  ui.runner.Frames(1);
  EXPECT_EQ(ui.events->CurrentSelectedGameObject(), nullptr);
  EXPECT_TRUE(ui.events->IsPointerOverGameObject());
}

TEST(UiEventSystem, ReleaseOutsideTheButtonIsNoClick) {
  Ui ui;
  auto& b = ui.Node("B", {0, 0}, {100, 100}).Object().AddComponent<Button>();
  int clicks = 0;
  b.onClick.AddListener([&] { ++clicks; });
  ui.input->PointerDown(0, {960, 540});
  ui.runner.Frames(1);
  // The button ends at x 1010, so the release at 1300 is well outside the element that took the
  // press.
  ui.input->PointerMove(0, {1300, 540});
  ui.runner.Frames(1);
  ui.input->PointerUp(0, {1300, 540});
  ui.runner.Frames(1);
  EXPECT_EQ(clicks, 0);
}

TEST(UiEventSystem, NonInteractableButtonIgnoresClicksAndSelection) {
  Ui ui;
  auto& image = ui.Node("B", {0, 0}, {100, 100});
  auto& b = image.Object().AddComponent<Button>();
  int clicks = 0;
  b.onClick.AddListener([&] { ++clicks; });
  // The button stays in place and can still be under the pointer; it just refuses the click and
  // the selection.
  b.SetInteractable(false);
  ui.Tap({960, 540});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(ui.events->CurrentSelectedGameObject(), nullptr);
  EXPECT_EQ(image.stateTint, b.disabledColor);
  b.SetInteractable(true);
  ui.Tap({960, 540});
  EXPECT_EQ(clicks, 1);
}

TEST(UiEventSystem, DragCarriesMovementSinceTheLastEvent) {
  Ui ui;
  std::vector<std::string> log;
  std::vector<Vec2> deltas;
  auto& icon = ui.Node("Icon", {0, 0}, {100, 100});
  auto& r = icon.Object().AddComponent<Recorder>();
  r.log = &log;
  r.deltas = &deltas;
  ui.input->PointerDown(0, {960, 540});
  ui.runner.Frames(1);
  // The first drag event carries all 15 pixels since the press, so the distance used up by the
  // threshold is not lost. The next has only the further (5, 10).
  ui.input->PointerMove(0, {975, 540});  // past the 10-pixel threshold
  ui.runner.Frames(1);
  ui.input->PointerMove(0, {980, 550});
  ui.runner.Frames(1);
  ui.input->PointerUp(0, {980, 550});
  ui.runner.Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"Icon:down", "Icon:drag", "Icon:drag", "Icon:up"}));
  ASSERT_EQ(deltas.size(), 2u);
  EXPECT_EQ(deltas[0], (Vec2{15, 0}));
  EXPECT_EQ(deltas[1], (Vec2{5, 10}));
}

TEST(UiEventSystem, AlphaGroupThatDoesNotBlockLetsThePointerThrough) {
  Ui ui;
  auto& back = ui.Node("Back", {0, 0}, {400, 400}).Object().AddComponent<Button>();
  // Same rect as the button behind it, but created later and therefore on top.
  auto& front = ui.Node("Front", {0, 0}, {400, 400});
  int clicks = 0;
  back.onClick.AddListener([&] { ++clicks; });
  auto& group = front.Object().AddComponent<AlphaGroup>();
  ui.Tap({960, 540});
  EXPECT_EQ(clicks, 0);  // the front image takes the tap
  // Only hit testing changes: the image is still drawn, and the same tap now reaches the button
  // behind.
  group.blocksRaycasts = false;
  ui.Tap({960, 540});
  EXPECT_EQ(clicks, 1);
  EXPECT_FLOAT_EQ(AlphaGroup::EffectiveAlpha(front.Object()), 1.0f);
  // The image's own alpha is 1, so the drawn alpha is the group's 0.25.
  group.alpha = 0.25f;
  EXPECT_FLOAT_EQ(front.DrawColor().a, 0.25f);
}

TEST(UiEventSystem, InactiveElementsAreNotHit) {
  Ui ui;
  auto& b = ui.Node("B", {0, 0}, {100, 100}).Object().AddComponent<Button>();
  int clicks = 0;
  b.onClick.AddListener([&] { ++clicks; });
  // No frame runs between this and the tap, so the change must count from the very next press.
  b.Object().SetActive(false);
  ui.Tap({960, 540});
  EXPECT_EQ(clicks, 0);
}

TEST(UiEventSystem, CameraCanvasIsHitThroughItsCamera) {
  Ui ui;
  auto& camObject = ui.runner.GetScene().CreateObject("UI Camera");
  camObject.localPosition = {30, -1, -10};
  auto& cam = camObject.AddComponent<Camera>();
  // Half the view height in world units: 10.8 units over 1080 pixels makes 100 pixels per unit.
  cam.orthographicSize = 5.4f;
  ui.canvas->renderMode = RenderMode::ScreenSpaceCamera;
  ui.canvas->worldCamera = &cam;
  // Laid out again after the mode and camera change, so the node added next is placed on the
  // canvas in front of this camera.
  ui.canvas->UpdateLayout();
  auto& b = ui.Node("B", {-500, 200}, {100, 100}).Object().AddComponent<Button>();
  int clicks = 0;
  b.onClick.AddListener([&] { ++clicks; });
  // 960 - 500 = 460 and 540 + 200 = 740. In the world that is 5 units left of the camera and 2
  // above it, hence (25, 1).
  ui.Tap({460, 740});
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(b.Object().WorldPosition().x, 30 - 5, 1e-4);
  EXPECT_NEAR(b.Object().WorldPosition().y, -1 + 2, 1e-4);
}

TEST(UiEventSystem, DestroyedSelectionIsForgotten) {
  Ui ui;
  auto& image = ui.Node("B", {0, 0}, {100, 100});
  image.Object().AddComponent<Button>();
  ui.input->PointerDown(0, {960, 540});
  ui.runner.Frames(1);
  ASSERT_NE(ui.events->CurrentSelectedGameObject(), nullptr);
  // Destroyed while the pointer is still down on it, so the event system must drop both the
  // selection and the pressed element.
  ui.runner.GetScene().Destroy(&image.Object());
  EXPECT_EQ(ui.events->CurrentSelectedGameObject(), nullptr);
  // The release now has no element to go to; it must neither reach the old one nor bring the
  // selection back.
  ui.input->PointerUp(0, {960, 540});
  ui.runner.Frames(2);
  EXPECT_EQ(ui.events->CurrentSelectedGameObject(), nullptr);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Sits on the same object as the button, so copying the object gives the copy a counter of its
// own.
struct Counter : Cloneable<Counter> {
  int clicks = 0;
  void Count() { ++clicks; }
};

TEST(UiButton, CopyKeepsPersistentListenersOnTheCopiesAndDropsRuntimeOnes) {
  HeadlessRunner runner;
  auto& original = runner.GetScene().CreateObject("Item");
  auto& counter = original.AddComponent<Counter>();
  auto& button = original.AddComponent<Button>();
  // Stored as an object and a member function, which lets a copy point the call at its own
  // Counter. A lambda offers no such target to replace.
  button.onClick.AddPersistentListener(&counter, &Counter::Count);
  int runtime = 0;
  button.onClick.AddListener([&] { ++runtime; });

  auto& copy = runner.GetScene().Instantiate(original);
  // Only the copy's counter moves: the original's stays at 0 and the lambda did not come along.
  copy.GetComponent<Button>()->Press();
  EXPECT_EQ(copy.GetComponent<Counter>()->clicks, 1);
  EXPECT_EQ(counter.clicks, 0);
  EXPECT_EQ(runtime, 0);
  button.Press();
  EXPECT_EQ(counter.clicks, 1);
  EXPECT_EQ(runtime, 1);
  // Removes only the listeners added at run time. The next press still raises the counter to 2,
  // while the lambda's count stays at 1.
  button.onClick.RemoveAllListeners();
  button.Press();
  EXPECT_EQ(counter.clicks, 2);
  EXPECT_EQ(runtime, 1);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(UiEventSystem, WorldCanvasOnAFigureIsHitThroughItsEventCamera) {
  HeadlessRunner runner;
  OffscreenTarget::Install(runner.GetEngine());
  auto& camObject = runner.GetScene().CreateObject("Main Camera");
  camObject.localPosition = {0, 0, -10};
  auto& cam = camObject.AddComponent<Camera>();
  cam.orthographicSize = 5.4f;
  auto& figure = runner.GetScene().CreateObject("Figure");
  figure.localPosition = {3, 0, 0};
  auto& panelObject = runner.GetScene().CreateObject("CharacterCanvas", &figure);
  // At this scale 100 canvas units are 1 world unit, so the 100x100 button is one unit square.
  panelObject.localScale = {0.01f, 0.01f, 1};
  auto& canvas = panelObject.AddComponent<Canvas>();
  canvas.renderMode = RenderMode::WorldSpace;
  canvas.worldCamera = &cam;
  // Adding the Canvas also brought a RectTransform, so it is fetched here, not added.
  panelObject.GetComponent<RectTransform>()->sizeDelta = {200, 200};
  auto& remove = runner.GetScene().CreateObject("BtnRemove", &panelObject);
  remove.AddComponent<RectTransform>().sizeDelta = {100, 100};
  remove.AddComponent<Image>();
  int clicks = 0;
  remove.AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
  // The button covers world (2.5..3.5, -0.5..0.5): screen (1210..1310, 490..590).
  ScriptedInput script(runner.GetEngine());
  script.Tap(script.NextFrame(), {1260, 540});
  // Three frames later, so the first tap is over by then. x 1400 is past the button's right edge
  // at 1310, so only the first tap clicks.
  script.Tap(script.NextFrame() + 3, {1400, 540});
  runner.Frames(6);
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(clicks, 1);
  Vec2 local;
  // The button's centre is at screen (1260, 540), so the point is 30 and 20 pixels away. At 100
  // pixels per unit that is 0.3 and 0.2 in the world, and dividing by the 0.01 scale gives 30 and
  // 20 again.
  ASSERT_TRUE(
      remove.GetComponent<RectTransform>()->ScreenPointToLocalPoint({1290, 560}, &cam, local));
  EXPECT_NEAR(local.x, 30, 1e-2);
  EXPECT_NEAR(local.y, 20, 1e-2);
}

}  // namespace
}  // namespace engine
