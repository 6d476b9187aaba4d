// What reaches the game while a full-screen ad is up, played headless through the real screens
// and the real ad kit: the keys and taps a player gives under an ad, an ad closed from the
// keyboard, and a drag from the bar that an ad opens over. The run's log is kept as
// test-artifacts/<test>/session.log.
#include <gtest/gtest.h>

#include <string>

#include "adkit/main/ad_loading_gate.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "game/screens/canvas_system.h"
#include "game/screens/game_ui_canvas.h"
#include "game/screens/home_ui_canvas.h"
#include "game/screens/screen_ads.h"
#include "game/session/manager.h"
#include "game/stage/character.h"
#include "game/stage/game_spawn.h"
#include "game/stage/sound_prefab.h"
#include "game/stage/sound_spawn.h"
#include "session_rig.h"

namespace {

using engine::KeyCode;
using session_rig::SessionRig;

class Script {
 public:
  explicit Script(SessionRig& rig)
      : rig_(rig),
        world_(*rig.world),
        player_(*rig.player),
        input_(*rig.engine.GetService<engine::Input>()) {}

  // Through the launch and its first ad to the game screen of the Normal theme, with the
  // entry ad on screen.
  engine::Task ToTheEntryAd(bool* adUp) {
    while (world_.manager->IsLoading) {
      co_await player_.AnswerConsent();
      co_await engine::NextFrame{};
    }
    co_await player_.DismissAds(5);
    co_await engine::WaitRealSeconds{2.5};
    co_await player_.WaitGameRunning();
    engine::SceneObject* normal = nullptr;
    for (auto* b : world_.screens.home->_btnModes)
      if (b->Name() == "SingleNormalBeat - 1") normal = b;
    co_await player_.TapNode(normal);
    co_await UntilAd(15);
    *adUp = player_.AdOnScreen();
  }

  engine::Task UntilAd(double seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60) && !player_.AdOnScreen(); ++frame)
      co_await engine::NextFrame{};
  }

  engine::Task Key(KeyCode key) {
    input_.KeyDown(key);
    co_await engine::NextFrame{};
    input_.KeyUp(key);
    co_await engine::NextFrame{};
  }

  // A rewarded ad, asked for as the add-slot button does, until it is on screen.
  engine::Task RewardedAd() {
    world_.screens.game->AddSlotInGame();
    co_await UntilAd(15);
  }

  // The first free bar item's icon and the first free slot.
  [[nodiscard]] engine::SceneObject* FreeIcon() const {
    const auto items = player_.VisibleFreeItems();
    if (items.empty()) return nullptr;
    for (auto* child : world_.screens.game->Content->Children())
      if (child->Name() == items.front()) return child->Find("Icon");
    return nullptr;
  }
  [[nodiscard]] engine::SceneObject* FreeSlot() const {
    return world_.stage.spawn->GetOncePositionInPool();
  }
  // Until the theme's loops are built: the bar's icons drag only then.
  engine::Task UntilLoopsReady() {
    for (int frame = 0; frame < 20 * 60 && !world_.stage.sounds->IsReady(); ++frame)
      co_await engine::NextFrame{};
  }
  // Drags the first free icon onto the first free slot.
  engine::Task PlaceOne() {
    co_await UntilLoopsReady();
    engine::SceneObject* icon = FreeIcon();
    engine::SceneObject* slot = FreeSlot();
    if (!icon || !slot) co_return;
    co_await player_.Drag(player_.ScreenOf(*icon), player_.ScreenOfSlot(*slot));
    co_await engine::WaitFrames{30};
  }

 protected:
  SessionRig& rig_;
  GameWorld& world_;
  ScriptedPlayer& player_;
  engine::Input& input_;
};

struct UnderAnAd {
  bool done = false;
  bool entryAdUp = false;
  bool closedByEscape = false;
  bool stillInGame = false;
  size_t figuresBefore = 0, figuresAfter = 0;
  bool mutedAfter = true;
  bool rewardedAdUp = false;
  bool closedByEnter = false;
};

