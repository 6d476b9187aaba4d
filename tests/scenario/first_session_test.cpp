// A whole first session of a new install, played headless through the real screens and the
// real ad kit: the launch with its first ad over the loading screen and the music after it, a
// check-in, three themes with characters (the banner below them), a character unlocked with
// its lock badge and all of them through the unlock popup, a battle to its end and a replay,
// home, a trip to another app and back with an app-open ad, and the quit. Then what the session
// left behind: the encrypted records, the preferences, the analytics events and the attribution
// records. The run's log is kept as test-artifacts/first_session/session.log.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "adkit/main/ad_loading_gate.h"
#include "adkit/main/torvin_ads_manager.h"
#include "base/audio/music_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/platform/preferences.h"
#include "engine/ui/button.h"
#include "game/popups/complete_ui_canvas.h"
#include "game/popups/unlock_ui_canvas.h"
#include "game/screens/canvas_system.h"
#include "game/screens/character_ui_handle.h"
#include "game/screens/game_ui_canvas.h"
#include "game/screens/loading_canvas.h"
#include "game/services/game_ads.h"
#include "game/session/game_manager.h"
#include "game/stage/game_spawn.h"
#include "nativeads/native_overlay_view.h"
#include "sdk/adnetwork/ad_network.h"
#include "sdk/analytics/firebase.h"
#include "sdk/attribution/apps_flyer.h"
#include "sdk/java/java_bridge.h"
#include "session_rig.h"

namespace {

using session_rig::SessionRig;
namespace fs = std::filesystem;

// What the script saw on the way, for the checks after the quit.
struct Story {
  bool done = false;
  double launchEndedAt = -1;
  bool loadingScreenGone = false, musicAfterLaunch = false, bannerInGame = false;
  std::string claimed;
  std::string unlockedWithBadge;
  int unlockAdsWatched = 0;
  bool unlockPopupClosedItself = false;
  int lockedLeftAfterUnlockAll = -1;
  int placedNormal = 0, placedHorror = 0, placedBattle = 0;
  bool battleCompleted = false;
  bool replayPlaying = false, replayEmptyStage = false, replaySameTheme = false;
  double lastCloseBeforeLeaving = -1;
  double returnedAt = -1;
  int appOpenTries = 0;
};

int LinesStartingWith(const engine::LogCapture& log, const std::string& start) {
  int count = 0;
  for (const auto& text : log.Texts())
    if (text.starts_with(start)) ++count;
  return count;
}

// A native banner on screen: a shown overlay panel without a close button.
bool BannerUp(const GameWorld& world) {
  for (size_t i = 0; i < VKit::Monetize::Ads::NativeOverlayView::kMaxOverlays; ++i) {
    const auto& panel = world.nativeOverlayView->Panel(i);
    if (panel.Shown() && !panel.CloseButton()->Object().ActiveInHierarchy()) return true;
  }
  return false;
}

int LockedItems(const GameWorld& world) {
  int locked = 0;
  for (const auto* item : world.screens.game->Content->Children())
    if (item->ActiveInHierarchy() && item->Name().ends_with(CharacterUIHandle::kLockedSuffix))
      ++locked;
  return locked;
}

class Script {
 public:
  explicit Script(SessionRig& rig) : rig_(rig), world_(*rig.world), player_(*rig.player) {}

