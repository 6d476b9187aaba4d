/*
 * Runs the content generator as a child process and checks the media set it writes. Two tests
 * start it on output folders of their own, to compare the bytes of two runs and to see broken
 * input refused. The GeneratedContent tests start nothing: they read the folder
 * LOOPSTAGE_CONTENT_DIR and follow the paths in its JSON to WAV files, pictures, skeletons and
 * beat maps. That folder has to be filled before they run.
 */
#include <gtest/gtest.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "content_test_support.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/beat_map_store.h"
#include "engine/audio/clip_cache.h"
#include "engine/audio/loudness_meter.h"
#include "engine/platform/log.h"
#include "game/content/content_clips.h"
#include "game/content/game_content.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the generator as its own process (argv, no shell); returns its exit status.
int RunGenerator(const fs::path& out, int threads,
                 const fs::path& content = content_test::SourceContentDir()) {
  std::vector<std::string> args = {
      LOOPSTAGE_CONTENTGEN, "--content", content.string(),        "--out",
      out.string(),         "--threads", std::to_string(threads), "--quiet"};
  // posix_spawn takes an array of char* ended by a null pointer. The pointers lead into the
  // strings of args, so args must stay unchanged until the call returns.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns an error number and does not search PATH, so LOOPSTAGE_CONTENTGEN has to
  // be a path to the program. The child gets this process's environment.
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal has no exit status and is reported as -1, so a crash cannot pass
  // for the 1 that ReportsBadInputAndFails expects.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::map<std::string, std::string> ReadTree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (!item.is_regular_file()) continue;
    std::ifstream in(item.path(), std::ios::binary);
    // Keys are relative to root, so trees under different roots can be matched:
    // first/content/a/b.wav and second/content/a/b.wav both become a/b.wav.
    files[fs::relative(item.path(), root).generic_string()] =
        std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

struct WavInfo {
  // Stays -1 when the file cannot be opened, which the frame checks below reject; 0 would mean a
  // readable file without sound.
  sf_count_t frames = -1;
  int rate = 0;
  int channels = 0;
};

WavInfo ReadWavInfo(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return {};
  sf_close(file);
  return {info.frames, info.samplerate, info.channels};
}

TEST(ContentGenerator, TwoRunsGiveTheSameBytes) {
  const fs::path root = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "contentgen-determinism";
  fs::remove_all(root);
  // Different thread counts too: the jobs must not depend on their order.
  ASSERT_EQ(RunGenerator(root / "first" / "content", 2), 0);
  ASSERT_EQ(RunGenerator(root / "second" / "content", 1), 0);
  const auto first = ReadTree(root / "first" / "content");
  const auto second = ReadTree(root / "second" / "content");
  // Two empty trees would compare equal, hence the lower bound. With equal sizes, finding each
  // path of first in second also proves that second has no extra files.
  ASSERT_GT(first.size(), 1000u);
  ASSERT_EQ(first.size(), second.size());
  for (const auto& [path, bytes] : first) {
    const auto it = second.find(path);
    ASSERT_NE(it, second.end()) << path;
    // Compared as a bool, so that a mismatch prints the path and not two whole binary files.
    EXPECT_TRUE(it->second == bytes) << path << " differs between runs";
  }
  fs::remove_all(root);
}

// Breaks one instrument name in a copy of the JSON files and expects a refusal: exit status
// exactly 1 and no manifest in the output folder.
TEST(ContentGenerator, ReportsBadInputAndFails) {
  const fs::path dir = content_test::ScratchContentDir();
  for (const auto& item : fs::directory_iterator(content_test::SourceContentDir())) {
    if (item.path().extension() == ".json")
      fs::copy_file(item.path(), dir / item.path().filename());
  }
  auto catalog = content_test::ReadShipped("characters.json");
  catalog["Characters"][2]["Generate"]["instrument"] = "theremin";
  content_test::WriteJson(dir, "characters.json", catalog);
  EXPECT_EQ(RunGenerator(dir.parent_path() / "out", 1, dir), 1);
  EXPECT_FALSE(fs::exists(dir.parent_path() / "out" / "manifest.json"));
}

// The set the build generated (the content target runs before these tests are built).
class GeneratedContent : public ::testing::Test {
 protected:
  static fs::path First() { return LOOPSTAGE_CONTENT_DIR; }
};

// 384000 frames at 48000 per second are 8 seconds. Loops of one length and rate that start
// together also wrap together.
TEST_F(GeneratedContent, EveryLoopHasTheSameFrameCount) {
  const GameContent content = GameContentLoader::Load(First(), First());
  int loops = 0;
  for (const CharacterSO& c : content.catalog.Characters) {
    for (GameStyle style : kAllGameStyles) {
      const AudioClipRef clip = c.GetAudioClip(style);
      if (!clip.IsSet()) continue;
      const WavInfo info = ReadWavInfo(clip.path);
      EXPECT_EQ(info.frames, 384000) << clip.path;
      EXPECT_EQ(info.rate, 48000) << clip.path;
      EXPECT_EQ(info.channels, 1) << clip.path;
      ++loops;
    }
  }
  // Unset clips are skipped above without a failure, so this total of 160 is what reveals a
  // missing one.
  EXPECT_EQ(loops, 20 * 8);  // eight themes play a clip; Battle_Single maps to Battle first
  const WavInfo menu = ReadWavInfo(content.audio.musics.at(0).clip.path);
  EXPECT_EQ(menu.frames, 384000);
  const WavInfo drop = ReadWavInfo(content.audio.sounds.at(0).clip.path);
  EXPECT_GT(drop.frames, 0);
  EXPECT_LT(drop.frames, 48000);
}

// Goes by clip family and so reads the JSON directly: family X has its loudness target in
// themes.json and its file under the key AudioClipX of a character.
TEST_F(GeneratedContent, EveryLoopIsSeamlessAndAsLoudAsItsFamilysTarget) {
  const nlohmann::json themes = nlohmann::json::parse(std::ifstream(First() / "themes.json"));
  const nlohmann::json characters =
      nlohmann::json::parse(std::ifstream(First() / "characters.json"));
  int loops = 0;
  for (const auto& [family, node] : themes.at("audio").at("families").items()) {
    const double target = node.at("loudnessLufs").get<double>();
    for (const auto& entry : characters.at("Characters")) {
      const std::string key = "AudioClip" + family;
      if (!entry.contains(key)) continue;
      const std::string file = (First() / entry.at(key).get<std::string>()).string();
      const engine::AudioClipPtr clip = engine::AudioClip::Load(file);
      ASSERT_NE(clip, nullptr) << file;
      std::vector<float> once(clip->Data().size());
      for (size_t i = 0; i < once.size(); ++i) once[i] = clip->Data()[i] / 32768.0f;
      const engine::StepFigures steps = engine::MeasureSteps(once, clip->Channels());
      // The wrap is judged against the clip's own largest step and not a fixed limit, so a loop
      // with sharp attacks may also wrap more steeply.
      EXPECT_LE(steps.wrapStep, steps.largestStep) << file << " clicks at its wrap";
      std::vector<float> twice(once);
      // Two passes put the seam inside the measured signal: 384000 frames become 768000, or 16
      // seconds. The rate below is a constant, so it relies on the rate check in
      // EveryLoopHasTheSameFrameCount.
      twice.insert(twice.end(), once.begin(), once.end());  // as it is heard, repeating
      const double lufs = engine::MeasureLoudness(twice, clip->Channels(), 48000).integratedLufs;
      EXPECT_NEAR(lufs, target, 1.0) << file;
      ++loops;
    }
  }
  // Fewer than the 160 above because themes can share a clip, as Kpop does with Horror.
  EXPECT_EQ(loops, 20 * 6);
}

// Gathers the paths first and checks them in one loop, so one run lists the missing files
// together. An unreadable figure or skeleton file ends the test earlier, because json::parse
// throws.
TEST_F(GeneratedContent, EveryReferencedPictureAndFigureExists) {
  const GameContent content = GameContentLoader::Load(First(), First());
  std::vector<std::string> paths;
  for (const CharacterSO& c : content.catalog.Characters) {
    paths.push_back(c.Icon.path);
    for (const auto& icon : c.Icons) paths.push_back(icon.path);
    paths.push_back(c.Prefab.path);
    std::ifstream in(c.Prefab.path);
    const auto figure = nlohmann::json::parse(in);
    ASSERT_EQ(figure.at("looks").size(), 8u) << c.ID;
    for (const auto& [look, skeletonPath] : figure.at("looks").items()) {
      // Paths are relative to the file that names them: a skeleton to its figure file, a bone's
      // image to its skeleton. So head.png named in Normal/skeleton.json is Normal/head.png.
      const fs::path skeletonFile =
          fs::path(c.Prefab.path).parent_path() / skeletonPath.get<std::string>();
      std::ifstream skeletonIn(skeletonFile);
      const auto skeleton = nlohmann::json::parse(skeletonIn);
      EXPECT_EQ(skeleton.at("look"), look);
      for (const auto& bone : skeleton.at("bones")) {
        const std::string image = bone.at("image");
        // A bone may have no picture; joining its empty name would give the folder itself, which
        // is not a regular file.
        if (!image.empty()) paths.push_back((skeletonFile.parent_path() / image).string());
      }
    }
  }
  for (const auto& data : content.backgrounds.backgroundDatas) {
    paths.insert(paths.end(), {data.Normal.path, data.Kick.path, data.Light.picture.path});
  }
  paths.insert(paths.end(),
               {content.backgrounds.speaker.path, content.backgrounds.Mode3SplitObject.path,
                content.scene.gameSpawn.GrayPrefab.path, content.scene.tutorial.hand.path});
  for (const auto& popup : content.scene.popupUICanvas) paths.push_back(popup.panel.path);
  for (const auto& slot : content.dailyRewards.contents) paths.push_back(slot.Image.path);
  for (const auto& language : content.translations.Languages) paths.push_back(language.Flag.path);
  for (const std::string& path : paths) EXPECT_TRUE(fs::is_regular_file(path)) << path;
  for (const char* look : {"Normal", "Horror"}) {
    EXPECT_TRUE(fs::is_regular_file(
        fs::path(content.scene.gameSpawn.GrayPrefab.path).parent_path() / look / "skeleton.json"));
  }
}

// Each pair differs in one thing, the look or the character, so equal bytes would mean that it had
// no effect. A file that is gone fails too, as at() throws.
TEST_F(GeneratedContent, LooksDifferPerThemeAndCharacter) {
  const auto files = ReadTree(First() / "figures");
  EXPECT_NE(files.at("Thumpo/Normal/head.png"), files.at("Thumpo/Horror/head.png"));
  EXPECT_NE(files.at("Thumpo/Normal/head.png"), files.at("Bongo/Normal/head.png"));
  EXPECT_NE(files.at("Thumpo/Kpop/body.png"), files.at("Thumpo/PoppyPlaytime/body.png"));
  const auto loops = ReadTree(First() / "audio" / "loops" / "Bassy");
  EXPECT_NE(loops.at("Normal.wav"), loops.at("Horror.wav"));
  EXPECT_NE(loops.at("Battle.wav"), loops.at("Monster.wav"));
}

}  // namespace

