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

// Output frames at which each character's marker sounds, read from interleaved 16-bit samples:
// every frame that sounds must be exactly the sum of some characters' markers, each at its pan.
// Frames in [quietFrom, quietTo) may hold a marker at part of its level (a fade-in).
std::map<int, std::vector<int64_t>> Markers(const std::vector<int16_t>& pcm, int64_t first,
                                            const std::vector<engine::Mixer::PanGains>& pans,
                                            int64_t fadeFrom, int64_t fadeTo, int* partial) {
  std::map<int, std::vector<int64_t>> out;
  for (size_t i = 0; i < pcm.size() / 2; ++i) {
    const int left = pcm[2 * i], right = pcm[2 * i + 1];
    if (left == 0 && right == 0) continue;
    const int64_t frame = first + static_cast<int64_t>(i);
    int found = -1;
    for (int set = 1; set < 16 && found < 0; ++set) {
      double l = 0, r = 0;
      for (int k = 0; k < 4; ++k) {
        if (!(set & (1 << k))) continue;
        l += kMarks[k] * pans[static_cast<size_t>(k)].left * 32767.0 / 32768.0;
        r += kMarks[k] * pans[static_cast<size_t>(k)].right * 32767.0 / 32768.0;
      }
      if (std::abs(l - left) <= 1.5 && std::abs(r - right) <= 1.5) found = set;
    }
    if (found < 0) {
      if (frame < fadeFrom || frame >= fadeTo) ++*partial;
      continue;
    }
    for (int k = 0; k < 4; ++k)
      if (found & (1 << k)) out[k].push_back(frame);
  }
  return out;
}

std::vector<int16_t> ReadChannels(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  EXPECT_NE(file, nullptr) << path;
  if (!file) return {};
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.samplerate, 48000);
  std::vector<int16_t> pcm(static_cast<size_t>(info.frames) * 2);
  sf_readf_short(file, pcm.data(), info.frames);
  sf_close(file);
  return pcm;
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

  // Each loop is panned by its slot; every output frame runs the master bus's latency behind
  // the mix; the first figure's start (a restart of every loop) fades in.
  std::vector<engine::Mixer::PanGains> pans;
  for (int k = 0; k < 4; ++k)
    pans.push_back(engine::Mixer::PanLaw(
        rig.sounds->Find(rig.Id(static_cast<size_t>(k)) + "_Horror")->AudioSource->Pan()));
  EXPECT_NE(pans[0].left, pans[1].left) << "two slots, one place on the stage";
  constexpr int64_t kLatency = engine::Mixer::kLatencyFrames;
  grid += kLatency;
  for (int64_t& d : dropAt) d += kLatency;
  int partial = 0;
  const auto heard =
      Markers(ReadChannels(wav), wavStart, pans, grid, grid + engine::Mixer::kRampFrames, &partial);
  EXPECT_EQ(partial, 0) << "a marker was mixed at a fraction of its level";
  const int64_t end = rig.renderer.FramesRendered();
  for (int k = 0; k < 4; ++k) {
    ASSERT_TRUE(heard.count(k)) << "character " << k << " never sounded";
    const auto& frames = heard.at(k);
    // The first figure restarted every loop and is heard at full level from the next top.
    // Every later one joins at the first top after its drop (its unmute glides in over 240
    // frames, far less than the distance of any drop here to the next top).
    int64_t firstTop = grid + kLoopFrames;  // the restart's own top is faded in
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
