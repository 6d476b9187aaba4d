// A headless session of the Horror theme: four characters dropped at different moments, the mix
// rendered to a WAV, and the WAV read back to show that every character's loop sounds exactly
// on the common grid laid down when the first character was placed.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <map>

#include "stage_rig.h"

namespace {

using stage_test::kLoopFrames;
using stage_test::StageRig;

constexpr int16_t kMarks[4] = {1024, 2048, 4096, 8192};

// Output frames at which each character's marker bit sounds, read from interleaved samples.
std::map<int, std::vector<int64_t>> Markers(const std::vector<int16_t>& left, int64_t first,
                                            int* partial) {
  std::map<int, std::vector<int64_t>> out;
  for (size_t i = 0; i < left.size(); ++i) {
    const int value = left[i];
    if (value == 0) continue;
    if (value & ~(1024 | 2048 | 4096 | 8192)) ++*partial;
    for (int k = 0; k < 4; ++k)
      if (value & kMarks[k]) out[k].push_back(first + static_cast<int64_t>(i));
  }
  return out;
}

std::vector<int16_t> ReadLeftChannel(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  EXPECT_NE(file, nullptr) << path;
  if (!file) return {};
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.samplerate, 48000);
  std::vector<int16_t> pcm(static_cast<size_t>(info.frames) * 2);
  sf_readf_short(file, pcm.data(), info.frames);
  sf_close(file);
  std::vector<int16_t> left(static_cast<size_t>(info.frames));
  for (size_t i = 0; i < left.size(); ++i) left[i] = pcm[i * 2];
  return left;
}

TEST(StageLoopSync, FourCharactersPlacedAtDifferentMomentsSoundOnTheCommonGrid) {
  StageRig rig;
  for (int k = 0; k < 4; ++k) rig.markers[rig.Id(static_cast<size_t>(k))] = kMarks[k];
  rig.WriteLoops({GameStyle::Horror});
  const std::string wav = std::string(LOOPSTAGE_TEST_ARTIFACTS) + "/stage_loop_sync.wav";
  ASSERT_TRUE(rig.renderer.OpenWav(wav));
  const int64_t wavStart = rig.renderer.FramesRendered();

  rig.StartSession(GameStyle::Horror);
  ASSERT_GE(rig.sounds->Object().ChildCount(), 20u);  // the whole shipped catalog

  // Frames of the engine between drops: none is a multiple of the loop or of each other.
  const int waits[4] = {11, 37, 53, 89};
  int64_t dropAt[4] = {};  // output frame at which each drop's commands apply
  int64_t grid = 0;
  for (int k = 0; k < 4; ++k) {
    rig.runner.Frames(waits[k]);
    dropAt[k] = rig.renderer.FramesRendered();
    if (k == 0) grid = dropAt[k];  // the first figure restarts every loop here
    engine::SceneObject* slot = rig.spawn->GetOncePositionInPool();
    ASSERT_NE(slot, nullptr);
    rig.spawn->SpawnCharacterIntoPosition(rig.Id(static_cast<size_t>(k)), slot);
  }
  rig.runner.RunSeconds(6.0);
  rig.renderer.CloseWav();

  int partial = 0;
  const auto heard = Markers(ReadLeftChannel(wav), wavStart, &partial);
  EXPECT_EQ(partial, 0) << "a marker was mixed at a fraction of its level";
  const int64_t end = rig.renderer.FramesRendered();
  for (int k = 0; k < 4; ++k) {
    ASSERT_TRUE(heard.count(k)) << "character " << k << " never sounded";
    const auto& frames = heard.at(k);
    // The first figure restarted every loop and is heard from the top of its loop at once.
    // Every later one joins at the first top after its drop (its unmute glides in over 240
    // frames, far less than the distance of any drop here to the next top).
    int64_t firstTop = grid;
    if (k > 0) {
      firstTop = grid + ((dropAt[k] - grid) / kLoopFrames + 1) * kLoopFrames;
      ASSERT_GT(firstTop - dropAt[k], engine::Mixer::kRampFrames) << "character " << k;
    }
    EXPECT_EQ(frames.front(), firstTop) << "character " << k;
    for (size_t i = 0; i < frames.size(); ++i)
      ASSERT_EQ((frames[i] - grid) % kLoopFrames, 0) << "character " << k << " off the grid";
    for (size_t i = 1; i < frames.size(); ++i) ASSERT_EQ(frames[i] - frames[i - 1], kLoopFrames);
    EXPECT_EQ(static_cast<int64_t>(frames.size()), (end - 1 - firstTop) / kLoopFrames + 1);
  }
}

}  // namespace