namespace {

TEST_F(GeneratedContent, CatalogClipsBindToDecodedClips) {
  const GameContent content = GameContentLoader::Load(First(), First());
  engine::ClipCache cache;
  engine::LogCapture capture;
  const CharacterSO& first = content.catalog.Characters.front();
  const engine::AudioClipPtr normal = BindClip(cache, first.GetAudioClip(GameStyle::Normal));
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(normal->Samples(), 384000);
  EXPECT_EQ(normal->Frequency(), 48000);
  // Kpop plays the Horror clip: the same decoded clip, shared.
  EXPECT_EQ(BindClip(cache, first.GetAudioClip(GameStyle::Kpop)),
            BindClip(cache, first.GetAudioClip(GameStyle::Horror)));
  EXPECT_EQ(BindClip(cache, first.GetAudioClip(GameStyle::Battle_Single)), nullptr);
  EXPECT_EQ(BindClip(cache, AudioClipRef{}), nullptr);
  // Normal and Horror make two: Kpop shares Horror's entry and the two unset references add none.
  // The music clip is bound only after this count, since it is a further clip.
  EXPECT_EQ(cache.Size(), 2u);
  EXPECT_TRUE(capture.Lines().empty());
  EXPECT_EQ(BindClip(cache, content.audio.musics.at(0).clip)->Samples(), 384000);
}

// The loops' beat maps come with the content: a player's first run analyses none of them and
// leaves its own cache empty.
TEST_F(GeneratedContent, EveryLoopComesWithItsBeatMap) {
  const GameContent content = GameContentLoader::Load(First(), First());
  const fs::path cache = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "beatmaps-shipped-cache";
  fs::remove_all(cache);
  engine::ClipCache clips;
  engine::BeatMapStore store(cache);
  // Has to come before the first Get: without the shipped maps the store would have to analyse the
  // clips itself, and Analysed would not be 0.
  store.SetShippedDirectory(First() / "beatmaps");
  size_t withKicks = 0, loops = 0;
  for (const CharacterSO& c : content.catalog.Characters) {
    for (GameStyle style : kAllGameStyles) {
      const engine::AudioClipPtr clip = BindClip(clips, c.GetAudioClip(style));
      if (!clip) continue;
      const auto map = store.Get(*clip);
      EXPECT_EQ(map->length, clip->Samples()) << clip->Name();
      withKicks += map->OfKind(engine::BeatKind::Kick).empty() ? 0 : 1;
      ++loops;
    }
  }
  EXPECT_GT(loops, 0u);
  EXPECT_GT(withKicks, 0u);  // the maps hold the analysis, not empty stand-ins
  EXPECT_EQ(store.Analysed(), 0);
  EXPECT_FALSE(fs::exists(cache));
}

}  // namespace
