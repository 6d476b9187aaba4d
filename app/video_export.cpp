#include "app/video_export.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "app/game_composition.h"
#include "app/launch_options.h"
#include "app/mix_stage.h"
#include "app/video_encoder.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/offline_renderer.h"
#include "engine/backend/headless/offscreen_target.h"
#include "engine/platform/log.h"
#include "engine/render/render_service.h"
#include "engine/render/texture.h"
#include "game/mix/mix_keeper.h"
#include "game/mix/mix_library.h"
#include "game/mix/mix_playback.h"
#include "game/screens/canvas_system.h"
#include "game/stage/game_spawn.h"

namespace fs = std::filesystem;

namespace {

constexpr int kStepsPerSecond = 60;
// Game time for the home screen to settle before the theme is opened, and at most for the
// theme to be laid out.
constexpr int kSettleFrames = kStepsPerSecond * 2;
constexpr int kOpenFrames = kStepsPerSecond * 20;

VideoExportResult Failure(std::string error) {
  VideoExportResult result;
  result.error = std::move(error);
  return result;
}

}  // namespace

bool VideoExport::ParseSize(const std::string& text, int& width, int& height) {
  int w = 0;
  int h = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2) return false;
  auto fits = [](int v) { return v >= 64 && v <= 4096 && v % 2 == 0; };
  if (!fits(w) || !fits(h)) return false;
  width = w;
  height = h;
  return true;
}

VideoExportResult VideoExport::Run(const VideoExportOptions& options) {
  if (options.fps != 30 && options.fps != 60) return Failure("the frame rate is 30 or 60");
  const MixReadResult read = MixLibrary::Load(options.mixFile);
  if (!read.mix) return Failure(fmt::format("{}: {}", options.mixFile.string(), read.error));
  try {
    engine::Engine engine(std::make_unique<engine::FixedStepSource>(1.0 / kStepsPerSecond));
    LaunchOptions launch;
    launch.headless = true;
    launch.dataDir = options.dataDir;
    GameComposition::InstallPlatform(engine, launch);
    auto& audio =
        engine.AddService<engine::AudioSystem>(std::make_unique<engine::OfflineRenderer>());
    auto& renderer = static_cast<engine::OfflineRenderer&>(audio.Device());
    engine::RenderService& render =
        engine::OffscreenTarget::Install(engine, options.width, options.height);
    MixStage world(engine, options.contentDir);

    // Characters the shipped catalog lacks are left out, with a note each.
    const MixReadResult checked =
        MixLibrary::Load(options.mixFile, world.stage.spawn->CharacterData);
    if (!checked.mix) return Failure(checked.error);
    VideoExportResult result;
    result.notes = checked.notes;
    for (const std::string& note : checked.notes) engine::Log::Warning("[VideoExport] {}", note);
    const MixDocument& mix = *checked.mix;

    VideoEncoder encoder;
    VideoEncoder::Options encoding;
    encoding.width = options.width;
    encoding.height = options.height;
    encoding.fps = options.fps;
    encoding.threads = options.threads;
    if (!encoder.Open(options.output, encoding)) return Failure(encoder.Error());

    // The sound from the session's first sample to the mix's end, block by block.
    MixKeeper& keeper = *world.keeper;
    bool audioFailed = false;
    renderer.SetSink([&](std::span<const float> samples, int64_t firstFrame) {
      if (!keeper.InSession() || firstFrame < keeper.SessionStart()) return;
      const int64_t from = firstFrame - keeper.SessionStart();
      const int64_t frames = static_cast<int64_t>(samples.size()) / 2;
      const int64_t take = std::clamp<int64_t>(mix.length - from, 0, frames);
      if (take <= 0) return;
      if (!encoder.AddAudio(samples.first(static_cast<size_t>(take) * 2))) audioFailed = true;
      result.samples += take;
    });

    for (int i = 0; i < kSettleFrames; ++i) engine.Frame();
    if (!world.playback->Play(mix)) return Failure("the mix's theme cannot be opened");
    for (int i = 0; i < kOpenFrames && !world.playback->Started(); ++i) engine.Frame();
    if (!world.playback->Started()) return Failure("the mix's theme did not open");

    // The engine frame in which the session began has been run: its picture is video frame 0.
    const int64_t pictures = (mix.length * options.fps + 47999) / 48000;
    const int stepsPerPicture = kStepsPerSecond / options.fps;
    for (int64_t k = 0; k < std::max<int64_t>(pictures, 1); ++k) {
      if (k > 0)
        for (int s = 0; s < stepsPerPicture; ++s) engine.Frame();
      const std::shared_ptr<engine::Texture> picture = render.CaptureFrame();
      if (!picture) return Failure("no picture was rendered");
      if (k == options.pictureFrame && !options.picture.empty() &&
          !picture->SavePng(options.picture.string()))
        return Failure("cannot write " + options.picture.string());
      if (!encoder.AddFrame(picture->Pixels())) return Failure(encoder.Error());
      ++result.frames;
      if (options.progress)
        options.progress(static_cast<double>(k + 1) / static_cast<double>(pictures));
    }
    // The sound of the last picture's stretch.
    while (result.samples < mix.length && !audioFailed) engine.Frame();
    if (audioFailed) return Failure(encoder.Error());
    if (!encoder.Finish()) return Failure(encoder.Error());
    world.playback->Stop();
    renderer.SetSink({});
    result.ok = true;
    return result;
  } catch (const std::exception& e) {
    return Failure(e.what());
  }
}

int VideoExport::RunCommandLine(const VideoExportOptions& given) {
  VideoExportOptions options = given;
  int shown = -1;
  options.progress = [&shown](double done) {
    const int percent = static_cast<int>(done * 100);
    if (percent == shown) return;
    shown = percent;
    const int filled = percent * 40 / 100;
    std::fprintf(stderr, "\rExporting [%s%s] %3d%%", std::string(filled, '#').c_str(),
                 std::string(40 - filled, '.').c_str(), percent);
    std::printf("progress %d\n", percent);
    std::fflush(stdout);
  };
  const VideoExportResult result = Run(options);
  std::fprintf(stderr, "\n");
  if (!result.ok) {
    engine::Log::Error("[VideoExport] {}", result.error);
    return EXIT_FAILURE;
  }
  engine::Log::Success("[VideoExport] wrote {} ({} frames at {} fps, {:.2f} s of sound)",
                       options.output.string(), result.frames, options.fps,
                       static_cast<double>(result.samples) / 48000.0);
  return EXIT_SUCCESS;
}
