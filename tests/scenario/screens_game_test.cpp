/*
 * Plays the mix game's screens headlessly, with scripted input on simulated frames, and checks the
 * bar of icons, the stage slots, the battle score and the popups. A test builds its own
 * ScreensRig, writes the loops for the styles it will play, picks a theme and only then looks up
 * icons and slots. Gestures go through the rig's pointer, wheel and keys, while other steps call a
 * screen's button methods directly; frames are then run so that slides, placements and screen
 * changes can finish before the state is read. The parameterised suites repeat one scenario over
 * drop points, stage layouts and ways to interrupt a drag.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "base/storage/unlock_time.h"
#include "engine/platform/paths.h"
#include "engine/time/clock.h"
#include "engine/ui/button.h"
#include "game/desktop/help_overlay.h"
#include "game/mix/mix_controls.h"
#include "game/scene/mix_screens_builder.h"
#include "game/scene/stage_templates.h"
#include "game/screens/bar_scroll_hint.h"
#include "game/screens/popup_canvas.h"
#include "screens_rig.h"

namespace {
using screens_test::ScreensRig;
using namespace std::chrono_literals;

// Keeps the pointer down from the press to the last release, so DraggedIcon and HighlightedSlot
// are read in the middle of one single drag. At most one slot may be lit: reaching the second must
// clear the first, and leaving both must clear everything.
TEST(ScreensScenario, DragOverTwoSlotsHighlightsOnlyTheLatestAndLeavingRemovesIt) {
  ScreensRig rig;
  rig.stage.WriteLoops({GameStyle::Normal});
  rig.PickTheme("SingleNormalBeat - 1");
  const std::string id = rig.FreeIds().at(0);
  engine::SceneObject* icon = rig.IconOf(id);
  ASSERT_NE(icon, nullptr);
  const auto slots = rig.FreeSlots();
  ASSERT_GE(slots.size(), 2u);

  rig.Press(rig.ScreenOf(*icon));
  rig.MoveTo(rig.ScreenOfSlot(*slots[0]));
  EXPECT_EQ(rig.ui.game->DraggedIcon(), icon);
  EXPECT_EQ(rig.ui.game->HighlightedSlot(), slots[0]);
  EXPECT_TRUE(ScreensRig::Highlighted(slots[0]));

  rig.MoveTo(rig.ScreenOfSlot(*slots[1]));
  EXPECT_EQ(rig.ui.game->HighlightedSlot(), slots[1]);
  EXPECT_TRUE(ScreensRig::Highlighted(slots[1]));
  EXPECT_FALSE(ScreensRig::Highlighted(slots[0]));

  rig.MoveTo({960, 1050});  // the top edge, far from every slot
  EXPECT_EQ(rig.ui.game->HighlightedSlot(), nullptr);
  for (auto* slot : slots) EXPECT_FALSE(ScreensRig::Highlighted(slot));

  // Dropped outside: the icon slides back to its item and nothing is placed.
  rig.Release();
  // The slide home takes time, so the icon's position is compared only after 0.3 seconds; checked
  // in the frame of the release, it could still be on its way.
  rig.runner.RunSeconds(0.3);
  EXPECT_EQ(rig.ui.game->DraggedIcon(), nullptr);
  EXPECT_EQ(icon->Parent(), rig.Item(id));
  EXPECT_TRUE(icon->ActiveSelf());
  EXPECT_LT(engine::Vec3::Distance(icon->WorldPosition(), rig.Item(id)->WorldPosition()), 1e-3f);
  EXPECT_TRUE(rig.stage.spawn->CreateObjects.empty());
}

// The second drag is raised as a bare event because the one pointer is still busy with the first.
// The event must neither swap the dragged icon nor take the second icon out of its bar item.
TEST(ScreensScenario, ASecondDragDownDuringADragIsIgnoredAndTheDropPlaces) {
  ScreensRig rig;
  rig.stage.WriteLoops({GameStyle::Normal});
  rig.PickTheme("SingleNormalBeat - 1");
  const std::string first = rig.FreeIds().at(0);
  const std::string second = rig.FreeIds().at(1);
  engine::SceneObject* icon = rig.IconOf(first);
  const auto slots = rig.FreeSlots();
  // Counting has to start before the gesture, as the test ends by requiring exactly one drop for
  // the whole drag.
  rig.stage.CountDrops();
  rig.Press(rig.ScreenOf(*icon));
  rig.MoveTo(rig.ScreenOfSlot(*slots[2]));
  GameEvent::OnUIDragDownMethod(second);
  EXPECT_EQ(rig.ui.game->DraggedIcon(), icon);
  EXPECT_EQ(rig.IconOf(second)->Parent(), rig.Item(second));  // still in the bar
  // A small further move after the ignored event shows that the first drag still follows the
  // pointer and can still be dropped on the slot.
  rig.MoveTo(rig.ScreenOfSlot(*slots[2]) + engine::Vec2{3, 3}, 2);
  rig.Release();
  rig.runner.Frames(20);
  ASSERT_EQ(rig.stage.spawn->CreateObjects.size(), 1u);
  EXPECT_EQ(rig.stage.spawn->CreateObjects[0]->Name(), first);
  EXPECT_FALSE(icon->ActiveSelf());  // hidden while its character is on the stage
  EXPECT_EQ(icon->Parent(), rig.Item(first));
  EXPECT_EQ(rig.ui.game->DraggedIcon(), nullptr);
  EXPECT_EQ(rig.stage.drops, 1);

  // Removing the character shows the icon again.
  rig.stage.spawn->RemoveCharacter(rig.stage.spawn->CreateObjects[0]);
  // The icon does not have to be back at once: thirty frames pass between the removal and the
  // check.
  rig.runner.Frames(30);
  EXPECT_TRUE(icon->ActiveSelf());
}

// Where over a free slot's grey figure the player lets go: height above its feet, in stage
// units, and which slot (the first of the front row, the first of the back row, the last).
struct DropPoint {
  // A factor on a screen distance measured at the slot itself, not a pixel count, so the same
  // value suits slots drawn at different sizes.
  float height;
  // Index into RuntimeDataObjects, read with at(), so the stage must have more slots than the
  // largest index used.
  size_t slot;
};

class DropOverFigure : public ::testing::TestWithParam<DropPoint> {};

// Lighting up and placing are checked at the same point, so a slot that shows as the target is
// also the one that receives the character, even when the pointer is high above its feet.
TEST_P(DropOverFigure, HighlightsThatSlotWhileDraggingAndPlacesThere) {
  ScreensRig rig;
  rig.stage.WriteLoops({GameStyle::Normal});
  rig.PickTheme("SingleNormalBeat - 1");
  const std::string id = rig.FreeIds().at(0);
  engine::SceneObject* slot = rig.stage.spawn->RuntimeDataObjects.at(GetParam().slot);
  // The difference between two screen points of the same slot gives a direction and a length, and
  // height scales it. With height 0.1 the pointer stays a tenth of that length from the
  // ScreenOfSlot point; with 2.6 it lies more than two and a half lengths away.
  const engine::Vec2 over =
      rig.ScreenOfSlot(*slot) +
      (rig.ScreenOfSlot(*slot) -
       rig.ui.canvas->WorldToScreen(slot->WorldPosition() + engine::Vec3{30, -2, 0})) *
          GetParam().height;
  rig.Press(rig.ScreenOf(*rig.IconOf(id)));
  rig.MoveTo(over);
  EXPECT_EQ(rig.ui.game->HighlightedSlot(), slot);
  EXPECT_TRUE(ScreensRig::Highlighted(slot));
  rig.Release();
  rig.runner.Frames(30);
  ASSERT_EQ(rig.stage.spawn->CreateObjects.size(), 1u);
  // The placed character takes over the slot's entry at the same index, so the comparison goes by
  // index; the slot pointer read before the drop would no longer match.
  EXPECT_EQ(rig.stage.spawn->RuntimeDataObjects.at(GetParam().slot),
            rig.stage.spawn->CreateObjects[0]);
}

// Slot 0 is tried at three heights, slot 4 at two and slot 7 at one. Index 7 needs the eight slots
// that the normal stage starts with.
INSTANTIATE_TEST_SUITE_P(Points, DropOverFigure,
                         ::testing::Values(DropPoint{0.1f, 0}, DropPoint{1.5f, 0},
                                           DropPoint{2.6f, 0}, DropPoint{1.5f, 4},
                                           DropPoint{2.6f, 4}, DropPoint{2.6f, 7}));

// Walks the bar from its start to the middle, to the far end and back, first by wheel and then by
// the arrows. The hints must read right, both, left, right, then both once more after a page on.
TEST(ScreensScenario, TheMouseWheelOverTheBarScrollsItShowsWhereThereIsMoreAndStopsAtItsEnds) {
  ScreensRig rig;
  rig.stage.WriteLoops({GameStyle::Normal});
  rig.PickTheme("SingleNormalBeat - 1");
  engine::SceneObject& content = *rig.ui.game->Content;
  const auto* hint = content.Parent()->GetComponent<BarScrollHint>();
  ASSERT_NE(hint, nullptr);
  // Which ends of the bar say there is more that way: "left", "right", both or none.
  auto more = [hint] {
    // The names are joined without a separator, so both ends together read "leftright" and a bar
    // with nothing more to show gives an empty string. ActiveInHierarchy also counts a hint as
    // absent when one of its parents is hidden.
    return std::string(hint->left->ActiveInHierarchy() ? "left" : "") +
           (hint->right->ActiveInHierarchy() ? "right" : "");
  };
  const float start = content.localPosition.x;
  EXPECT_EQ(more(), "right");
  // The mouse is moved before the wheel turns, since the place under the pointer decides whether
  // the bar scrolls. Two frames then let the content and the hints catch up.
  auto wheel = [&rig](engine::Vec2 at, float notches) {
    rig.input.MouseMove(at);
    rig.input.MouseWheel(notches);
    rig.runner.Frames(2);
  };
  const engine::Vec2 overBar = rig.ScreenOf(*rig.Item(rig.FreeIds().at(1)));
  wheel(overBar, -2);  // down: on to the items further right
  const float moved = content.localPosition.x;
  // Scrolling on to later items moves the content to the left, so its x falls.
  EXPECT_LT(moved, start - 100);
  EXPECT_EQ(more(), "leftright");
  wheel({960, 700}, -2);  // over the stage: the bar stays
  EXPECT_FLOAT_EQ(content.localPosition.x, moved);
  // Forty single notches are meant to overshoot the end. The position reached is kept as the
  // limit, and three more notches must leave it unchanged.
  for (int i = 0; i < 40; ++i) wheel(overBar, -1);
  const float end = content.localPosition.x;
  EXPECT_EQ(more(), "left");
  wheel(overBar, -3);
  EXPECT_FLOAT_EQ(content.localPosition.x, end) << "past the last item";
  // A hundred notches back are far more than were scrolled, so landing exactly on the starting x
  // proves the clamp at this end too.
  wheel(overBar, 100);
  EXPECT_FLOAT_EQ(content.localPosition.x, start);
  EXPECT_EQ(more(), "right");
  // The arrow at the right end pages the bar on, the left one back.
  rig.Tap(rig.ScreenOf(*hint->right->Children().back()));
  rig.runner.Frames(2);
  // One page moves the bar by more than 500 but must stop short of the far end, which is why both
  // hints are expected next.
  EXPECT_LT(content.localPosition.x, start - 500);
  EXPECT_EQ(more(), "leftright");
  rig.Tap(rig.ScreenOf(*hint->left->Children().back()));
  rig.runner.Frames(2);
  EXPECT_FLOAT_EQ(content.localPosition.x, start);
}

// Screen rectangles, origin bottom left.
struct ScreenBox {
  // lo is the bottom left corner and hi the top right. Overlaps relies on lo not exceeding hi on
  // either axis, so whoever builds a box has to sort the corners.
  engine::Vec2 lo, hi;
  // The comparisons are strict, so boxes that only share an edge do not overlap: x from 0 to 10
  // against x from 10 to 20 fails on 10 < 10. Swapping the two boxes gives the same answer.
  [[nodiscard]] bool Overlaps(const ScreenBox& o) const {
    return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y;
  }
};

// A stage and how many slots it has.
struct StageLayout {
  // Becomes the last part of the test's name, so it must be unique in the suite and made of
  // letters and digits.
  const char* name;
  const char* mode;
  // How many times AddSlotInGame is called after the theme is picked: 2 turns the normal stage's
  // eight slots into ten.
  int addedSlots;
};

class NothingCoversAFigure : public ::testing::TestWithParam<StageLayout> {};

// First gathers the screen boxes of everything that could hide a figure, then projects each slot's
// figure to the screen and compares it with all of them. Both sides must be in screen pixels,
// though they come from different cameras.
TEST_P(NothingCoversAFigure, TheButtonsBarsAndNoticeStayClearOfEverySlot) {
  ScreensRig rig;
  rig.engine.AddService<engine::Paths>(stage_test::ScratchDir("covers"));
  const BuiltMixScreens mixes =
      MixScreensBuilder::Build(rig.stage.scene, rig.ui, LOOPSTAGE_CONTENT_DIR);
  // Loops are written for both styles because the parameter may pick a normal or a battle theme.
  rig.stage.WriteLoops({GameStyle::Normal, GameStyle::Battle});
  rig.PickTheme(GetParam().mode);
  for (int i = 0; i < GetParam().addedSlots; ++i) {
    rig.ui.game->AddSlotInGame();
    rig.runner.Frames(20);
  }
  rig.runner.Frames(30);
  // Corners 0 and 2 are used as the two ends of a diagonal. Taking the smaller and larger value on
  // each axis keeps lo below hi even if the projection swaps them.
  auto boxOf = [&rig](const engine::SceneObject& node) {
    std::array<engine::Vec3, 4> corners;
    node.GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    const engine::Vec2 a = rig.ui.canvas->WorldToScreen(corners[0]);
    const engine::Vec2 b = rig.ui.canvas->WorldToScreen(corners[2]);
    return ScreenBox{{std::min(a.x, b.x), std::min(a.y, b.y)},
                     {std::max(a.x, b.x), std::max(a.y, b.y)}};
  };
  std::vector<std::pair<std::string, ScreenBox>> covers;
  // A name that cannot be found stops the test, so a renamed button cannot slip out of the check.
  // One that is merely inactive on this stage is left out, since it covers nothing.
  for (const char* name : {"BtnHome", "BtnReset", "BtnAuto", "BtnUnlock", "BtnAdd", "BtnHelp",
                           "BtnRecord", "Bar", "Mode3Score"}) {
    engine::SceneObject* node = rig.ui.game->Object().Find(name);
    ASSERT_NE(node, nullptr) << name;
    if (node->ActiveInHierarchy()) covers.emplace_back(name, boxOf(*node));
  }
  engine::SceneObject* notice = rig.ui.canvas->Object().Find("RecordingNotice");
  ASSERT_NE(notice, nullptr);
  // Added without asking whether it is active: the place where the notice will appear has to be
  // clear even while it is hidden.
  covers.emplace_back("RecordingNotice", boxOf(*notice->Find("Background")));
  // The mix's own notice, as long as a stopped recording makes it, and its Save button.
  mixes.controls->ShowNotice("Mix saved: Loopstage Battle 2027-01-02 17-36-01");
  // The frames come between setting the text and measuring, so that the box compared is the one
  // for this long text.
  rig.runner.Frames(2);
  engine::SceneObject* mixNotice = rig.ui.canvas->Object().Find("MixNotice");
  ASSERT_NE(mixNotice, nullptr);
  covers.emplace_back("MixNotice", boxOf(*mixNotice->Find("Background")));
  covers.emplace_back("BtnSaveMix", boxOf(*rig.ui.game->Object().Find("BtnSaveMix")));
  const auto& slots = rig.stage.spawn->RuntimeDataObjects;
  // Ties the list to the stage's own count, so the loop below cannot pass by running over too few
  // slots.
  ASSERT_EQ(slots.size(), static_cast<size_t>(rig.stage.game->NumberOfCharacter));
  for (size_t i = 0; i < slots.size(); ++i) {
    const engine::Vec3 feet = slots[i]->WorldPosition();
    // The figure is centred on the feet sideways and reaches kFigureBelowFeet under them. The top
    // is kFigureSize.y minus that same amount, so the box is exactly kFigureSize.y high. Figures
    // stand on the stage, hence the stage camera here and not the canvas.
    const engine::Vec3 a = rig.stage.camera->WorldToScreenPoint(
        feet + engine::Vec3{-kFigureSize.x / 2, -kFigureBelowFeet, 0});
    const engine::Vec3 b = rig.stage.camera->WorldToScreenPoint(
        feet + engine::Vec3{kFigureSize.x / 2, kFigureSize.y - kFigureBelowFeet, 0});
    const ScreenBox figure{{a.x, a.y}, {b.x, b.y}};
    // Only the height is held to the screen, from 0 to 1080; nothing here checks the left and
    // right edges.
    EXPECT_GE(figure.lo.y, 0) << "slot " << i << " stands off the screen";
    EXPECT_LE(figure.hi.y, 1080) << "slot " << i << " stands off the screen";
    for (const auto& [name, box] : covers)
      EXPECT_FALSE(box.Overlaps(figure)) << name << " covers the figure of slot " << i;
  }
}

// The battle stage needs no added slots, as it already starts with ten.
INSTANTIATE_TEST_SUITE_P(Stages, NothingCoversAFigure,
                         ::testing::Values(StageLayout{"Eight", "SingleNormalBeat - 1", 0},
                                           StageLayout{"Ten", "SingleNormalBeat - 1", 2},
                                           StageLayout{"Battle", "BattleBeat_Solo", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A tooltip of the game screen's buttons, shown, covers none of the other buttons and is
// covered by none.
TEST(ScreensScenario, ATooltipIsClearOfEveryOtherButtonOfTheGameScreen) {
  ScreensRig rig;
  rig.stage.WriteLoops({GameStyle::Normal});
  rig.PickTheme("SingleNormalBeat - 1");
  auto boxOf = [&rig](const engine::SceneObject& node) {
    std::array<engine::Vec3, 4> corners;
    node.GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    const engine::Vec2 a = rig.ui.canvas->WorldToScreen(corners[0]);
    const engine::Vec2 b = rig.ui.canvas->WorldToScreen(corners[2]);
    return ScreenBox{{std::min(a.x, b.x), std::min(a.y, b.y)},
                     {std::max(a.x, b.x), std::max(a.y, b.y)}};
  };
  engine::SceneObject& screen = rig.ui.game->Object();
  std::vector<engine::SceneObject*> buttons;
  // Only direct children of the screen that are active and carry a Button are gathered; buttons
  // nested deeper are not compared.
  for (engine::SceneObject* child : screen.Children())
    if (child->ActiveSelf() && child->GetComponent<engine::Button>()) buttons.push_back(child);
  int tags = 0;
  for (engine::SceneObject* button : buttons) {
    engine::SceneObject* tag = button->Find("Tag");
    // A button without a tooltip has nothing to test here, but it stays in the list as one that
    // the others' tooltips must not meet.
    if (!tag) continue;
    ++tags;
    const ScreenBox box = boxOf(*tag);
    for (engine::SceneObject* other : buttons) {
      if (other == button) continue;
      // Overlap works the same both ways, so this one check covers a tooltip lying over a button
      // as well as a button lying over a tooltip.
      EXPECT_FALSE(box.Overlaps(boxOf(*other)))
          << "the tooltip of " << button->Name() << " meets " << other->Name();
    }
  }
  // Without a minimum, the loop would pass if no tooltip were found at all.
  EXPECT_GE(tags, 6) << "home, reset, auto, unlock all, record and help each have one";
}

// How the player leaves the game screen (or covers it) in the middle of a drag from the bar.
struct DragInterruption {
  const char* name;
  // Runs while the pointer is still down over a slot, so it must not release the pointer itself.
  std::function<void(ScreensRig&)> interrupt;
  // Chooses how the test gets back to the game: by picking the theme again from the home screen,
  // or by hiding the help that covers the game.
  bool leavesScreen;
};

class DragInterrupted : public ::testing::TestWithParam<DragInterruption> {};

// Interrupts a drag, lets the pointer go afterwards over a free slot, and expects no placement. A
// second, ordinary drag of the same icon must then work, which shows that no drag state was left
// behind.
TEST_P(DragInterrupted, TheIconGoesBackAndTheNextDragPlaces) {
  ScreensRig rig;
  rig.stage.WriteLoops({GameStyle::Normal});
  rig.PickTheme("SingleNormalBeat - 1");
  const std::string id = rig.FreeIds().at(0);
  engine::SceneObject* icon = rig.IconOf(id);
  const auto slots = rig.FreeSlots();
  rig.Press(rig.ScreenOf(*icon));
  rig.MoveTo(rig.ScreenOfSlot(*slots[1]));
  ASSERT_EQ(rig.ui.game->DraggedIcon(), icon);
  GetParam().interrupt(rig);
  // Two seconds leave time for a change of screen to finish before the late release.
  rig.runner.RunSeconds(2.0);
  // The pointer has been down all along. Moving it over a free slot before the release makes this
  // the case where a drag still alive would place its character.
  rig.MoveTo(rig.ScreenOfSlot(*slots[0]));
  rig.Release();
  rig.runner.RunSeconds(0.5);
  EXPECT_TRUE(rig.stage.spawn->CreateObjects.empty()) << "dropped under the interruption";
  EXPECT_EQ(rig.ui.game->DraggedIcon(), nullptr);
  EXPECT_EQ(rig.ui.game->HighlightedSlot(), nullptr);
  EXPECT_EQ(icon->Parent(), rig.Item(id));
  if (GetParam().leavesScreen) {
    ASSERT_EQ(rig.ui.canvasSystem->ScreenID, CanvasSystem::kHome);
    rig.PickTheme("SingleNormalBeat - 1");
  } else {
    rig.ui.help->Hide();
    rig.runner.Frames(2);
  }
  // Looked up again, since the theme may have been picked anew and the earlier pointer should not
  // be relied on.
  engine::SceneObject* again = rig.IconOf(id);
  ASSERT_TRUE(again->ActiveInHierarchy());
  rig.Press(rig.ScreenOf(*again));
  rig.MoveTo(rig.ScreenOfSlot(*rig.FreeSlots()[0]));
  rig.Release();
  rig.runner.Frames(30);
  ASSERT_EQ(rig.stage.spawn->CreateObjects.size(), 1u);
  EXPECT_EQ(rig.stage.spawn->CreateObjects[0]->Name(), id);
}

// Each key is held for one frame before it is let go, so that the press is seen. Escape and the
// home button leave the screen; H only covers it.
INSTANTIATE_TEST_SUITE_P(
    Ways, DragInterrupted,
    ::testing::Values(DragInterruption{"Escape",
                                       [](ScreensRig& rig) {
                                         rig.input.KeyDown(engine::KeyCode::Escape);
                                         rig.runner.Frames(1);
                                         rig.input.KeyUp(engine::KeyCode::Escape);
                                       },
                                       true},
                      DragInterruption{"HomeButton",
                                       [](ScreensRig& rig) { rig.ui.game->BtnHome(); }, true},
                      DragInterruption{"HelpKey",
                                       [](ScreensRig& rig) {
                                         rig.input.KeyDown(engine::KeyCode::H);
                                         rig.runner.Frames(1);
                                         rig.input.KeyUp(engine::KeyCode::H);
                                       },
                                       false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreensScenario, HomeAndResetAreIgnoredForSixTenthsOfASecondAfterAnAutoPlacement) {
  ScreensRig rig;
  rig.stage.WriteLoops({GameStyle::Normal});
  rig.PickTheme("SingleNormalBeat - 1");
  // Emptied after the theme is picked, so that whatever the check below finds can only come from
  // the ignored presses.
  rig.ads.banner.clear();
  rig.ui.game->BtnAuto();
  ASSERT_EQ(rig.stage.spawn->CreateObjects.size(), 1u);
  // Read before another frame runs, so it is the very clock time of the placement that the 0.6
  // seconds are measured from.
  const double placedAt = rig.engine.GetClock().Time();
  // The presses come 0.5 seconds after the placement, a tenth of a second before the end of the
  // window.
  rig.runner.RunSeconds(0.5);
  rig.ui.game->BtnReset();
  rig.ui.game->BtnHome();
  rig.runner.Frames(5);
  EXPECT_EQ(rig.stage.spawn->CreateObjects.size(), 1u);
  EXPECT_TRUE(rig.ads.banner.empty());  // no loading overlay either
  while (rig.engine.GetClock().Time() - placedAt < 0.6) rig.runner.Frames(1);
  // The same call that was ignored earlier now clears the stage, which shows that the wait alone
  // had blocked it.
  rig.ui.game->BtnReset();
  rig.runner.Frames(30);
  EXPECT_TRUE(rig.stage.spawn->CreateObjects.empty());
  EXPECT_EQ(rig.ActiveCount(), 8);
  rig.ui.game->BtnHome();
  rig.runner.RunSeconds(1.5);
  EXPECT_EQ(rig.ui.canvasSystem->ScreenID, CanvasSystem::kHome);
  EXPECT_EQ(rig.stage.game->State, GameState::Stop);
  EXPECT_TRUE(rig.stage.MusicPlaying());
}

// With every free character placed there is nothing left to choose although slots are still open,
// so the fifth press must return instead of searching for ever. Eight slots less four characters
// leaves the four free ones counted at the end.
TEST(ScreensScenario, AutoGivesUpAfterItsMissesWhenEveryFreeIconIsOnTheStage) {
  ScreensRig rig(4);  // four free characters, eight slots
  rig.stage.WriteLoops({GameStyle::Normal});
  rig.PickTheme("SingleNormalBeat - 1");
  for (int i = 0; i < 4; ++i) {
    rig.ui.game->BtnAuto();
    rig.runner.Frames(20);
  }
  ASSERT_EQ(rig.stage.spawn->CreateObjects.size(), 4u);
  for (const auto& id : rig.FreeIds()) EXPECT_FALSE(rig.IconOf(id)->ActiveSelf());
  rig.ui.game->BtnAuto();
  rig.runner.Frames(20);
  EXPECT_EQ(rig.stage.spawn->CreateObjects.size(), 4u);
  EXPECT_EQ(rig.FreeSlots().size(), 4u);
}

// Moves the device's clock instead of waiting, and looks one minute to either side of the limit:
// 11 h 59 min is still unlocked, 12 h 1 min is locked again.
TEST(ScreensScenario, AnUnlockLastsTwelveHours) {
  ScreensRig rig;
  rig.stage.WriteLoops({GameStyle::Normal});
  std::string paid;
  // Takes the first character in the catalog that is paid for with an ad; the assertion after the
  // loop stops the test if there is none.
  for (const auto& entry : rig.stage.catalog.Characters)
    if (entry.PayType == PayType::Ads) {
      paid = entry.ID;
      break;
    }
  ASSERT_FALSE(paid.empty());
  const auto start = std::chrono::system_clock::now();
  // The override is set before the unlock is added, so that the unlock and both later readings
  // share one starting time.
  rig.device.SetNowOverride(start);
  RuntimeStorageData::Player->AddCharacterUnlockData(paid);

  rig.device.SetNowOverride(start + 11h + 59min);
  rig.PickTheme("SingleNormalBeat - 1");
  ASSERT_NE(rig.Item(paid), nullptr);
  EXPECT_EQ(rig.Item(paid)->Name(), paid);
  EXPECT_FALSE(rig.Item(paid)->Find("Lock")->ActiveSelf());

  rig.device.SetNowOverride(start + 12h + 1min);
  // The bar is built again by hand after the clock has moved, and the check is made on the new
  // item. Its name carries the "_ads" ending while it is locked and the bare id otherwise.
  rig.ui.game->CreateUIGame();
  EXPECT_EQ(rig.Item(paid)->Name(), paid + "_ads");
  EXPECT_TRUE(rig.Item(paid)->Find("Lock")->ActiveSelf());
}

// Tries a drag, a tap with the ad refused and a tap with the ad granted on the same locked item.
// Each asks for one ad, so the count climbs 1, 2, 3, but only the last may change the item or
// store an unlock.
TEST(ScreensScenario, TheLockBadgeTakesTheTouchAndUnlocksAfterAWatchedAd) {
  ScreensRig rig;
  rig.stage.WriteLoops({GameStyle::Normal});
  rig.PickTheme("SingleNormalBeat - 1");
  std::string paid;
  for (const auto& entry : rig.stage.catalog.Characters)
    if (entry.PayType == PayType::Ads) {
      paid = entry.ID;
      break;
    }
  engine::SceneObject* item = rig.Item(paid);
  ASSERT_NE(item, nullptr);
  // Item() is asked with the bare id even though the locked item's own name ends in "_ads".
  ASSERT_EQ(item->Name(), paid + "_ads");
  EXPECT_TRUE(rig.ui.game->BtnUnlockTransform->ActiveSelf());
  // Scroll the item into view first.
  rig.ui.game->Content->GetComponent<engine::RectTransform>()->SetAnchoredPosition(
      {-item->GetComponent<engine::RectTransform>()->AnchoredPosition().x + 900, 0});
  // The content has been shifted by 900 less the item's own x: an item at 2400 gives -1500, which
  // brings it to 900. The frames run before its screen position is read for the press.
  rig.runner.Frames(2);

  // A drag on a locked item never drags its character; it offers the unlock, as a tap does.
  rig.ads.answer = false;
  rig.Press(rig.ScreenOf(*item));
  rig.MoveTo(rig.ScreenOfSlot(*rig.FreeSlots()[0]));
  EXPECT_EQ(rig.ui.game->DraggedIcon(), nullptr);
  rig.Release();
  EXPECT_EQ(rig.ads.ads, 1);

  rig.Tap(rig.ScreenOf(*item));
  EXPECT_EQ(rig.ads.ads, 2);
  EXPECT_EQ(item->Name(), paid + "_ads");
  // A refused ad must leave no stored record either, not just an unchanged name in the bar.
  EXPECT_EQ(RuntimeStorageData::Player->GetCharacterUnlockData(paid), nullptr);

  rig.ads.answer = true;
  rig.Tap(rig.ScreenOf(*item));
  EXPECT_EQ(rig.ads.ads, 3);
  EXPECT_EQ(item->Name(), paid);
  EXPECT_FALSE(item->Find("Lock")->ActiveSelf());
  EXPECT_NE(RuntimeStorageData::Player->GetCharacterUnlockData(paid), nullptr);
}

// The ad count includes the refused request: one refused and one granted make 2, the tenth slot
// makes 3, and the press at ten adds none.
TEST(ScreensScenario, AddSlotAsksForAnAdAndStopsAtTen) {
  ScreensRig rig;
  rig.stage.WriteLoops({GameStyle::Normal, GameStyle::Battle});
  rig.PickTheme("SingleNormalBeat - 1");
  EXPECT_TRUE(rig.ui.game->BtnAddTransform->ActiveSelf());
  rig.ads.answer = false;
  rig.ui.game->AddSlotInGame();
  rig.runner.Frames(5);
  EXPECT_EQ(rig.stage.game->NumberOfCharacter, 8);
  rig.ads.answer = true;
  rig.ui.game->AddSlotInGame();
  rig.runner.Frames(30);
  EXPECT_EQ(rig.ads.ads, 2);
  EXPECT_EQ(rig.stage.game->NumberOfCharacter, 9);
  EXPECT_EQ(rig.FreeSlots().size(), 9u);
  rig.ui.game->AddSlotInGame();
  rig.runner.Frames(30);
  EXPECT_EQ(rig.stage.game->NumberOfCharacter, 10);
  rig.ui.game->AddSlotInGame();
  rig.runner.Frames(30);
  EXPECT_EQ(rig.ads.ads, 3);  // at ten no ad is asked for
  EXPECT_EQ(rig.stage.game->NumberOfCharacter, 10);
}

TEST(ScreensScenario, BattleThreeLeftOneRightEndsInFiveSecondsWithComplete) {
  ScreensRig rig;
  rig.stage.WriteLoops({GameStyle::Battle});
  rig.PickTheme("BattleBeat_Solo");
  ASSERT_EQ(rig.stage.game->NumberOfCharacter, 10);
  EXPECT_TRUE(rig.ui.game->Mode3ScoreObject->Object().ActiveSelf());
  std::vector<engine::SceneObject*> left, right;
  // The sides are told apart by the sign of the world x; a slot at exactly 0 would count as right.
  for (auto* slot : rig.FreeSlots()) (slot->WorldPosition().x < 0 ? left : right).push_back(slot);
  ASSERT_GE(left.size(), 3u);
  ASSERT_GE(right.size(), 1u);
  const auto ids = rig.FreeIds();
  for (int i = 0; i < 3; ++i) rig.stage.Place(ids[i], left[i]);
  rig.stage.Place(ids[3], right[0]);
  EXPECT_FLOAT_EQ(rig.stage.support->Mode3GetSpeed(), 0.5f);
  // Reset right before the clock is read, so that progress made while the characters were being
  // placed does not shorten the measured time.
  rig.ui.game->Mode3UIReset();
  const double start = rig.engine.GetClock().Time();
  PopupCanvas* complete = rig.ui.popups->Find(Popup::Complete);
  ASSERT_NE(complete, nullptr);
  rig.stage.RunUntil([&] { return complete->IsActive; }, 600);
  const double took = rig.engine.GetClock().Time() - start;
  // The tolerance of 0.05 seconds equals three frames at 60 a second.
  EXPECT_NEAR(took, 5.0, 0.05);
  EXPECT_EQ(rig.stage.game->State, GameState::Pause);
  // A win for the left side shows as a full bar, with the marker at an x equal to the bar's whole
  // width.
  EXPECT_FLOAT_EQ(rig.ui.game->Mode3ScoreImage->fillAmount, 1);
  const float markerX = rig.ui.game->Mode3TargetPosition->AnchoredPosition().x;
  EXPECT_FLOAT_EQ(markerX, rig.ui.game->Mode3ScoreObject->Size().x);
}

TEST(ScreensScenario, OutsideTheBattleTheScoreBarNeverMoves) {
  ScreensRig rig;
  rig.stage.WriteLoops({GameStyle::Normal});
  rig.PickTheme("SingleNormalBeat - 1");
  EXPECT_FALSE(rig.ui.game->Mode3ScoreObject->Object().ActiveSelf());
  const auto ids = rig.FreeIds();
  auto slots = rig.FreeSlots();
  for (int i = 0; i < 3; ++i) rig.stage.Place(ids[i], slots[i]);
  // Both values are read after the three characters are placed, so the test compares ten seconds
  // of play alone. That is twice as long as the battle above needs to finish.
  const float marker = rig.ui.game->Mode3TargetPosition->AnchoredPosition().x;
  const float fill = rig.ui.game->Mode3ScoreImage->fillAmount;
  rig.runner.RunSeconds(10);
  EXPECT_FLOAT_EQ(rig.ui.game->Mode3ScoreImage->fillAmount, fill);
  EXPECT_FLOAT_EQ(rig.ui.game->Mode3TargetPosition->AnchoredPosition().x, marker);
  EXPECT_FALSE(rig.ui.popups->IsCanvas());
}

}  // namespace
