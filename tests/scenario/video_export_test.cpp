// A minute of a mix exported to MP4 by the command line, as a player runs it (two picture
// processes, at a small size to keep the run short), decoded back with FFmpeg's own tools:
// the streams are what was asked, the sound is the offline mix within AAC's error and starts on
// its first sample, and a picture matches the headless screenshot of the same instant.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/video_export.h"
#include "game/content/character_catalog_loader.h"
#include "game/mix/mix_library.h"

namespace {
namespace fs = std::filesystem;

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kFps = 30;
constexpr int64_t kLength = 48000 * 60;

// Runs `argv` with its output into `out`; the exit code.
int RunTool(const std::vector<std::string>& argv, const fs::path& out) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A minute on the Normal stage: eight characters come one by one, then mute, solo, a new slot,
// a remove and a reset, and four more.
MixDocument AMinute() {
  const fs::path content = fs::path(LOOPSTAGE_SOURCE_DIR) / "content";
  const CharacterDataSO catalog =
      CharacterCatalogLoader::Load(content / "characters.json", LOOPSTAGE_BINARY_DIR "/content",
                                   std::vector<GameStyle>{GameStyle::Normal});
  std::vector<std::string> free;
  for (const auto& entry : catalog.Characters)
    if (entry.PayType == PayType::None) free.push_back(entry.ID);
  MixDocument mix;
  mix.length = kLength;
  int64_t at = 48000;
  auto act = [&](MixActionKind kind, int slot = -1, std::string id = {}, double seconds = 3) {
    mix.actions.push_back(MixAction::Of(at, kind, slot, std::move(id)));
    at += static_cast<int64_t>(seconds * 48000);
  };
  for (int i = 0; i < 8; ++i) act(MixActionKind::Place, i, free.at(static_cast<size_t>(i)));
  act(MixActionKind::Mute, 1, {}, 4);
  act(MixActionKind::Solo, 3, {}, 5);
  act(MixActionKind::Unsolo, 3, {}, 2);
  act(MixActionKind::Unmute, 1, {}, 2);
  act(MixActionKind::AddSlot, -1, {}, 1);
  act(MixActionKind::Remove, 0);
  act(MixActionKind::Reset, -1, {}, 1);
  for (int i = 0; i < 4; ++i) act(MixActionKind::Place, i + 2, free.at(static_cast<size_t>(i)), 2);
  return mix;
}

TEST(VideoExport, AMinuteDecodesBackToTheMixAndItsPictures) {
  const fs::path dir = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "video_export";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const auto file = MixLibrary(dir).Save(AMinute(), std::chrono::system_clock::now());
  ASSERT_TRUE(file);
  const fs::path video = dir / "minute.mp4";
  ASSERT_EQ(
      RunTool({LOOPSTAGE_BINARY_DIR "/app/loopstage", "--render-video", file->string(), "--output",
               video.string(), "--size", "320x180", "--fps", "30", "--jobs", "2", "--data-dir",
               (dir / "data").string(), "--content", LOOPSTAGE_BINARY_DIR "/content"},
              dir / "export.txt"),
      0)
      << Read(dir / "export.txt");

  // The streams, as ffprobe reads them.
  ASSERT_EQ(RunTool({"ffprobe", "-v", "error", "-count_frames", "-show_entries",
                     "stream=codec_name,width,height,r_frame_rate,nb_read_frames,sample_rate,"
                     "channels:format=duration",
                     "-of", "json", video.string()},
                    dir / "probe.json"),
            0);
  const auto probe = nlohmann::json::parse(Read(dir / "probe.json"));
  ASSERT_EQ(probe["streams"].size(), 2u) << probe.dump();
  const auto& v = probe["streams"][0];
  const auto& a = probe["streams"][1];
  EXPECT_EQ(v["codec_name"], "h264");
  EXPECT_EQ(v["width"], kWidth);
  EXPECT_EQ(v["height"], kHeight);
  EXPECT_EQ(v["r_frame_rate"], "30/1");
  EXPECT_EQ(v["nb_read_frames"], "1800");
  EXPECT_EQ(a["codec_name"], "aac");
  EXPECT_EQ(a["sample_rate"], "48000");
  EXPECT_EQ(a["channels"], 2);
  EXPECT_NEAR(std::stod(probe["format"]["duration"].get<std::string>()), 60.0, 0.03);

  VideoExportOptions options;
  options.mixFile = *file;
  options.contentDir = LOOPSTAGE_BINARY_DIR "/content";
  options.dataDir = dir / "data-check";
  options.width = kWidth;
  options.height = kHeight;
  options.fps = kFps;

  // The sound against the exact offline mix, sample for sample from the first.
  const std::vector<float> mix = VideoExport::OfflineMix(options);
  ASSERT_EQ(mix.size(), static_cast<size_t>(kLength) * 2);
  ASSERT_EQ(RunTool({"ffmpeg", "-v", "error", "-y", "-i", video.string(), "-map", "0:a", "-f",
                     "f32le", (dir / "sound.raw").string()},
                    dir / "decode.txt"),
            0);
  const std::string raw = Read(dir / "sound.raw");
  std::vector<float> heard(raw.size() / sizeof(float));
  std::memcpy(heard.data(), raw.data(), heard.size() * sizeof(float));
  ASSERT_GE(heard.size(), mix.size() - 2 * 1024);
  auto snrAt = [&](int lag) {
    double signal = 0;
    double noise = 0;
    for (size_t i = 4096; i + 4096 < mix.size(); ++i) {
      const auto j = static_cast<std::ptrdiff_t>(i) + 2 * lag;
      if (j < 0 || static_cast<size_t>(j) >= heard.size()) continue;
      signal += double{mix[i]} * mix[i];
      noise += (double{mix[i]} - heard[static_cast<size_t>(j)]) *
               (double{mix[i]} - heard[static_cast<size_t>(j)]);
    }
    return 10 * std::log10(signal / std::max(noise, 1e-12));
  };
  const double snr = snrAt(0);
  std::printf("[video] AAC sound against the offline mix: SNR %.1f dB (one sample off: %.1f dB)\n",
              snr, snrAt(1));
  ::testing::Test::RecordProperty("aac_snr_db", std::to_string(snr));
  EXPECT_GT(snr, 15.0);
  EXPECT_GT(snr, snrAt(1) + 3) << "the sound does not start on the session's first sample";
  EXPECT_GT(snr, snrAt(-1) + 3) << "the sound does not start on the session's first sample";

  // Frame 1234 (41.13 s, eight characters on the stage) against the headless screenshot of
  // that instant, both in the stream's own colour space (the screenshot converted as the
  // encoder converts its pictures): what the encoding lost.
  constexpr int64_t kFrame = 1234;
  ASSERT_TRUE(VideoExport::Screenshot(options, kFrame, dir / "screenshot.png"));
  ASSERT_EQ(RunTool({"ffmpeg", "-v", "error", "-y", "-i", (dir / "screenshot.png").string(), "-f",
                     "rawvideo", "-pix_fmt", "yuv420p", (dir / "screenshot.yuv").string()},
                    dir / "convert.txt"),
            0);
  ASSERT_EQ(RunTool({"ffmpeg", "-v", "error", "-y", "-i", video.string(), "-vf",
                     "select=eq(n\\," + std::to_string(kFrame) + ")", "-vframes", "1", "-f",
                     "rawvideo", "-pix_fmt", "yuv420p", (dir / "frame.yuv").string()},
                    dir / "frame.txt"),
            0);
  const std::string shot = Read(dir / "screenshot.yuv");
  const std::string frame = Read(dir / "frame.yuv");
  ASSERT_EQ(shot.size(), static_cast<size_t>(kWidth * kHeight * 3 / 2));
  ASSERT_EQ(frame.size(), shot.size());
  auto psnr = [&](size_t from, size_t to) {
    double squared = 0;
    for (size_t i = from; i < to; ++i) {
      const double d =
          static_cast<double>(static_cast<uint8_t>(shot[i])) - static_cast<uint8_t>(frame[i]);
      squared += d * d;
    }
    return 10 *
           std::log10(255.0 * 255.0 / std::max(squared / static_cast<double>(to - from), 1e-9));
  };
  const double luma = psnr(0, kWidth * kHeight);
  const double all = psnr(0, shot.size());
  std::printf("[video] frame %lld against the headless screenshot: PSNR %.1f dB (luma %.1f dB)\n",
              static_cast<long long>(kFrame), all, luma);
  ::testing::Test::RecordProperty("frame_psnr_db", std::to_string(all));
  EXPECT_GE(all, 35.0);
  EXPECT_GE(luma, 35.0);
}

}  // namespace
