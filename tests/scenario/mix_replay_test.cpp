// A performance kept while a theme is played, saved, read back and replayed on a fresh game
// gives the same sound, sample for sample, and the replay is kept as the same mix; the player
// can take the replay over at any moment.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "game/mix/mix_keeper.h"
#include "game/mix/mix_library.h"
#include "game/mix/mix_playback.h"
#include "game/stage/character.h"
#include "screens_rig.h"

namespace {
namespace fs = std::filesystem;
using screens_test::ScreensRig;

// A screens rig that keeps and replays mixes while recording the mixer's output. The tone loops
// are written before any theme is picked, and the playback shares the keeper, so a replay is
// itself kept as a mix.
struct MixRig : ScreensRig {
  MixKeeper* keeper = nullptr;
  MixPlayback* playback = nullptr;
  MixRig() {
    screens_test::WriteToneLoops(*this, GameStyle::Normal);
    engine::SceneObject& holder = stage.scene.CreateObject("Mixes");
    keeper = &holder.AddComponent<MixKeeper>();
    playback = &holder.AddComponent<MixPlayback>();
    playback->keeper = keeper;
    // Read just before capture is switched on, so it is the mixer's frame number of the first
    // captured sample. Frames rendered in between would shift every sound cut out by SessionSound.
    capturedFrom = stage.renderer.FramesRendered();
    stage.renderer.SetCapture(true);
  }
  int64_t capturedFrom = 0;
  // What the mixer played from the session's first sample, `length` frames of it.
  [[nodiscard]] std::vector<float> SessionSound(int64_t length) const {
    const auto& all = stage.renderer.Captured();
    // Frame numbers become indexes into interleaved stereo, two samples to a frame: with capture
    // from frame 1000 and a session starting at 49000, the sound begins at sample 96000. The
    // session must not start before the capture.
    const auto from = static_cast<size_t>(keeper->SessionStart() - capturedFrom) * 2;
    EXPECT_GE(all.size(), from + static_cast<size_t>(length) * 2);
    if (all.size() < from + static_cast<size_t>(length) * 2) return {};
    return {all.begin() + static_cast<std::ptrdiff_t>(from),
            all.begin() + static_cast<std::ptrdiff_t>(from + static_cast<size_t>(length) * 2)};
  }
  // A figure takes the place of its slot in RuntimeDataObjects, so the same index may hold a free
  // slot or a figure. The look into CreateObjects tells them apart and reports an empty slot here.
  [[nodiscard]] Character* FigureIn(size_t slot) const {
    auto* object = stage.spawn->RuntimeDataObjects.at(slot);
    const auto& figures = stage.spawn->CreateObjects;
    EXPECT_NE(std::find(figures.begin(), figures.end(), object), figures.end()) << slot;
    return object->GetComponent<Character>();
  }
  // Finds a figure by its name, which is its item's id. When there is none the test is marked
  // failed and 0 is returned, so the caller carries on with the first slot.
  [[nodiscard]] size_t SlotOf(const std::string& id) const {
    const auto& slots = stage.spawn->RuntimeDataObjects;
    for (size_t i = 0; i < slots.size(); ++i)
      if (slots[i]->Name() == id) return i;
    ADD_FAILURE() << id << " is on no slot";
    return 0;
  }
};

// The bytes of a 16-bit stereo WAV of `samples`, as the offline renderer writes one.
std::vector<char> WavBytes(const std::vector<float>& samples, const fs::path& file) {
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
  EXPECT_NE(out, nullptr) << file;
  if (!out) return {};
  // libsndfile counts frames here, not samples: 96000 floats are 48000 stereo frames.
  sf_writef_float(out, samples.data(), static_cast<sf_count_t>(samples.size() / 2));
  // Closing completes the header and flushes the data, so it has to come before the file is read
  // back.
  sf_close(out);
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A session with every kind of action: a drop from the bar, the auto button, mute and unmute,
// solo and unsolo, an added slot, a remove, a reset and a place after it.
MixDocument Perform(MixRig& rig) {
  rig.PickTheme("SingleNormalBeat - 1");
  const std::string first = rig.FreeIds().at(0);
  rig.Press(rig.ScreenOf(*rig.IconOf(first)));
  // Index 2 counts among the free slots. The figure's index among all slots is looked up later
  // with SlotOf.
  rig.MoveTo(rig.ScreenOfSlot(*rig.FreeSlots().at(2)));
  rig.Release();
  rig.runner.RunSeconds(0.7);
  rig.ui.game->BtnAuto();
  rig.runner.RunSeconds(0.9);
  rig.ui.game->BtnAuto();
  rig.runner.RunSeconds(1.1);
  const size_t a = rig.SlotOf(first);
  rig.FigureIn(a)->BtnSound();
  rig.runner.RunSeconds(0.5);
  // The second figure created is the one from the first press of the auto button.
  const size_t b = rig.SlotOf(rig.stage.spawn->CreateObjects.at(1)->Name());
  rig.FigureIn(b)->BtnHeadphone();
  rig.runner.RunSeconds(0.8);
  rig.FigureIn(b)->BtnHeadphone();
  rig.runner.RunSeconds(0.4);
  rig.FigureIn(a)->BtnSound();
  rig.runner.RunSeconds(0.3);
  rig.FigureIn(a)->BtnSound();
  rig.runner.RunSeconds(0.6);
  rig.ui.game->AddSlotInGame();
  rig.runner.RunSeconds(0.5);
  rig.FigureIn(b)->BtnRemove();
  rig.runner.RunSeconds(0.9);
  // Clears the stage, so the slots a and b no longer hold their figures after this line.
  rig.ui.game->BtnReset();
  rig.runner.RunSeconds(0.5);
  rig.ui.game->BtnAuto();
  rig.runner.RunSeconds(1.3);
  // Taken while the theme still plays; the document's length sets how much sound is compared
  // later.
  return rig.keeper->Current();
}

TEST(MixReplay, ASavedMixReplayedGivesTheSameSoundByteForByte) {
  const fs::path dir = stage_test::ScratchDir("mix");
  MixDocument kept;
  std::vector<float> played;
  {
    // The first game is gone before the second is built, so the replay can lean only on what the
    // file holds. The sound is copied out before the rig is destroyed.
    MixRig rig;
    kept = Perform(rig);
    played = rig.SessionSound(kept.length);
  }
  std::set<MixActionKind> kinds;
  for (const MixAction& action : kept.actions) kinds.insert(action.kind);
  // Place, mute, unmute, solo, unsolo, add slot, remove and reset make eight; the auto button is
  // kept as a place.
  EXPECT_EQ(kinds.size(), 8u) << WriteMixJson(kept);
  EXPECT_EQ(kept.theme, GameStyle::Normal);
  // The count the session began with: the slot added midway is an action of its own and does not
  // make this 9.
  EXPECT_EQ(kept.slots, 8);

  const MixLibrary library(dir);
  const auto file = library.Save(kept, std::chrono::system_clock::now());
  ASSERT_TRUE(file);
  const MixReadResult read = MixLibrary::Load(*file);
  ASSERT_TRUE(read.mix) << read.error;

  MixRig rig;
  bool ended = false;
  // Starts as true, so the check below passes only if the callback really reported false.
  bool tookOver = true;
  rig.playback->onEnded = [&](bool player) {
    ended = true;
    tookOver = player;
  };
  rig.runner.RunSeconds(1.0);
  ASSERT_TRUE(rig.playback->Play(*read.mix));
  rig.stage.RunUntil([&] { return ended; }, 60 * 60);
  ASSERT_TRUE(ended);
  EXPECT_FALSE(tookOver);
  const std::vector<float> replayed = rig.SessionSound(kept.length);
  ASSERT_EQ(replayed.size(), played.size());
  // Needs the equal sizes asserted above, since mismatch does not check the end of the second
  // range. Halving the index gives the frame: sample 9601 lies in frame 4800.
  const auto differ = std::mismatch(played.begin(), played.end(), replayed.begin());
  EXPECT_EQ(differ.first, played.end())
      << "first difference at sample frame " << (differ.first - played.begin()) / 2;
  EXPECT_EQ(WavBytes(played, dir / "played.wav"), WavBytes(replayed, dir / "replayed.wav"));
  // The replay is kept as the same performance.
  EXPECT_EQ(rig.keeper->Current().actions, kept.actions);
}

TEST(MixReplay, ThePlayerTakesOverAndTheReplayStops) {
  MixDocument kept;
  {
    MixRig rig;
    kept = Perform(rig);
  }
  MixRig rig;
  bool tookOver = false;
  rig.playback->onEnded = [&](bool player) { tookOver = player; };
  rig.runner.RunSeconds(1.0);
  ASSERT_TRUE(rig.playback->Play(kept));
  // Halfway through, the player drops a character of their own.
  rig.stage.RunUntil([&] { return rig.playback->Progress() >= 0.5; }, 60 * 60);
  // Counted before the player acts, so exactly one more action is expected afterwards.
  const size_t replayedSoFar = rig.keeper->Current().actions.size();
  rig.ui.game->BtnAuto();
  // The waits in Perform add up to 8.5 seconds, so a little over four remain at the halfway point.
  // Six seconds would let the remaining actions show up if the replay had gone on.
  rig.runner.RunSeconds(6.0);
  EXPECT_TRUE(tookOver);
  EXPECT_FALSE(rig.playback->Playing());
  const MixDocument mix = rig.keeper->Current();
  ASSERT_EQ(mix.actions.size(), replayedSoFar + 1);
  EXPECT_TRUE(
      std::equal(mix.actions.begin(), mix.actions.begin() + replayedSoFar, kept.actions.begin()));
  EXPECT_EQ(mix.actions.back().kind, MixActionKind::Place);
}

TEST(MixReplay, AMixOfMoreSlotsThanItsThemeOpensWithThem) {
  MixRig rig;
  MixDocument mix;
  // One more than the theme's eight slots, so the place at index 8 below goes into the ninth,
  // which exists only if the replay adds it.
  mix.slots = 9;
  mix.length = 48000;
  const std::string id = rig.FreeIds().at(0);
  // At 48000 frames a second the mix lasts one second and the character lands half a second in.
  mix.actions.push_back(MixAction::Of(24000, MixActionKind::Place, 8, id));
  bool ended = false;
  rig.playback->onEnded = [&](bool) { ended = true; };
  rig.runner.RunSeconds(1.0);
  ASSERT_TRUE(rig.playback->Play(mix));
  rig.stage.RunUntil([&] { return ended; }, 60 * 30);
  ASSERT_EQ(rig.stage.spawn->RuntimeDataObjects.size(), 9u);
  EXPECT_EQ(rig.stage.spawn->RuntimeDataObjects[8]->Name(), id);
  const MixDocument kept = rig.keeper->Current();
  EXPECT_EQ(kept.slots, 9);
  EXPECT_EQ(kept.actions, mix.actions);
}

}  // namespace
