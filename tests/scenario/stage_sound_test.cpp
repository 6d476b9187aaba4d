/*
 * Checks how the loop players of a theme are built over several frames, named, restarted together,
 * muted and listened to. A test sets the game's style, calls CreateSound and runs frames until
 * IsReady; only then are the players looked up by character id plus theme suffix. Players stay as
 * children of the sounds object across themes, so later builds add to earlier ones. StartSession
 * is used instead where figures must be placed, since a placement is what unmutes a loop.
 */
#include <gtest/gtest.h>

#include <set>

#include "stage_rig.h"

namespace {

using stage_test::StageRig;

std::vector<std::string> PlayerNames(const StageRig& rig) {
  std::vector<std::string> out;
  for (auto* child : rig.sounds->Object().Children()) out.push_back(child->Name());
  return out;
}

// Returns borrowed pointers in child order, the same order as PlayerNames. The list is a snapshot:
// players built later are not in it.
std::vector<engine::AudioSource*> Players(const StageRig& rig) {
  std::vector<engine::AudioSource*> out;
  for (auto* child : rig.sounds->Object().Children())
    out.push_back(child->GetComponent<engine::AudioSource>());
  return out;
}

TEST(SoundSpawn, ThreeEntriesAreBuiltOneAFrameAfterHalfASecondAndRestartTogether) {
  StageRig rig(3);
  rig.WriteLoops({GameStyle::Horror});
  rig.game->Style = GameStyle::Horror;
  rig.sounds->CreateSound();
  EXPECT_FALSE(rig.sounds->IsReady());
  int frame = 0;
  std::vector<size_t> counts;
  std::vector<uint64_t> epochsBefore;
  // The epochs are taken again before each frame, so after the loop they hold the values from just
  // before the frame that made the sounds ready. The cap of 200 frames keeps a build that never
  // finishes from hanging the test.
  while (!rig.sounds->IsReady() && frame < 200) {
    epochsBefore.clear();
    for (auto* p : Players(rig)) epochsBefore.push_back(p->Epoch());
    rig.runner.Frames(1);
    ++frame;
    counts.push_back(rig.sounds->Object().ChildCount());
  }
  // 0.5 s is 30 frames; then one frame per entry and one more.
  EXPECT_EQ(frame, 30 + 4);
  // counts[i] is the number of players after frame i + 1. Index 28 is therefore frame 29, still
  // inside the delay, and index 29 is frame 30, which already builds the first entry. Index 32
  // adds no player because every entry is done.
  EXPECT_EQ(counts[28], 0u);
  EXPECT_EQ(counts[29], 1u);
  EXPECT_EQ(counts[30], 2u);
  EXPECT_EQ(counts[31], 3u);
  EXPECT_EQ(counts[32], 3u);
  const auto names = PlayerNames(rig);
  EXPECT_EQ(names, (std::vector<std::string>{rig.Id(0) + "_Horror", rig.Id(1) + "_Horror",
                                             rig.Id(2) + "_Horror"}));
  // Every player was restarted in the last frame, so all stand at the same sample.
  const auto players = Players(rig);
  ASSERT_EQ(epochsBefore.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_GT(players[i]->Epoch(), epochsBefore[i]);
    EXPECT_TRUE(players[i]->Mute());
    EXPECT_TRUE(players[i]->Loop());
    EXPECT_TRUE(players[i]->IsPlaying());
    EXPECT_EQ(players[i]->TimeSamples(), players[0]->TimeSamples());
  }
  rig.runner.Frames(7);
  for (auto* p : players) EXPECT_EQ(p->TimeSamples(), players[0]->TimeSamples());
  // The restart applies at the first sample of the last build frame: 8 frames of 800 since.
  EXPECT_EQ(players[0]->TimeSamples(), 8 * 800);
}

TEST(SoundSpawn, TheCustomThemeBuildsBothSidesNormalFirst) {
  StageRig rig(3);
  rig.WriteLoops({GameStyle::Normal, GameStyle::Battle});
  rig.game->Style = GameStyle::Battle;
  rig.sounds->CreateSound();
  // Still 30 + 3 + 1 frames, although six players are built: both sides of one character share a
  // frame, so the time depends on characters and not on players.
  EXPECT_EQ(rig.RunUntil([&] { return rig.sounds->IsReady(); }), 34);
  std::vector<std::string> expected;
  for (size_t i = 0; i < 3; ++i) {
    expected.push_back(rig.Id(i) + "_Normal");
    expected.push_back(rig.Id(i) + "_Battle");
  }
  EXPECT_EQ(PlayerNames(rig), expected);
  const CharacterSO& first = rig.catalog.Characters[0];
  // The key and the clip are checked separately, because a swapped pair would still produce the
  // right list of names.
  EXPECT_EQ(rig.sounds->Find(rig.Id(0) + "_Normal")->AudioClip,
            rig.audio.Clips().Get(first.AudioClipNormal.path));
  EXPECT_EQ(rig.sounds->Find(rig.Id(0) + "_Battle")->AudioClip,
            rig.audio.Clips().Get(first.AudioClipBattle.path));
}

TEST(SoundSpawn, BattleSingleBuildsTheBattleLoops) {
  StageRig rig(2);
  rig.WriteLoops({GameStyle::Battle});
  // This theme has no suffix of its own: its players carry the _Battle key, and Find must be asked
  // for that.
  rig.game->Style = GameStyle::Battle_Single;
  rig.sounds->CreateSound();
  rig.RunUntil([&] { return rig.sounds->IsReady(); });
  EXPECT_EQ(PlayerNames(rig),
            (std::vector<std::string>{rig.Id(0) + "_Battle", rig.Id(1) + "_Battle"}));
}

TEST(SoundSpawn, KpopAfterHorrorBuildsItsOwnPlayersOverTheSameClips) {
  StageRig rig(3);
  rig.WriteLoops({GameStyle::Horror});
  rig.game->Style = GameStyle::Horror;
  rig.sounds->CreateSound();
  rig.RunUntil([&] { return rig.sounds->IsReady(); });
  rig.game->Style = GameStyle::Kpop;
  rig.sounds->CreateSound();
  EXPECT_FALSE(rig.sounds->IsReady());
  rig.RunUntil([&] { return rig.sounds->IsReady(); });
  ASSERT_EQ(rig.sounds->Object().ChildCount(), 6u);
  for (size_t i = 0; i < 3; ++i) {
    SoundPrefab* horror = rig.sounds->Find(rig.Id(i) + "_Horror");
    SoundPrefab* kpop = rig.sounds->Find(rig.Id(i) + "_Kpop");
    ASSERT_NE(horror, nullptr);
    ASSERT_NE(kpop, nullptr);
    EXPECT_NE(horror, kpop);
    EXPECT_EQ(horror->AudioClip, kpop->AudioClip);  // shared, decoded once
  }
  // The Horror players stay muted and were restarted with the new ones.
  const auto players = Players(rig);
  // Old and new players must stand at one sample, otherwise a Horror loop unmuted later would run
  // out of step with the Kpop ones.
  for (auto* p : players) {
    EXPECT_TRUE(p->Mute());
    EXPECT_EQ(p->TimeSamples(), players[0]->TimeSamples());
  }
  // Building Horror again adds nothing.
  rig.game->Style = GameStyle::Horror;
  rig.sounds->CreateSound();
  rig.RunUntil([&] { return rig.sounds->IsReady(); });
  EXPECT_EQ(rig.sounds->Object().ChildCount(), 6u);
}

TEST(SoundSpawn, FindOfAKeyNeverBuiltAnswersNone) {
  StageRig rig(2);
  rig.WriteLoops({GameStyle::Horror});
  rig.game->Style = GameStyle::Horror;
  rig.sounds->CreateSound();
  rig.RunUntil([&] { return rig.sounds->IsReady(); });
  EXPECT_NE(rig.sounds->Find(rig.Id(0) + "_Horror"), nullptr);
  EXPECT_EQ(rig.sounds->Find(rig.Id(0) + "_Normal"), nullptr);
  // A bare id is not a key; the theme suffix is required, and a partial match does not count.
  EXPECT_EQ(rig.sounds->Find(rig.Id(0)), nullptr);
  EXPECT_EQ(rig.sounds->Find(""), nullptr);
}

TEST(SoundSpawn, AnEntryWithoutANormalClipGetsNoPlayersAndNoFrame) {
  StageRig rig(3);
  // The Normal clip decides whether an entry is built at all. Clearing it drops the character even
  // in the Horror theme, where that clip would not be played.
  rig.catalog.Characters[1].AudioClipNormal = {};
  rig.WriteLoops({GameStyle::Horror});
  engine::LogCapture log;
  rig.game->Style = GameStyle::Horror;
  rig.sounds->CreateSound();
  // The skipped entry costs no frame: 30 for the delay, two for the remaining entries and one for
  // the restart.
  EXPECT_EQ(rig.RunUntil([&] { return rig.sounds->IsReady(); }), 30 + 3);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "[SoundSpawn] Audio Missing " + rig.Id(1)), 1);
  EXPECT_EQ(PlayerNames(rig),
            (std::vector<std::string>{rig.Id(0) + "_Horror", rig.Id(2) + "_Horror"}));
}

