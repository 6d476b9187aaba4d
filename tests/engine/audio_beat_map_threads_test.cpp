// The beat-map store's analysis thread: a clip without a map is analysed there while the
// caller goes on, and the map reaches the caller in a later call.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/audio/beat_map_store.h"

namespace engine {
namespace {

// Two seconds of silence with a short burst every half second.
AudioClipPtr Bursts() {
  std::vector<float> samples(2 * 48000, 0.0f);
  for (size_t start = 12000; start < samples.size(); start += 24000)
    for (size_t i = 0; i < 2400; ++i)
      samples[start + i] = (i % 2 == 0 ? 0.8f : -0.8f) * (1.0f - static_cast<float>(i) / 2400);
  return AudioClip::FromFloat("bursts", samples, 1);
}

TEST(AudioBeatMapThreads, InTheBackgroundAMissingMapIsMadeOffTheCallersThread) {
  const AudioClipPtr clip = Bursts();
  const auto cache = std::filesystem::path(LOOPSTAGE_TEST_ARTIFACTS) / "beatmap_background";
  std::filesystem::remove_all(cache);
  BeatMapStore store(cache);
  store.SetBackgroundAnalysis(true);
  EXPECT_EQ(store.Find(clip), nullptr);
  EXPECT_EQ(store.Find(clip), nullptr) << "asked again while pending: still not analysed here";
  std::shared_ptr<const BeatMap> map;
  for (int tries = 0; !map && tries < 20000; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    map = store.Find(clip);
  }
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->entries, BeatMap::Analyse(*clip).entries);
  EXPECT_FALSE(map->entries.empty());
  EXPECT_EQ(store.Analysed(), 1);
  EXPECT_TRUE(std::filesystem::exists(store.PathFor(*clip)));
}

// A store going away with clips still queued waits for the one under way and drops the rest.
TEST(AudioBeatMapThreads, AStoreGoingAwayWithWorkQueuedStopsCleanly) {
  std::vector<AudioClipPtr> clips;
  for (int i = 0; i < 4; ++i) {
    std::vector<float> samples(48000, 0.0f);
    samples[static_cast<size_t>(1000 * (i + 1))] = 0.9f;
    clips.push_back(AudioClip::FromFloat("click", samples, 1));
  }
  const auto cache = std::filesystem::path(LOOPSTAGE_TEST_ARTIFACTS) / "beatmap_background_stop";
  std::filesystem::remove_all(cache);
  {
    BeatMapStore store(cache);
    store.SetBackgroundAnalysis(true);
    for (const auto& clip : clips) EXPECT_EQ(store.Find(clip), nullptr);
  }
  // Whatever was finished was written whole: every file there reads back as a map.
  BeatMapStore again(cache);
  for (const auto& clip : clips)
    if (std::filesystem::exists(again.PathFor(*clip))) {
      EXPECT_EQ(again.Get(*clip)->length, clip->Samples());
    }
  EXPECT_EQ(again.Analysed(), 0) << "a file was left that does not read back";
}

}  // namespace
}  // namespace engine
