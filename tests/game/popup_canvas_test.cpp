/*
 * Checks popups opened and closed through their layer, the choice of a screen, and scale
 * animations run in sequence. Animations advance with the runner's frames through the TweenManager
 * service, so a test first calls, then lets time pass, then looks. A closing popup drops IsActive
 * at once, but its object can stay active until the closing animation ends; several tests look
 * into that gap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/backend/headless/headless_runner.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/rect_transform.h"
#include "game/screens/canvas_system.h"
#include "game/screens/dw_animation.h"
#include "game/screens/popup_ui_canvas.h"

namespace {

// A popup that counts its hooks and can be given a close action.
class CountingPopup : public engine::Cloneable<CountingPopup, PopupCanvas> {
 public:
  int shows = 0;
  int hides = 0;
  std::function<void()> closeAction;

 protected:
  void onShow() override { ++shows; }
  // Sets the action anew on each hide, because a show clears onCloseAction. With no closeAction
  // given, the base class's field is left alone.
  void onHide() override {
    ++hides;
    if (closeAction) onCloseAction = closeAction;
  }
};

struct PopupRig {
  engine::HeadlessRunner runner;
  // Initialised from runner, so it must stay declared after it.
  engine::TweenManager& tweens =
      runner.GetEngine().AddService<engine::TweenManager>(runner.GetEngine());
  PopupUICanvas* layer = nullptr;

  PopupRig() { layer = &runner.GetScene().CreateObject("Popups").AddComponent<PopupUICanvas>(); }

  // Builds a closed popup with its own panel and enters it in the layer's list. The panel and the
  // animation are set before the first show, which moves or scales that panel.
  CountingPopup& Add(Popup popup, PopupAnimation animation) {
    auto& root = runner.GetScene().CreateObject(std::string(PopupName(popup)), &layer->Object());
    root.AddComponent<engine::RectTransform>();
    auto& canvas = root.AddComponent<CountingPopup>();
    canvas.popup = popup;
    canvas.popupAnimation = animation;
    auto& panel = runner.GetScene().CreateObject("Panel", &root);
    canvas.panel = &panel.AddComponent<engine::RectTransform>();
    root.SetActive(false);
    layer->PopupCanvas.push_back(&canvas);
    return canvas;
  }
  float PanelY(const CountingPopup& p) const { return p.panel->AnchoredPosition().y; }
};

TEST(PopupCanvas, ShowingAnOpenPopupDoesNotReplayIt) {
  PopupRig rig;
  CountingPopup& setting = rig.Add(Popup::Setting, PopupAnimation::MoveToUp);
  rig.layer->ShowPopup(Popup::Setting);
  // Short enough to stop inside the opening move, which runs from -kMoveOffset up to 0. A replay
  // would put the panel back at -kMoveOffset.
  rig.runner.RunSeconds(0.1);
  const float midway = rig.PanelY(setting);
  ASSERT_GT(midway, -PopupCanvas::kMoveOffset);
  ASSERT_LT(midway, 0);

  rig.layer->ShowPopup(Popup::Setting);
  EXPECT_EQ(setting.shows, 1);
  EXPECT_FLOAT_EQ(rig.PanelY(setting), midway);  // not thrown back to the start
  rig.runner.RunSeconds(0.5);
  EXPECT_FLOAT_EQ(rig.PanelY(setting), 0);
  EXPECT_TRUE(setting.IsActive);
}

TEST(PopupCanvas, PunchPopupReopensFromScaleOne) {
  PopupRig rig;
  CountingPopup& unlock = rig.Add(Popup::Unlock, PopupAnimation::Punch);
  rig.layer->ShowPopup(Popup::Unlock);
  rig.runner.RunSeconds(0.5);
  // None matches no popup in the layer, so this closes the open one.
  rig.layer->ShowPopup(Popup::None);
  EXPECT_FALSE(unlock.IsActive);
  EXPECT_TRUE(rig.layer->IsCanvas());  // still closing
  rig.runner.RunSeconds(0.5);
  ASSERT_FALSE(unlock.Object().ActiveSelf());
  // The close leaves the panel at scale 0. The next show has to put it back to 1 before the punch,
  // or the popup would stay invisibly small.
  EXPECT_FLOAT_EQ(unlock.panel->Object().localScale.x, 0);
  EXPECT_FALSE(rig.layer->IsCanvas());

  rig.layer->ShowPopup(Popup::Unlock);
  EXPECT_FLOAT_EQ(unlock.panel->Object().localScale.x, 1);
  // The peak is taken frame by frame, because the scale is 1 both before and after the punch and
  // the end value alone would not prove that it ran.
  float largest = 0;
  for (int i = 0; i < 30; ++i) {
    rig.runner.Frames(1);
    largest = std::max(largest, unlock.panel->Object().localScale.x);
  }
  EXPECT_GT(largest, 1.01f);  // the punch swings past 1
  EXPECT_LT(largest, 1.11f);
  EXPECT_NEAR(unlock.panel->Object().localScale.x, 1, 1e-4);
  EXPECT_EQ(unlock.shows, 2);
}

TEST(PopupCanvas, MoveToRightClosesInTheSameCall) {
  PopupRig rig;
  CountingPopup& once = rig.Add(Popup::UnlockOnce, PopupAnimation::MoveToRight);
  int closed = 0;
  once.closeAction = [&] { ++closed; };
  rig.layer->ShowPopup(Popup::UnlockOnce);
  EXPECT_FLOAT_EQ(once.panel->AnchoredPosition().x, PopupCanvas::kMoveOffset);
  rig.runner.RunSeconds(0.5);
  EXPECT_FLOAT_EQ(once.panel->AnchoredPosition().x, 0);
  // No frame runs between this call and the checks, so switching off the object and running the
  // close action both happen inside Hide.
  once.Hide();
  EXPECT_FALSE(once.Object().ActiveSelf());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(once.hides, 1);
  once.Hide();  // already closed: nothing more
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(once.hides, 1);
}

TEST(PopupCanvas, ReopeningDuringAMoveToUpHideEndsOpen) {
  PopupRig rig;
  CountingPopup& unlock = rig.Add(Popup::Unlock, PopupAnimation::MoveToUp);
  int closed = 0;
  unlock.closeAction = [&] { ++closed; };
  rig.layer->ShowPopup(Popup::Unlock);
  rig.runner.RunSeconds(0.5);
  // IsActive is now false, so the ShowPopup below counts as a real opening and is not ignored as
  // it would be for an open popup.
  unlock.Hide();
  rig.runner.RunSeconds(0.1);
  ASSERT_TRUE(unlock.Object().ActiveSelf());
  rig.layer->ShowPopup(Popup::Unlock);
  // Long enough for the interrupted hide to finish if its tween were still alive; it would then
  // switch the object off and raise closed to 1.
  rig.runner.RunSeconds(1.0);
  EXPECT_TRUE(unlock.Object().ActiveSelf());
  EXPECT_TRUE(unlock.IsActive);
  EXPECT_FLOAT_EQ(rig.PanelY(unlock), 0);
  EXPECT_EQ(closed, 0);  // the show cleared the close action of the killed hide
}

TEST(PopupCanvas, ShowPopupOpensOneAndClosesTheOthers) {
  PopupRig rig;
  // With no animation the changes take effect within the call, so this test runs no frames.
  CountingPopup& setting = rig.Add(Popup::Setting, PopupAnimation::None);
  CountingPopup& checkin = rig.Add(Popup::Checkin, PopupAnimation::None);
  rig.layer->ShowPopup(Popup::Setting);
  EXPECT_TRUE(setting.Object().ActiveSelf());
  rig.layer->ShowPopup(Popup::Checkin);
  EXPECT_FALSE(setting.Object().ActiveSelf());
  EXPECT_TRUE(checkin.Object().ActiveSelf());
  // A value no popup carries closes everything.
  rig.layer->ShowPopup(Popup::Complete);
  EXPECT_FALSE(checkin.Object().ActiveSelf());
  EXPECT_FALSE(rig.layer->IsCanvas());
  // Show with another popup's value closes this one.
  setting.Show(Popup::Setting);
  setting.Show(Popup::Checkin);
  EXPECT_FALSE(setting.IsActive);
  // One hide came when Checkin opened and one from the Show just above. Closing everything in
  // between added none, as this popup was already closed.
  EXPECT_EQ(setting.hides, 2);
}

TEST(CanvasSystem, ChooseScreenShowsOnlyTheNamedOne) {
  engine::HeadlessRunner runner;
  auto& system = runner.GetScene().CreateObject("CanvasSystem").AddComponent<CanvasSystem>();
  auto& home = runner.GetScene().CreateObject("HomeUICanvas");
  auto& game = runner.GetScene().CreateObject("GameUICanvas");
  // The empty entry checks that a null screen in the list is skipped.
  system._screenUICanvas = {&home, nullptr, &game};
  runner.Frames(1);
  EXPECT_EQ(system.ScreenID, "HomeUICanvas");  // the start-up step
  EXPECT_TRUE(home.ActiveSelf());
  EXPECT_FALSE(game.ActiveSelf());
  system.ChooseScreen("GameUICanvas");
  EXPECT_FALSE(home.ActiveSelf());
  EXPECT_TRUE(game.ActiveSelf());
  // No screen matches, so both go dark, yet ScreenID still takes the name that was asked for.
  system.ChooseScreen("gameuicanvas");  // case matters
  EXPECT_FALSE(home.ActiveSelf());
  EXPECT_FALSE(game.ActiveSelf());
  EXPECT_EQ(system.ScreenID, "gameuicanvas");
}

TEST(DWAnimation, ALoopEndsTheSequence) {
  engine::HeadlessRunner runner;
  runner.GetEngine().AddService<engine::TweenManager>(runner.GetEngine());
  auto& element = runner.GetScene().CreateObject("Element");
  // A scale other than 1 tells the two steps apart: the pop-in follows the original scale and
  // peaks at 1.2 * 2 = 2.4, while the pulse runs around 1 whatever the original was.
  element.localScale = {2, 2, 2};
  auto& animation = element.AddComponent<DWAnimation>();
  using Type = DWAnimation::DWAnimtionType;
  // The last Scale stands behind an endless loop and must not be reached.
  animation.dWAnimtionTypes = {Type::Scale, Type::LoopScale, Type::Scale};
  runner.Frames(1);
  EXPECT_NEAR(element.localScale.x, 0, 0.05f);  // the pop-in starts from nothing
  float largest = 0;
  for (int i = 0; i < 60; ++i) {
    runner.Frames(1);
    largest = std::max(largest, element.localScale.x);
  }
  EXPECT_NEAR(largest, 2.4f, 0.05f);  // 1.2 x the original scale
  runner.RunSeconds(0.5);
  // From here on the pulse runs between 0.9 and 1.1 for good; a second pop-in would drop to 0.
  float low = 10, high = 0;
  // Ten seconds at 60 frames a second, long enough for a pop-in queued after the loop to show
  // itself.
  for (int i = 0; i < 60 * 10; ++i) {
    runner.Frames(1);
    low = std::min(low, element.localScale.x);
    high = std::max(high, element.localScale.x);
  }
  EXPECT_NEAR(low, 0.9f, 0.02f);
  EXPECT_NEAR(high, 1.1f, 0.02f);
}

TEST(DWAnimation, AnEmptyListDoesNothing) {
  engine::HeadlessRunner runner;
  // The service is present, so a tween started by the component would show up in ActiveCount.
  auto& tweens = runner.GetEngine().AddService<engine::TweenManager>(runner.GetEngine());
  auto& element = runner.GetScene().CreateObject("Element");
  element.AddComponent<DWAnimation>();
  runner.RunSeconds(1);
  EXPECT_EQ(tweens.ActiveCount(), 0);
  EXPECT_FLOAT_EQ(element.localScale.x, 1);
}

}  // namespace