TEST(SoundSpawn, AThemeInNeitherListBuildsNothing) {
  StageRig rig(2);
  rig.WriteLoops({GameStyle::Horror});
  // With the defaults cut down to Normal, Kpop is not among them. The sounds must still become
  // ready, so that a caller waiting on IsReady is not stuck.
  rig.game->GameDefaults = {GameStyle::Normal};
  rig.game->Style = GameStyle::Kpop;
  engine::LogCapture log;
  rig.sounds->CreateSound();
  rig.RunUntil([&] { return rig.sounds->IsReady(); });
  EXPECT_EQ(rig.sounds->Object().ChildCount(), 0u);
  EXPECT_EQ(log.Count("Game chưa được cài đặt sound"), 2);
}

TEST(SoundSpawn, MuteAllLeavesEveryPlayerMutedAtTheTopOfItsLoop) {
  StageRig rig(3);
  rig.WriteLoops({GameStyle::Horror});
  rig.StartSession(GameStyle::Horror);
  rig.PlaceAt(rig.Id(0), 0);
  rig.PlaceAt(rig.Id(1), 1);
  EXPECT_FALSE(rig.sounds->Find(rig.Id(0) + "_Horror")->Mute());
  // Moves the loops well away from sample 0, so that the zero checked below can only come from
  // MuteAll rewinding them.
  rig.runner.Frames(13);
  rig.sounds->MuteAll();
  for (auto* p : Players(rig)) {
    EXPECT_TRUE(p->Mute());
    EXPECT_EQ(p->TimeSamples(), 0);
    // Muting does not stop a player. It runs on silently, which is why all of them stand at 800
    // one frame later and remain in step.
    EXPECT_TRUE(p->IsPlaying());
  }
  rig.runner.Frames(1);
  for (auto* p : Players(rig)) EXPECT_EQ(p->TimeSamples(), 800);
}