class UnderAnAdScript : public Script {
 public:
  using Script::Script;
  engine::Task Play(UnderAnAd* story) {
    co_await ToTheEntryAd(&story->entryAdUp);
    if (!story->entryAdUp) co_return;
    co_await Key(KeyCode::Escape);
    co_await engine::WaitFrames{10};
    story->closedByEscape = !player_.AdOnScreen();
    // Escape went to the ad alone: the game screen stays once the ad is gone.
    co_await player_.DismissAds(3);
    co_await engine::WaitRealSeconds{2};
    co_await player_.WaitGameRunning();
    story->stillInGame = world_.screens.canvasSystem->ScreenID == CanvasSystem::kGame;

    co_await PlaceOne();
    co_await PlaceOne();
    GameSpawn& spawn = *world_.stage.spawn;
    story->figuresBefore = spawn.CreateObjects.size();
    if (story->figuresBefore == 0) co_return;
    engine::SceneObject* figure = spawn.CreateObjects.front();
    co_await RewardedAd();
    story->rewardedAdUp = player_.AdOnScreen();
    // A double tap on the figure under the ad, then the stage's keys.
    const engine::Vec2 at = player_.ScreenOf(*figure) + engine::Vec2{0, 60};
    co_await player_.Tap(at);
    co_await engine::WaitFrames{3};
    co_await player_.Tap(at);
    for (KeyCode key :
         {KeyCode::Alpha1, KeyCode::M, KeyCode::S, KeyCode::Delete, KeyCode::Backspace})
      co_await Key(key);
    co_await engine::WaitFrames{30};
    co_await Key(KeyCode::Return);
    co_await engine::WaitFrames{10};
    story->closedByEnter = !player_.AdOnScreen();
    co_await player_.DismissAds(3);
    co_await player_.WaitGameRunning();
    co_await engine::WaitFrames{30};
    story->figuresAfter = spawn.CreateObjects.size();
    if (auto* character = figure->GetComponent<Character>())
      story->mutedAfter = character->GetSoundData() && character->GetSoundData()->Mute();
    story->done = true;
  }
};

struct TwoRequests {
  bool done = false;
  bool entryAdUp = false;
  int answers = 0;
  bool secondRefused = false;
  int adsAfterFirst = -1;
};

class TwoRequestsScript : public Script {
 public:
  using Script::Script;
  engine::Task Play(TwoRequests* story) {
    co_await ToTheEntryAd(&story->entryAdUp);
    co_await player_.DismissAds(5);
    co_await player_.WaitGameRunning();
    // A locked character clicked twice: one ad, and the second click answered at once.
    ScreenAds& ads = *world_.screens.game->ads;
    ads.ShowAd("a test", [story](bool) { ++story->answers; });
    ads.ShowAd("a test", [story](bool watched) {
      ++story->answers;
      story->secondRefused = !watched;
    });
    co_await UntilAd(15);
    co_await engine::NextFrame{};  // the rig has counted it
    const size_t before = rig_.ads.size();
    co_await player_.DismissAds(5);
    co_await engine::WaitRealSeconds{6};
    story->adsAfterFirst = static_cast<int>(rig_.ads.size() - before);
    story->done = true;
  }
};

// Plays `ScriptT` in the rig; true when it got to its end.
template <typename ScriptT, typename Story>
bool PlayToTheEnd(SessionRig& rig, Story& story) {
  ScriptT script(rig);
  rig.engine.StartStaticTask(script.Play(&story));
  return rig.RunUntil(story.done, 300);
}

TEST(OverlayInput, KeysAndTapsUnderAFullScreenAdReachTheAdAlone) {
  SessionRig rig("overlay_input_under_ad", session_rig::Target::Offscreen);
  UnderAnAd story;
  PlayToTheEnd<UnderAnAdScript>(rig, story);
  ASSERT_TRUE(story.entryAdUp) << "no ad came with the theme; see session.log";
  EXPECT_TRUE(story.closedByEscape);
  EXPECT_TRUE(story.stillInGame) << "Escape pressed over the ad went on to the game";
  ASSERT_TRUE(story.done) << "the script did not finish; see session.log";
  EXPECT_TRUE(story.rewardedAdUp);
  EXPECT_TRUE(story.closedByEnter);
  EXPECT_EQ(story.figuresAfter, story.figuresBefore) << "a figure went under the ad";
  EXPECT_FALSE(story.mutedAfter);
}

