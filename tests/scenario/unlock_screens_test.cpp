// The unlock and unlock-once popups over the whole game scene: the game screen's bar with its
// locked items, the stage and the popup layer as the composition root builds them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "game/popups/unlock_once_ui_canvas.h"
#include "game/popups/unlock_ui_canvas.h"
#include "game/scene/popups_builder.h"
#include "screens_rig.h"

namespace {

using screens_test::ScreensRig;

// Adds the popup layer to the screens that the base class has already built, with the rig's own
// ads object as the ad source so that tests can count ads and choose their outcome. One frame is
// run before a test touches the popups.
struct PopupsRig : ScreensRig {
  PopupsRig() {
    PopupsRecipe recipe;
    recipe.mediaDir = LOOPSTAGE_CONTENT_DIR;
    recipe.ads = &ads;
    popups = PopupsBuilder::Build(ui, recipe);
    runner.Frames(1);
  }
  // Reads the locked characters from the bar itself, where a locked item is named by its id plus a
  // suffix. Four characters are cut off, so the suffix must stay that long. A name of four
  // characters or fewer is passed over and cannot yield an empty id.
  [[nodiscard]] std::vector<std::string> LockedIds() const {
    std::vector<std::string> out;
    for (auto* child : ui.game->Content->Children()) {
      const std::string& name = child->Name();
      if (name.size() > 4 && name.ends_with(CharacterUIHandle::kLockedSuffix))
        out.push_back(name.substr(0, name.size() - 4));
    }
    return out;
  }
  BuiltPopups popups;
};

TEST(UnlockScreens, TheThirdAdUnlocksEveryLockedCharacterStoresZeroAndCloses) {
  PopupsRig rig;
  // Two ads already counted make the next one the third.
  RuntimeStorageData::Player->NumberOfAd = 2;
  rig.stage.WriteLoops({GameStyle::Normal});
  rig.PickTheme("SingleNormalBeat - 1");
  // The ids are taken before the ad, because afterwards the items lose their suffix and could not
  // be found this way.
  const std::vector<std::string> locked = rig.LockedIds();
  ASSERT_GE(locked.size(), 2u);
  ASSERT_NE(rig.popups.unlock, nullptr);

  rig.ui.game->BtnUnlock();
  rig.runner.Frames(30);
  UnlockUICanvas& popup = *rig.popups.unlock;
  ASSERT_TRUE(popup.IsActive);
  EXPECT_EQ(popup.TMP_NumberOfAds->text, "2 / 3");
  const int adsBefore = rig.ads.ads;
  popup.ShowAd();
  EXPECT_EQ(rig.ads.ads, adsBefore + 1);
  // The counter is back at zero as soon as ShowAd returns, while the popup closes a frame later.
  EXPECT_EQ(RuntimeStorageData::Player->NumberOfAd, 0);
  rig.runner.Frames(1);
  EXPECT_FALSE(popup.IsActive) << "closed in the frame after the ad";
  for (const std::string& id : locked) {
    EXPECT_NE(RuntimeStorageData::Player->GetCharacterUnlockData(id), nullptr) << id;
    engine::SceneObject* item = rig.Item(id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Name(), id) << "unlocked on the bar";
  }
  EXPECT_TRUE(rig.LockedIds().empty());
  EXPECT_FALSE(rig.ui.game->BtnUnlockTransform->ActiveSelf());
  // IsActive drops first and the object is switched off afterwards, so the object is checked only
  // after a further second.
  rig.runner.RunSeconds(1);
  EXPECT_FALSE(popup.Object().ActiveSelf());
}

TEST(UnlockScreens, OneAdFromZeroShowsOneAndKeepsTheCharactersLocked) {
  PopupsRig rig;
  rig.stage.WriteLoops({GameStyle::Normal});
  rig.PickTheme("SingleNormalBeat - 1");
  const size_t locked = rig.LockedIds().size();
  rig.ui.game->BtnUnlock();
  rig.runner.Frames(30);
  UnlockUICanvas& popup = *rig.popups.unlock;
  EXPECT_EQ(popup.TMP_NumberOfAds->text, "0 / 3");
  popup.ShowAd();
  rig.runner.Frames(1);
  EXPECT_EQ(popup.TMP_NumberOfAds->text, "1 / 3");
  // CDObject comes on after a counted ad and is off again within 4.1 s, while the popup itself
  // stays open.
  EXPECT_TRUE(popup.CDObject->ActiveSelf());
  rig.runner.RunSeconds(4.1);
  EXPECT_FALSE(popup.CDObject->ActiveSelf());
  EXPECT_TRUE(popup.IsActive);
  EXPECT_EQ(rig.LockedIds().size(), locked);
  EXPECT_EQ(RuntimeStorageData::Player->NumberOfAd, 1);
}

TEST(UnlockScreens, WithTenSlotsUnlockOnceClosesWithoutAnAd) {
  PopupsRig rig;
  rig.stage.WriteLoops({GameStyle::Battle});
  rig.PickTheme("BattleBeat_Solo");
  // The battle theme already starts with ten slots, and this is the state in which no further slot
  // is offered.
  ASSERT_EQ(rig.stage.game->NumberOfCharacter, 10);
  ASSERT_NE(rig.popups.unlockOnce, nullptr);
  rig.ui.popups->ShowPopup(Popup::UnlockOnce);
  rig.runner.Frames(2);
  ASSERT_TRUE(rig.popups.unlockOnce->IsActive);
  const int adsBefore = rig.ads.ads;
  rig.popups.unlockOnce->ShowAd();
  EXPECT_EQ(rig.ads.ads, adsBefore);
  // No frame is run between ShowAd and this check: without an ad to wait for, the popup closes
  // inside the call.
  EXPECT_FALSE(rig.popups.unlockOnce->IsActive);
  EXPECT_EQ(rig.stage.game->NumberOfCharacter, 10);
}

TEST(UnlockScreens, UnlockOneAddsASlotInALaterFrameAndAFailedAdKeepsThePopup) {
  PopupsRig rig;
  rig.stage.WriteLoops({GameStyle::Normal});
  rig.PickTheme("SingleNormalBeat - 1");
  const int slots = rig.stage.game->NumberOfCharacter;
  const size_t free = rig.FreeSlots().size();
  rig.ui.popups->ShowPopup(Popup::UnlockOnce);
  rig.runner.Frames(2);
  // Makes the next ad fail. The three frames after it give a wrongly posted slot time to appear
  // before the count is compared.
  rig.ads.answer = false;
  rig.popups.unlockOnce->ShowAd();
  rig.runner.Frames(3);
  EXPECT_TRUE(rig.popups.unlockOnce->IsActive);
  EXPECT_EQ(rig.stage.game->NumberOfCharacter, slots);
  rig.ads.answer = true;
  rig.popups.unlockOnce->ShowAd();
  EXPECT_EQ(rig.stage.game->NumberOfCharacter, slots) << "posted to the main-thread queue";
  // The queued work runs during these frames. The slot count and the free slots must both grow by
  // one, so the new slot is really on the stage and empty.
  rig.runner.Frames(30);
  EXPECT_EQ(rig.stage.game->NumberOfCharacter, slots + 1);
  EXPECT_EQ(rig.FreeSlots().size(), free + 1);
  EXPECT_FALSE(rig.popups.unlockOnce->IsActive);
}

}  // namespace