  engine::Task Play(Story* story) {
    rig_.engine.StartStaticTask(player_.CloseAdsUntilStopped());
    Manager* manager = world_.manager;
    while (manager->IsLoading) {
      co_await player_.AnswerConsent();
      co_await engine::NextFrame{};
    }
    story->launchEndedAt = rig_.Now();
    // The bar fills, the overlay fades, the theme buttons pop in.
    co_await engine::WaitRealSeconds{2.5};
    co_await player_.WaitGameRunning();
    story->loadingScreenGone = !world_.screens.loadingCanvas->Object().ActiveInHierarchy();
    story->musicAfterLaunch = world_.music->audioSource && world_.music->audioSource->IsPlaying();

    co_await player_.OpenPopup(Popup::Checkin);
    co_await player_.ClaimCheckin(&story->claimed);
    co_await player_.ClosePopup(Popup::Checkin);

    // The native-overlay plug-in answers from its worker thread in real time, which this run
    // outpaces a hundredfold; a person spends seconds on the home screen, time enough for the
    // banner the launch asked for to load. The script gives the plug-in that time.
    sdk::java::JavaBridge::Get().CallStaticMethod<bool>("com.vandel.vnativeads.OrvoStandIn",
                                                        "awaitIdle");
    co_await engine::WaitFrames{5};
    co_await player_.PickTheme("SingleNormalBeat - 1");
    story->bannerInGame = BannerUp(world_);
    co_await player_.PlaceCharacters(5, 0.8, &story->placedNormal);
    co_await player_.UnlockWithAd(&story->unlockedWithBadge);
    co_await player_.GoHome();

    co_await player_.PickTheme("SingleHorrorBeat - 2");
    co_await player_.PlaceCharacters(4, 0.8, &story->placedHorror);
    co_await player_.OpenPopup(Popup::Unlock);
    co_await player_.WatchUnlockAds(3, &story->unlockAdsWatched);
    // The third ad frees everyone and the popup goes by itself, with its animation.
    engine::SceneObject& unlockPopup = world_.popups.unlock->Object();
    for (int frame = 0; frame < 120 && unlockPopup.ActiveInHierarchy(); ++frame)
      co_await engine::NextFrame{};
    story->unlockPopupClosedItself = !unlockPopup.ActiveInHierarchy();
    story->lockedLeftAfterUnlockAll = LockedItems(world_);
    co_await player_.GoHome();

    co_await player_.PickTheme("BattleBeat_Solo");
    co_await player_.PlaceCharacters(5, 0.6, &story->placedBattle);
    co_await player_.WaitBattleComplete(60);
    story->battleCompleted = world_.popups.complete->IsActive;
    co_await player_.Replay();
    GameManager* game = GameManager::Get();
    story->replayPlaying = game && game->State == GameState::Playing;
    story->replaySameTheme = game && game->Style == GameStyle::Battle;
    story->replayEmptyStage = world_.stage.spawn->CreateObjects.empty();
    co_await player_.GoHome();

    // A moment on the home screen, well past the last ad and well before the next periodic
    // one, then another app and back.
    while (rig_.SinceLastAdClosed() < 5 || AdUnderway() ||
           world_.gameAds->InterAdSpaceTimeAutoCounter > manager->InterAutoReloadTimer - 10)
      co_await engine::NextFrame{};
    story->lastCloseBeforeLeaving = rig_.ads.empty() ? -1 : rig_.ads.back().goneAt;
    player_.LeaveGame();
    co_await engine::WaitRealSeconds{3};
    story->returnedAt = rig_.Now();
    player_.ReturnToGame();
    co_await engine::WaitRealSeconds{4};
    co_await player_.WaitGameRunning();
    co_await engine::WaitRealSeconds{1};
    player_.Stop();
    story->done = true;
  }

 private:
  // An ad on screen or on its way (the gate's panel is up, or the kit is busy with one).
  bool AdUnderway() const {
    return player_.AdOnScreen() || world_.gate->IsAdShowing() || world_.ads->PendingShowAdOpen();
  }

