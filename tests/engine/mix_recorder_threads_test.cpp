/*
 * Checks MixRecorder when blocks arrive on one thread while another starts and stops it. The first
 * test feeds a known ramp at a controlled pace and compares every sample; the second lets an
 * unpaced device run freely and checks that only whole blocks are counted.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/audio/mix_recorder.h"
#include "engine/audio/mixer.h"
#include "engine/audio/null_audio_device.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

fs::path Scratch(const std::string& name) {
  fs::path dir = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "mix_recorder_threads" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Climbs from 0 to 0.4995 and restarts every 1000 frames. A lost 512-frame block shifts what
// follows by about half a period, so it shows up as wrong samples.
float Ramp(int64_t frame) {
  return static_cast<float>(frame % 1000) / 1000.0f * 0.5f;
}

TEST(MixRecorderThreads, AnAudioThreadsBlocksReachTheFileWholeAndInOrder) {
  const fs::path dir = Scratch("order");
  Mixer mixer;
  // Half a second is about 24000 frames at 48 kHz, above the 20000 the producer allows itself. The
  // 204800 frames sent exceed that many times over, so the buffer must be drained while recording.
  MixRecorder recorder(mixer, {.bufferSeconds = 0.5, .ogg = false});
  ASSERT_TRUE(recorder.Start(dir / "take"));
  constexpr int64_t kBlock = 512;
  constexpr int64_t kBlocks = 400;
  std::thread audio([&] {
    std::vector<float> block(kBlock * 2);
    for (int64_t b = 0; b < kBlocks; ++b) {
      for (int64_t i = 0; i < kBlock; ++i) {
        block[static_cast<size_t>(i) * 2] = Ramp(b * kBlock + i);
        block[static_cast<size_t>(i) * 2 + 1] = -Ramp(b * kBlock + i);
      }
      // The test's stand-in for a device keeps within the ring, so nothing has to drop.
      while (recorder.BufferedFrames() + kBlock > 20000) std::this_thread::yield();
      recorder.OnMixed(block.data(), kBlock);
    }
  });
  // Joining first ensures every block has been handed over before Stop ends the take.
  audio.join();
  const auto result = recorder.Stop();
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.dropped, 0);
  ASSERT_EQ(result.frames, kBlock * kBlocks);

  SF_INFO info{};
  SNDFILE* file = sf_open((dir / "take.wav").c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr);
  std::vector<int16_t> pcm(static_cast<size_t>(info.frames) * 2);
  ASSERT_EQ(sf_readf_short(file, pcm.data(), info.frames), kBlock * kBlocks);
  sf_close(file);
  int64_t wrong = 0;
  for (int64_t k = 0; k < info.frames; ++k) {
    const double expected = Ramp(k) * 32767.0;
    // Neighbouring ramp frames differ by about 16 steps, so 1.5 allows for rounding yet still
    // catches a shift of one frame.
    wrong += std::abs(pcm[static_cast<size_t>(k) * 2] - expected) > 1.5;
    wrong += std::abs(pcm[static_cast<size_t>(k) * 2 + 1] + expected) > 1.5;
  }
  EXPECT_EQ(wrong, 0);
}

TEST(MixRecorderThreads, StartAndStopWhileTheDeviceMixesRecordWholeBlocks) {
  const fs::path dir = Scratch("device");
  Mixer mixer;
  NullAudioDevice device(256, /*realTime=*/false);
  ASSERT_TRUE(device.Start(mixer));
  MixRecorder recorder(mixer, {.bufferSeconds = 0.2, .ogg = false});
  for (int take = 0; take < 5; ++take) {
    const fs::path base = dir / ("take" + std::to_string(take));
    ASSERT_TRUE(recorder.Start(base));
    const int64_t until = device.Blocks() + 50;
    while (device.Blocks() < until) std::this_thread::yield();
    const auto result = recorder.Stop();
    EXPECT_TRUE(result.ok);
    // The device does not wait for the recorder, so drops are allowed here. What must hold is that
    // both counts are multiples of 256, meaning no block was cut.
    EXPECT_GT(result.frames + result.dropped, 0);
    EXPECT_EQ(result.frames % 256, 0);
    EXPECT_EQ(result.dropped % 256, 0);
    SF_INFO info{};
    SNDFILE* file =
        sf_open((dir / ("take" + std::to_string(take) + ".wav")).c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.frames, result.frames);
    sf_close(file);
  }
  // Ends the mixing before the recorder and mixer are destroyed.
  device.Stop();
}

}  // namespace
}  // namespace engine
