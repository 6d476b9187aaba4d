// The completion popup at the end of a battle over the whole game scene: replay and home.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/event/event_subscriptions.h"
#include "base/event/game_event.h"
#include "game/popups/complete_ui_canvas.h"
#include "game/scene/popups_builder.h"
#include "screens_rig.h"

namespace {

using screens_test::ScreensRig;

// Keeps the theme names in the order the events arrive, so a repeated event shows up as an extra
// entry.
struct ThemeRecorder {
  std::vector<std::string> themes;
  void On(const std::string& theme) { themes.push_back(theme); }
};

struct BattleRig : ScreensRig {
  BattleRig() {
    PopupsRecipe recipe;
    recipe.mediaDir = LOOPSTAGE_CONTENT_DIR;
    // The popups get a pointer to a member of the base rig, which is built before `popups` and
    // destroyed after it.
    recipe.ads = &ads;
    popups = PopupsBuilder::Build(ui, recipe);
    stage.WriteLoops({GameStyle::Battle});
    PickTheme("BattleBeat_Solo");
  }
  // Three on the left, one on the right: the battle ends and the completion popup opens.
  void PlayToTheEnd() {
    // Slots are split by the sign of their x; a slot at exactly 0 counts as right.
    std::vector<engine::SceneObject*> left, right;
    for (auto* slot : FreeSlots()) (slot->WorldPosition().x < 0 ? left : right).push_back(slot);
    // A failed ASSERT leaves only this method, so the calling test still runs on.
    ASSERT_GE(left.size(), 3u);
    ASSERT_GE(right.size(), 1u);
    const auto ids = FreeIds();
    for (int i = 0; i < 3; ++i) stage.Place(ids[i], left[i]);
    stage.Place(ids[3], right[0]);
    stage.RunUntil([&] { return popups.complete->IsActive; }, 1200);
    // The wait above can also end at its limit of 1200; this check tells the two endings apart.
    ASSERT_TRUE(popups.complete->IsActive);
  }
  BuiltPopups popups;
};

TEST(CompletePopup, ReplayAfterABattleStartsTheSameThemeOnAnEmptyStage) {
  BattleRig rig;
  ASSERT_NE(rig.popups.complete, nullptr);
  rig.PlayToTheEnd();
  EXPECT_EQ(rig.stage.game->State, GameState::Pause);
  ThemeRecorder recorder;
  EventSubscriptions subs;
  // Subscribed only after the battle, so the rig's own theme pick is not recorded and the one
  // expected entry comes from the replay.
  subs.Add(GameEvent::OnUITheme, UITheme(&recorder, &ThemeRecorder::On));
  rig.popups.complete->BtnReplay();
  rig.runner.Frames(1);
  EXPECT_EQ(rig.stage.game->State, GameState::Pause) << "the change waits behind the overlay";
  rig.stage.RunUntil([&] { return !rig.popups.complete->IsActive; }, 600);
  rig.runner.Frames(5);
  EXPECT_EQ(rig.stage.game->State, GameState::Playing);
  EXPECT_EQ(rig.stage.game->Style, GameStyle::Battle);
  EXPECT_EQ(recorder.themes, std::vector<std::string>{"Battle"});
  EXPECT_FLOAT_EQ(rig.ui.game->Mode3ScoreImage->fillAmount, 0.5f);
  // The four slots filled in PlayToTheEnd must be free again; had their characters stayed, only 6
  // of the 10 would be counted.
  EXPECT_EQ(rig.FreeSlots().size(), 10u) << "an empty stage with its placeholders";
  EXPECT_EQ(rig.ui.canvasSystem->ScreenID, CanvasSystem::kGame);
  EXPECT_FALSE(rig.popups.complete->IsActive);
}

TEST(CompletePopup, HomeGoesBackToTheHomeScreenWithAnEmptyStage) {
  BattleRig rig;
  rig.PlayToTheEnd();
  rig.popups.complete->BtnHome();
  rig.stage.RunUntil([&] { return rig.ui.canvasSystem->ScreenID == CanvasSystem::kHome; }, 600);
  rig.runner.Frames(5);
  // Repeats the wait's condition, because the wait's result is not looked at and the screen must
  // still be home five frames later.
  EXPECT_EQ(rig.ui.canvasSystem->ScreenID, CanvasSystem::kHome);
  EXPECT_FALSE(rig.popups.complete->IsActive);
  // Unlike a replay, which leaves ten free slots ready, going home leaves no placeholder active.
  EXPECT_EQ(rig.stage.ActivePlaceholders(), 0);
}

}  // namespace