TEST(SoundSpawn, BeatReportsOfEveryPlayerReachTheMergedEvent) {
  StageRig rig(2);
  rig.WriteLoops({GameStyle::Horror});
  // The first character's Horror loop kicks twice a loop.
  const auto clip = rig.audio.Clips().Get(rig.catalog.Characters[0].AudioClipHorror.path);
  engine::BeatMap map;
  map.length = stage_test::kLoopFrames;
  map.entries = {{engine::BeatKind::Kick, 100}, {engine::BeatKind::Kick, 12000}};
  // The map is stored for the clip, not for a player, and is in place before the session builds
  // its players.
  rig.audio.BeatMaps().Put(*clip, map);

  struct Listener {
    std::vector<engine::BeatReport> reports;
    void On(const engine::BeatReport& r) { reports.push_back(r); }
  } listener;
  // The listener is attached before any player exists, so the merged event must also pass on
  // reports from players built afterwards.
  rig.sounds->Subscribe(BeatDetection(&listener, &Listener::On));
  rig.StartSession(GameStyle::Horror);
  EXPECT_TRUE(listener.reports.empty()) << "muted players are not heard";
  rig.PlaceAt(rig.Id(0), 0);
  // Drops whatever was reported during the placement, so that the count covers just the time run
  // below.
  listener.reports.clear();
  rig.runner.RunSeconds(stage_test::kLoopFrames / 48000.0 * 4);
  // Four loops with two kicks each make 8. One either way is allowed because the window need not
  // start or end exactly on a loop boundary.
  EXPECT_GE(listener.reports.size(), 7u);
  EXPECT_LE(listener.reports.size(), 9u);
  for (const auto& r : listener.reports) {
    EXPECT_EQ(r.kind, engine::BeatKind::Kick);
    EXPECT_EQ(
        r.sender,
        rig.sounds->Find(rig.Id(0) + "_Horror")->Object().GetComponent<engine::BeatDetector>());
  }
  // The delegate is built anew from the same object and method and must match the subscribed one.
  // The listener is a local, so it has to be detached before it goes out of scope.
  rig.sounds->Unsubscribe(BeatDetection(&listener, &Listener::On));
  listener.reports.clear();
  rig.runner.RunSeconds(1);
  EXPECT_TRUE(listener.reports.empty());
}

}  // namespace