  SessionRig& rig_;
  GameWorld& world_;
  ScriptedPlayer& player_;
};

TEST(FirstSession, PlaysTheWholeGameAndLeavesItsRecordsAndEvents) {
  SessionRig rig("first_session", session_rig::Target::Offscreen);
  GameWorld& world = *rig.world;
  engine::LogCapture log;
  Story story;
  Script script(rig);
  rig.engine.StartStaticTask(script.Play(&story));
  // Ten minutes at most; the script takes about three.
  ASSERT_TRUE(rig.RunUntil(story.done, 600)) << "the script did not finish; see session.log";
  const double length = rig.Now();
  rig.engine.Quit();
  const int adsShown = static_cast<int>(rig.ads.size());
  std::printf("[FirstSession] %.1f s of play, %d full-screen ads shown\n", length, adsShown);
  RecordProperty("simulatedSeconds", static_cast<int>(length));
  RecordProperty("adsShown", adsShown);
  // Every step of the script found what it looked for on screen.
  std::vector<std::string> missed;
  for (const auto& line : log.Lines())
    if (line.level == engine::LogLevel::Warning && line.text.starts_with("[ScriptedPlayer]"))
      missed.push_back(line.text);
  EXPECT_EQ(missed, std::vector<std::string>{});

  // The launch: the first ad showed over the loading screen, the loading phase ended once.
  ASSERT_FALSE(rig.ads.empty());
  EXPECT_TRUE(rig.ads.front().overLoading);
  EXPECT_LT(rig.ads.front().shownAt, story.launchEndedAt);
  EXPECT_EQ(log.Count("[Manager] Complete ad"), 1);
  EXPECT_TRUE(log.Contains("Show First Ad"));
  EXPECT_TRUE(story.loadingScreenGone);
  EXPECT_TRUE(story.musicAfterLaunch) << "the main music plays once loading is over";
  // The launch asks for the banner before it has loaded; the next request, behind the first
  // theme's loading overlay, shows it.
  EXPECT_TRUE(story.bannerInGame);
  {
    // The kept log tells the same story as the lines caught in memory.
    std::ifstream in(rig.logPath);
    const std::string kept{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(kept.find("[Manager] Complete ad"), std::string::npos) << rig.logPath;
    EXPECT_NE(kept.find("TryShowAppOpenOnForeground Done"), std::string::npos) << rig.logPath;
  }

  // The check-in gave the first reward; a badge and the unlock popup freed the rest.
  const std::string firstReward = world.Content().dailyRewards.contents.front().ID;
  EXPECT_EQ(story.claimed, firstReward);
  EXPECT_FALSE(story.unlockedWithBadge.empty());
  EXPECT_NE(story.unlockedWithBadge, firstReward);
  EXPECT_EQ(story.unlockAdsWatched, 3);
  EXPECT_TRUE(story.unlockPopupClosedItself);
  EXPECT_EQ(story.lockedLeftAfterUnlockAll, 0);
  EXPECT_EQ(story.placedNormal, 5);
  EXPECT_EQ(story.placedHorror, 4);
  EXPECT_GE(story.placedBattle, 3);

  // The battle ended in its completion popup, and the replay set the same theme up again.
  EXPECT_TRUE(story.battleCompleted);
  EXPECT_TRUE(story.replayPlaying);
  EXPECT_TRUE(story.replaySameTheme);
  EXPECT_TRUE(story.replayEmptyStage);

  // The return, well after the last ad, brought exactly one app-open ad, 0.2 s or more later.
  EXPECT_GE(story.returnedAt - story.lastCloseBeforeLeaving, 4.0);
  EXPECT_EQ(log.Count("[ShowAppOpen] TryShowAppOpenOnForeground Done"), 1);
  const auto afterReturn = rig.AdsSince(story.returnedAt);
  ASSERT_EQ(afterReturn.size(), 1u);
  EXPECT_GE(afterReturn.front().shownAt - story.returnedAt, 0.2);
  EXPECT_LT(afterReturn.front().shownAt - story.returnedAt, 3.0);
  // The player's leave, and the own screen of every network ad, which brings no app-open ad.
  const int pauses = 1 + rig.world->adNetwork->Shows();
  EXPECT_GE(pauses, 2) << "the launch's first ad is the network's";
  EXPECT_EQ(log.Count("Application Pause True"), pauses);
  EXPECT_EQ(log.Count("Application Pause False"), pauses);

  // The records on disk, read back through the save-file store (they are encrypted).
  RuntimeStorageData::Reset();
  RuntimeStorageData::SetUpPaths(rig.dataDir);
  const fs::path playerFile = RuntimeStorageData::GetPath(RuntimeStorageData::DATATYPE::PLAYER);
  ASSERT_TRUE(fs::exists(playerFile));
  ASSERT_TRUE(fs::exists(RuntimeStorageData::GetPath(RuntimeStorageData::DATATYPE::SOUND)));
  {
    std::ifstream in(playerFile, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(bytes.find("Modes"), std::string::npos) << "the player record is not encrypted";
  }
  auto player =
      RuntimeStorageData::ReadData<PlayerSerializable>(RuntimeStorageData::DATATYPE::PLAYER);
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->Modes, (std::vector<std::string>{"SingleNormalBeat - 1", "SingleHorrorBeat - 2",
                                                     "BattleBeat_Solo"}));
  EXPECT_EQ(player->DayCheckIn, 14);
  EXPECT_EQ(player->NumberOfCheckIn, 1);
  EXPECT_EQ(player->NumberOfAd, 0);
  std::set<std::string> unlocked;
  for (const auto& record : player->CharacterUnlocks) unlocked.insert(record.Id);
  for (const auto& character : world.Content().catalog.Characters) {
    if (character.PayType != PayType::Ads) continue;
    EXPECT_TRUE(unlocked.count(character.ID)) << character.ID << " has no unlock record";
  }
  EXPECT_TRUE(unlocked.count(firstReward));
  EXPECT_TRUE(unlocked.count(story.unlockedWithBadge));

  engine::Preferences prefs(rig.dataDir / "prefs.json");
  EXPECT_EQ(prefs.GetInt("Data"), 1);
  EXPECT_EQ(prefs.GetInt("session_count"), 1);
  EXPECT_EQ(prefs.GetInt("rating_finish"), 1);

  // Analytics: one event per theme choice, in the order chosen (a replay chooses nothing).
  std::vector<std::string> themeEvents;
  for (const auto& record :
       session_rig::ReadJsonLines(rig.dataDir / sdk::analytics::Firebase::kEventsFile)) {
    const std::string name = record.at("event");
    if (name.starts_with("Mode_")) themeEvents.push_back(name);
  }
  EXPECT_EQ(themeEvents, (std::vector<std::string>{"Mode_Beat_1", "Mode_Beat_2", "Mode_Battle"}));

  // Attribution: every paid impression's revenue, and the impression event only for the one
  // above the country's threshold.
  int revenues = 0, impressions = 0;
  for (const auto& record :
       session_rig::ReadJsonLines(rig.dataDir / sdk::attribution::AppsFlyer::kRecordsFile)) {
    if (record.at("type") == "adRevenue") {
      ++revenues;
      EXPECT_EQ(record.at("currency"), "USD");
      EXPECT_GT(record.at("revenue").get<double>(), 0);
    }
    if (record.at("type") == "event" && record.at("name") == "SubmitApplication") ++impressions;
  }
  std::printf("[FirstSession] %d ad revenue records, %d impression events\n", revenues,
              impressions);
  EXPECT_EQ(revenues, LinesStartingWith(log, "[AppsFlyer] Logged Ad Revenue"));
  EXPECT_GE(revenues, adsShown);
  EXPECT_GE(impressions, 1);
  EXPECT_LT(impressions, revenues);
}

// The periodic ad counts from the first entry into the game screen, not from the launch: a
// player who stays on the home screen sees only the launch ad.
TEST(FirstSession, NoPeriodicAdBeforeTheFirstGame) {
  SessionRig rig("first_session_home_only", session_rig::Target::Offscreen);
  GameWorld& world = *rig.world;
  rig.engine.StartStaticTask(rig.player->CloseAdsUntilStopped());
  while (world.manager->IsLoading && rig.Now() < 60) rig.Frame();
  ASSERT_FALSE(world.manager->IsLoading);
  EXPECT_FALSE(world.gameAds->InterCounterStarted());
  rig.RunSeconds(45);
  EXPECT_FALSE(world.gameAds->InterCounterStarted());
  EXPECT_EQ(rig.ads.size(), 1u) << "an ad came on the home screen before any game";

  bool entered = false;
  auto enter = [](ScriptedPlayer* player, bool* done) -> engine::Task {
    co_await player->PickTheme("SingleNormalBeat - 1");
    *done = true;
  };
  rig.engine.StartStaticTask(enter(rig.player.get(), &entered));
  ASSERT_TRUE(rig.RunUntil(entered, 30));
  EXPECT_TRUE(world.gameAds->InterCounterStarted());
  EXPECT_EQ(rig.ads.size(), 2u) << "the first theme brings its entry ad";
  rig.player->Stop();
}

}  // namespace