struct DragAsAdOpens {
  bool done = false;
  bool entryAdUp = false;
  bool adUp = false;
  size_t figuresBefore = 0, figuresAfterCancelled = 0, figuresAfterNext = 0;
  bool iconHome = false;
};

class DragScript : public Script {
 public:
  using Script::Script;
  engine::Task Play(DragAsAdOpens* story) {
    co_await ToTheEntryAd(&story->entryAdUp);
    co_await player_.DismissAds(5);
    co_await player_.WaitGameRunning();
    co_await UntilLoopsReady();
    GameSpawn& spawn = *world_.stage.spawn;
    engine::SceneObject* icon = FreeIcon();
    engine::SceneObject* slot = FreeSlot();
    if (!icon || !slot) co_return;
    engine::SceneObject* item = icon->Parent();
    story->figuresBefore = spawn.CreateObjects.size();
    // Half way to the slot an ad opens; the player goes on and lets go over the slot.
    const engine::Vec2 from = player_.ScreenOf(*icon);
    const engine::Vec2 to = player_.ScreenOfSlot(*slot);
    input_.PointerDown(0, from);
    co_await engine::NextFrame{};
    for (int i = 1; i <= 6; ++i) {
      input_.PointerMove(0, from + (to - from) * (static_cast<float>(i) / 12));
      co_await engine::NextFrame{};
    }
    world_.screens.game->AddSlotInGame();
    for (int i = 7; i <= 12; ++i) {
      input_.PointerMove(0, from + (to - from) * (static_cast<float>(i) / 12));
      co_await engine::NextFrame{};
    }
    co_await UntilAd(15);
    story->adUp = player_.AdOnScreen();
    input_.PointerUp(0, to);
    co_await engine::WaitFrames{5};
    co_await player_.DismissAds(5);
    co_await player_.WaitGameRunning();
    co_await engine::WaitFrames{30};
    story->figuresAfterCancelled = spawn.CreateObjects.size();
    const auto* rect = icon->GetComponent<engine::RectTransform>();
    story->iconHome = icon->Parent() == item && icon->ActiveSelf() && rect &&
                      rect->AnchoredPosition() == engine::Vec2{0, 0};
    // The next drag places its character.
    co_await PlaceOne();
    story->figuresAfterNext = spawn.CreateObjects.size();
    story->done = true;
  }
};

TEST(OverlayInput, ADragThatAnAdOpensOverIsCancelledAndTheNextDragPlaces) {
  SessionRig rig("overlay_input_drag", session_rig::Target::Offscreen);
  DragAsAdOpens story;
  ASSERT_TRUE(PlayToTheEnd<DragScript>(rig, story)) << "the script did not finish; see session.log";
  EXPECT_TRUE(story.adUp);
  EXPECT_EQ(story.figuresAfterCancelled, story.figuresBefore) << "the drop went under the ad";
  EXPECT_TRUE(story.iconHome) << "the icon did not go back to its item";
  EXPECT_EQ(story.figuresAfterNext, story.figuresBefore + 1);
}

TEST(OverlayInput, ASecondAdRequestWhileOneIsOnItsWayIsAnsweredAtOnceNotQueued) {
  SessionRig rig("overlay_input_two_requests", session_rig::Target::Offscreen);
  TwoRequests story;
  ASSERT_TRUE(PlayToTheEnd<TwoRequestsScript>(rig, story)) << "see session.log";
  EXPECT_TRUE(story.secondRefused);
  EXPECT_EQ(story.answers, 2);
  EXPECT_EQ(story.adsAfterFirst, 0) << "a second ad followed the first";
}

}  // namespace
