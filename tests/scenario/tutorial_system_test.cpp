/*
 * Checks when the tutorial hand appears, where it points and what holds it back, on the home
 * screen and in a running game. The hand comes after about 20 idle seconds, so the tests step 60
 * frames a second and watch its active flag. The list of played modes in the shared player data
 * steers the home hint, so tests about the game hint first mark all themes as played. AutoHandle
 * exposes the gathered idle time and lets a pause be measured directly.
 */
#include <gtest/gtest.h>

#include "game/screens/popup_canvas.h"
#include "screens_rig.h"

namespace {
using screens_test::ScreensRig;

// Runs `seconds` and answers whether the hand showed at any frame.
bool HandShows(ScreensRig& rig, double seconds) {
  // Runs the full time even after the hand was seen, so a call moves the clock by the same amount
  // whatever it answers. A fraction of a frame is cut off: 20.5 s is 1230 frames.
  bool shown = false;
  const int frames = static_cast<int>(seconds * 60);
  for (int i = 0; i < frames; ++i) {
    rig.runner.Frames(1);
    shown = shown || rig.ui.tutorial->hand->ActiveSelf();
  }
  return shown;
}

// The button names are the same strings the player data stores for played themes, so this list can
// be assigned to Modes as it is.
std::vector<std::string> AllModes(ScreensRig& rig) {
  std::vector<std::string> modes;
  for (auto* button : rig.ui.home->_btnModes) modes.push_back(button->Name());
  return modes;
}

TEST(TutorialSystem, HomeHintPointsAtTheFirstUnplayedThemeAndStopsOnceAllArePlayed) {
  ScreensRig rig;
  auto modes = AllModes(rig);
  ASSERT_EQ(modes.size(), 9u);
  modes.erase(modes.begin() + 3);  // every theme but the battle
  RuntimeStorageData::Player->Modes = modes;
  int firstFrame = -1;
  // Stops at the first frame with the hand showing, or after 25 s, in which case firstFrame stays
  // -1 and the assert below ends the test.
  for (int i = 0; i < 60 * 25 && firstFrame < 0; ++i) {
    rig.runner.Frames(1);
    if (rig.ui.tutorial->hand->ActiveSelf()) firstFrame = i;
  }
  ASSERT_GE(firstFrame, 0);
  EXPECT_NEAR(firstFrame / 60.0, 20.0, 0.2);
  const engine::SceneObject* target = rig.ui.home->_btnModes[3]->Find("Position");
  EXPECT_NEAR(rig.ui.tutorial->hand->WorldPosition().x, target->WorldPosition().x, 1e-3f);
  EXPECT_NEAR(rig.ui.tutorial->hand->WorldPosition().y, target->WorldPosition().y, 1e-3f);
  rig.runner.RunSeconds(2);
  EXPECT_FALSE(rig.ui.tutorial->hand->ActiveSelf());  // about 1.5 s per hint

  RuntimeStorageData::Player->Modes = AllModes(rig);
  // 65 s spans three waits of 20 s, so a hint that merely came late would still be caught.
  EXPECT_FALSE(HandShows(rig, 65));
}

TEST(TutorialSystem, AFullStageShowsNoGameHintUntilASlotIsFree) {
  ScreensRig rig;
  rig.stage.WriteLoops({GameStyle::Normal});
  RuntimeStorageData::Player->Modes = AllModes(rig);
  rig.PickTheme("SingleNormalBeat - 1");
  const auto ids = rig.FreeIds();
  ASSERT_GE(ids.size(), 8u);
  const auto slots = rig.FreeSlots();
  ASSERT_EQ(slots.size(), 8u);
  for (size_t i = 0; i < 8; ++i) rig.stage.Place(ids[i], slots[i]);
  // No free slot is reported as null, and this is the state that must hold the hint back for the
  // 45 s that follow, more than two full waits.
  ASSERT_EQ(rig.stage.spawn->IsReadyBaseObject(), nullptr);
  EXPECT_FALSE(HandShows(rig, 45));

  rig.stage.spawn->RemoveCharacter(rig.stage.spawn->CreateObjects[2]);
  rig.runner.Frames(30);
  EXPECT_TRUE(HandShows(rig, 20.5));
}

TEST(TutorialSystem, AGameHintSlidesFromAPlaceableIconToAFreeSlot) {
  ScreensRig rig;
  rig.stage.WriteLoops({GameStyle::Normal});
  RuntimeStorageData::Player->Modes = AllModes(rig);
  rig.PickTheme("SingleNormalBeat - 1");
  while (!rig.ui.tutorial->hand->ActiveSelf()) rig.runner.Frames(1);
  engine::SceneObject* slot = rig.stage.spawn->IsReadyBaseObject();
  ASSERT_NE(slot, nullptr);
  // A moment late in the hint: the slide has reached the slot but the hand is not hidden yet. One
  // more second takes it past the end of the hint.
  rig.runner.RunSeconds(0.3 + 0.7 + 0.05);
  const engine::Vec3 hand = rig.ui.tutorial->hand->WorldPosition();
  // The hand stops 30 units to the right of the slot's own position, at the same height.
  EXPECT_NEAR(hand.x, slot->WorldPosition().x + 30, 1e-3f);
  EXPECT_NEAR(hand.y, slot->WorldPosition().y, 1e-3f);
  EXPECT_FLOAT_EQ(rig.ui.tutorial->hand->localPosition.z, 0);
  rig.runner.RunSeconds(1);
  EXPECT_FALSE(rig.ui.tutorial->hand->ActiveSelf());
}

TEST(TutorialSystem, AnOpenPopupPausesTheTimer) {
  ScreensRig rig;
  rig.runner.RunSeconds(10);
  const float gathered = rig.ui.tutorial->AutoHandle();
  EXPECT_NEAR(gathered, 10, 0.1);
  rig.ui.home->BtnSetting();
  EXPECT_FALSE(HandShows(rig, 60));
  // The timer is paused, not reset: after 60 s under the popup it still holds the 10 s gathered
  // before.
  EXPECT_FLOAT_EQ(rig.ui.tutorial->AutoHandle(), gathered);
  rig.ui.popups->ShowPopup(Popup::None);
  rig.runner.RunSeconds(0.35);  // the slide-out still counts as open
  ASSERT_FALSE(rig.ui.popups->IsCanvas());
  const float resumed = rig.ui.tutorial->AutoHandle();
  // Only the few frames between the end of the slide-out and this point may have been added.
  EXPECT_NEAR(resumed, gathered, 0.1);
  int frames = 0;
  while (!rig.ui.tutorial->hand->ActiveSelf() && frames < 60 * 25) {
    rig.runner.Frames(1);
    ++frames;
  }
  // With about 10 s gathered, about 10 s remain. A timer that had started over would need the full
  // 20.
  EXPECT_NEAR(frames / 60.0, 20 - resumed, 0.05);  // resumes where it stopped
}

TEST(TutorialSystem, ChoosingAThemeHidesTheHandAtOnce) {
  ScreensRig rig;
  while (!rig.ui.tutorial->hand->ActiveSelf()) rig.runner.Frames(1);
  engine::SceneObject* button = rig.ui.home->_btnModes[0];
  // Press and release fall in separate frames, so that the input system sees a whole tap on the
  // button.
  rig.input.PointerDown(0, rig.ScreenOf(*button));
  rig.runner.Frames(1);
  rig.input.PointerUp(0, rig.ScreenOf(*button));
  rig.runner.Frames(1);
  EXPECT_FALSE(rig.ui.tutorial->hand->ActiveSelf());
  EXPECT_EQ(RuntimeStorageData::Player->Modes.size(), 1u);
}

}  // namespace
