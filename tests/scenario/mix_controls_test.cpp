// Mixes on the screens: the Save button, Ctrl+S and a stopped recording keep the session's
// mix in the data folder; a damaged file opened says what is wrong and the game goes on; a good
// one goes home and replays; My mixes lists, renames and deletes what was kept.
#include <gtest/gtest.h>

#include <fstream>

#include "app/scripted_player.h"
#include "engine/platform/paths.h"
#include "game/desktop/mix_recording.h"
#include "game/mix/mix_controls.h"
#include "game/mix/mix_keeper.h"
#include "game/mix/mix_playback.h"
#include "game/mix/my_mixes_panel.h"
#include "game/scene/mix_screens_builder.h"
#include "screens_rig.h"

namespace {
namespace fs = std::filesystem;
using engine::KeyCode;

// The base rig is built first, then the members in the order they stand here: the scratch folder,
// the Paths service over it, and the mix screens last. Keep that order, as each one uses what
// comes before it and Build needs the finished scene and ui.
struct ControlsRig : screens_test::ScreensRig {
  fs::path data = stage_test::ScratchDir("data");
  engine::Paths& paths = engine.AddService<engine::Paths>(data);
  BuiltMixScreens mixes = MixScreensBuilder::Build(stage.scene, ui, LOOPSTAGE_CONTENT_DIR);
  ControlsRig() {
    // The controls' clock stands still, so no result depends on when the test runs. Saves within
    // one test share the same moment, and each must still end up as an entry of its own.
    mixes.controls->now = [] { return std::chrono::system_clock::from_time_t(1767225600); };
    if (ui.recording) ui.recording->folder = data / "music";
  }
  // Leaves the game on the stage with one character placed by the auto button, so that there is
  // something to keep. The 30 frames let the placing finish.
  void PlaceOne() {
    PickTheme("SingleNormalBeat - 1");
    ui.game->BtnAuto();
    runner.Frames(30);
  }
  // Asks the library again on each call, so a count taken after a save reflects that save.
  [[nodiscard]] std::vector<MixEntry> Kept() const { return mixes.controls->Library().List(); }
};

TEST(MixControls, SaveButtonCtrlSAndAStoppedRecordingEachKeepTheMix) {
  ControlsRig rig;
  ASSERT_FALSE(rig.mixes.controls->BtnSave());  // on the home screen: nothing to keep
  rig.PlaceOne();
  engine::SceneObject* save = ScriptedPlayer::FindNamed(&rig.ui.game->Object(), "BtnSaveMix");
  ASSERT_NE(save, nullptr);
  rig.Tap(rig.ScreenOf(*save));
  ASSERT_EQ(rig.Kept().size(), 1u);
  EXPECT_EQ(rig.mixes.controls->LastNotice(), "Mix saved: " + rig.Kept()[0].name);
  EXPECT_TRUE(rig.mixes.controls->notice->Object().ActiveInHierarchy());

  // S alone is the solo key, so Ctrl goes down first and is let go last; the frame in between is
  // the one that sees both held.
  rig.input.KeyDown(KeyCode::LeftControl);
  rig.input.KeyDown(KeyCode::S);
  rig.runner.Frames(1);
  rig.input.KeyUp(KeyCode::S);
  rig.input.KeyUp(KeyCode::LeftControl);
  rig.runner.Frames(2);
  EXPECT_EQ(rig.Kept().size(), 2u);

  ASSERT_NE(rig.ui.recording, nullptr);
  ASSERT_TRUE(rig.ui.recording->StartRecording());
  rig.runner.Frames(30);
  // Stopping is what keeps the mix: nothing here presses Save, yet the count goes from 2 to 3.
  rig.ui.recording->StopRecording();
  rig.runner.Frames(2);
  EXPECT_EQ(rig.Kept().size(), 3u);
  for (const MixEntry& entry : rig.Kept()) {
    EXPECT_EQ(entry.theme, GameStyle::Normal);
    EXPECT_TRUE(entry.problem.empty()) << entry.problem;
  }
}

TEST(MixControls, ADamagedFileSaysWhatIsWrongAndAGoodOneReplaysFromHome) {
  ControlsRig rig;
  rig.runner.RunSeconds(1.0);
  const fs::path bad = rig.data / "bad.loopmix";
  // Well-formed JSON with the right format name, so the version is what the notice has to complain
  // about: 3 found, 1 readable.
  std::ofstream(bad) << R"({"format":"loopmix","version":3})";
  EXPECT_FALSE(rig.mixes.controls->Open(bad));
  EXPECT_EQ(rig.mixes.controls->LastNotice(),
            "Cannot open bad.loopmix: unknown version 3 (this game reads version 1)");
  rig.runner.Frames(10);
  EXPECT_EQ(rig.ui.canvasSystem->ScreenID, CanvasSystem::kHome);
  EXPECT_TRUE(rig.mixes.controls->notice->Object().ActiveInHierarchy());

  rig.PlaceOne();
  const auto file = rig.mixes.controls->BtnSave();
  ASSERT_TRUE(file);
  rig.runner.RunSeconds(1.0);
  // Opened from the stage: home first, then the replay lays the theme out again.
  ASSERT_TRUE(rig.mixes.controls->Open(*file));
  // Open only sets things going; the way home and the new layout take further frames, so the test
  // waits for the replay itself to start.
  rig.stage.RunUntil([&] { return rig.mixes.playback->Started(); });
  EXPECT_TRUE(rig.mixes.playback->Started());
  EXPECT_EQ(rig.ui.canvasSystem->ScreenID, CanvasSystem::kGame);
}

TEST(MixControls, MyMixesRenamesByTypingAndDeletesOnTheSecondPress) {
  ControlsRig rig;
  rig.PlaceOne();
  ASSERT_TRUE(rig.mixes.controls->BtnSave());
  MyMixesPanel& panel = *rig.mixes.panel;
  panel.Show();
  ASSERT_EQ(panel.Entries().size(), 1u);
  panel.RenameRow(0);
  // Empties the name field one press at a time, with a frame for each press and each release. Any
  // character left over would show up in the name checked below.
  for (int i = 0; i < 40; ++i) {
    rig.input.KeyDown(KeyCode::Backspace);
    rig.runner.Frames(1);
    rig.input.KeyUp(KeyCode::Backspace);
    rig.runner.Frames(1);
  }
  // Shift stays down past its own turn and is released together with J, which gives a capital J
  // and then small letters: "Jam 2". Return confirms the name.
  for (KeyCode key : {KeyCode::LeftShift, KeyCode::J, KeyCode::A, KeyCode::M, KeyCode::Space,
                      KeyCode::Alpha2, KeyCode::Return}) {
    rig.input.KeyDown(key);
    rig.runner.Frames(1);
    if (key != KeyCode::LeftShift) rig.input.KeyUp(key);
    if (key == KeyCode::J) rig.input.KeyUp(KeyCode::LeftShift);
    rig.runner.Frames(1);
  }
  ASSERT_EQ(panel.Entries().size(), 1u);
  EXPECT_EQ(panel.Entries()[0].name, "Jam 2");
  EXPECT_TRUE(fs::exists(rig.data / "mixes" / "Jam 2.loopmix"));

  // The first press only asks for confirmation, so the row is still there; the second one deletes
  // the entry from both the panel and the library.
  panel.DeleteRow(0);
  EXPECT_EQ(panel.Entries().size(), 1u);
  panel.DeleteRow(0);
  EXPECT_TRUE(panel.Entries().empty());
  EXPECT_TRUE(rig.Kept().empty());
}

}  // namespace
