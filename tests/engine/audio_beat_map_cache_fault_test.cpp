// Beat map cache files damaged on disk: the store names the file, analyses the clip again and
// keeps running, whatever the file's "version" holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/beat_map_store.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

// The parameter is raw JSON text placed after "version":, so the quotes in "\"1\"" are part of the
// file.
class AudioBeatMapCacheFault : public ::testing::TestWithParam<const char*> {};

TEST_P(AudioBeatMapCacheFault, VersionThatIsNoIntegerIsNamedAndAnalysedAgain) {
  std::vector<float> samples(4800, 0.0f);
  // Clicks at samples 0, 1200, 2400 and 3600 give the analysis something to work on.
  for (std::size_t i = 0; i < samples.size(); i += 1200) samples[i] = 0.9f;
  const auto clip = AudioClip::FromFloat("clicks", samples, 1);
  const auto dir = std::filesystem::path(LOOPSTAGE_TEST_ARTIFACTS) / "beatmap_cache_version" /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  BeatMapStore store(dir);
  // Written where the store itself looks for this clip. The length matches the clip and the entry
  // list is valid, so the version is the only fault in the file.
  std::ofstream(store.PathFor(*clip))
      << R"({"version":)" << GetParam() << R"(,"length":4800,"entries":[]})";

  LogCapture log;
  std::shared_ptr<const BeatMap> map;
  ASSERT_NO_THROW(map = store.Get(*clip));
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->length, 4800);
  // One analysis shows that the empty entry list from the damaged file was not used.
  EXPECT_EQ(store.Analysed(), 1);
  EXPECT_TRUE(log.Contains(store.PathFor(*clip).string()));
  EXPECT_TRUE(log.Contains("bad field \"version\""));
}

// Even 1.0 is refused although its value is whole, and 1e300 is far outside the range of any
// integer type.
INSTANTIATE_TEST_SUITE_P(Versions, AudioBeatMapCacheFault,
                         ::testing::Values("\"1\"", "1e300", "-1e300", "1.0", "null", "[1]"));

// A clip whose name (its path) is not UTF-8 still gets its map written and read back.
TEST(AudioBeatMapCacheName, ClipNameThatIsNotUtf8IsStoredAndReadBack) {
  const std::vector<float> samples(4800, 0.5f);
  const auto clip = AudioClip::FromFloat("loops/caf\xE9 \xFF.wav", samples, 1);
  const auto dir = std::filesystem::path(LOOPSTAGE_TEST_ARTIFACTS) / "beatmap_cache_name";
  std::filesystem::remove_all(dir);
  {
    BeatMapStore store(dir);
    ASSERT_NO_THROW((void)store.Get(*clip));
    EXPECT_TRUE(std::filesystem::is_regular_file(store.PathFor(*clip)));
  }
  BeatMapStore again(dir);
  ASSERT_NE(again.Get(*clip), nullptr);
  EXPECT_EQ(again.Analysed(), 0);
}

}  // namespace
}  // namespace engine
