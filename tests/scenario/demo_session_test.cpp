// The scripted demo `make run` plays headless: the whole game over the generated content,
// played through the screens by the scripted player.
#include "app/demo_session.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace {

namespace fs = std::filesystem;

// How many distinct colours a coarse grid of the picture shows (a blank frame shows one).
size_t DistinctColours(const engine::Texture& picture) {
  std::set<uint32_t> colours;
  for (int y = 0; y < picture.Height(); y += 40)
    for (int x = 0; x < picture.Width(); x += 40) {
      const engine::Color c = picture.PixelAt(x, y);
      colours.insert((static_cast<uint32_t>(c.r * 255) << 16) |
                     (static_cast<uint32_t>(c.g * 255) << 8) | static_cast<uint32_t>(c.b * 255));
    }
  return colours.size();
}

TEST(DemoSession, WritesAMinuteOfTheMixAndAPictureOfEachStage) {
  const fs::path out = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "demo";
  fs::remove_all(out);
  LaunchOptions options;
  options.headless = options.demo = true;
  options.outputDir = out;
  options.dataDir = out / "data";
  ASSERT_EQ(DemoSession::RunHeadless(options), 0);

  SF_INFO info{};
  SNDFILE* wav = sf_open((out / "mix-demo.wav").c_str(), SFM_READ, &info);
  ASSERT_NE(wav, nullptr);
  sf_close(wav);
  EXPECT_EQ(info.samplerate, 48000);
  EXPECT_EQ(info.channels, 2);
  EXPECT_GE(info.frames, 60 * 48000);

  // The launch screens are plain (a bar, a test ad); the game's screens are full of art.
  for (const char* name : {"launch-loading.png", "launch-ad.png", "home.png", "stage-normal.png",
                           "stage-horror.png", "stage-battle.png", "battle-complete.png"}) {
    auto picture = engine::Texture::LoadPng((out / name).string());
    ASSERT_NE(picture, nullptr) << name;
    EXPECT_EQ(picture->Width(), 1920) << name;
    if (std::string(name).starts_with("launch")) continue;
    EXPECT_GT(DistinctColours(*picture), 8u) << name << " is blank";
  }
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(DemoSession, TwoRunsInFreshDataFoldersWriteTheSameMix) {
  // The second run finds the first one's caches (beat maps, kept labels) already made: reading
  // them instead of making them changes nothing that is heard.
  const fs::path root = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "demo-twice";
  fs::remove_all(root);
  std::vector<std::string> mixes;
  for (const char* run : {"first", "second"}) {
    LaunchOptions options;
    options.headless = options.demo = true;
    options.outputDir = root / run;
    options.dataDir = root / run / "data";
    if (!mixes.empty()) {
      ASSERT_TRUE(fs::is_directory(root / "first" / "data" / "cache"));
      fs::create_directories(options.dataDir);
      fs::copy(root / "first" / "data" / "cache", options.dataDir / "cache",
               fs::copy_options::recursive);
    }
    ASSERT_EQ(DemoSession::RunHeadless(options), 0) << run;
    mixes.push_back(ReadBytes(options.outputDir / "mix-demo.wav"));
  }
  ASSERT_GT(mixes[0].size(), 60u * 48000u * 4u);
  EXPECT_TRUE(mixes[0] == mixes[1]) << "the two runs' mixes differ";
}

}  // namespace
