/*
 * Exports a mix as a video by replaying it on a headless engine in fixed steps, so the result does
 * not depend on how fast the machine runs. Replay does the playing and passes pictures and samples
 * to hooks; EncodeOne connects those hooks to a VideoEncoder, while Screenshot and OfflineMix use
 * hooks of their own. Run chooses between a single encode, one part's pictures, and a split export
 * in which child processes render the pictures, this process renders the sound and the files are
 * joined. Parent and children compute the same picture ranges independently, so those formulas
 * must stay alike.
 */
#include "app/video_export.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <span>
#include <thread>

#include "app/game_composition.h"
#include "app/launch_options.h"
#include "app/mix_stage.h"
#include "app/video_encoder.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/offline_renderer.h"
#include "engine/backend/headless/offscreen_target.h"
#include "engine/platform/child_process.h"
#include "engine/platform/log.h"
#include "engine/render/render_service.h"
#include "engine/render/texture.h"
#include "game/mix/mix_keeper.h"
#include "game/mix/mix_library.h"
#include "game/mix/mix_playback.h"
#include "game/stage/game_spawn.h"

namespace fs = std::filesystem;

namespace {

constexpr int kStepsPerSecond = 60;
// Game time for the home screen to settle before the theme is opened, and at most for the
// theme to be laid out.
constexpr int kSettleFrames = kStepsPerSecond * 2;
// An upper limit of 1200 steps; the wait ends as soon as playback has started.
constexpr int kOpenFrames = kStepsPerSecond * 20;

// What one replay hands out: pictures first..end-1 (none when `picture` is empty) and the sound
// (none when `sound` is empty). Either returns false to stop with its error.
struct ReplayHooks {
  int64_t first = 0;
  int64_t end = 0;
  std::function<bool(int64_t k, std::span<const uint8_t> rgba)> picture;
  std::function<bool(std::span<const float> samples)> sound;
};

// Replays the mix file of `options` once, on a fresh headless engine.
VideoExportResult Replay(const VideoExportOptions& options, const ReplayHooks& hooks) {
  VideoExportResult result;
  // A picture must last a whole number of engine steps: two at 30 fps, one at 60.
  if (options.fps != 30 && options.fps != 60) {
    result.error = "the frame rate is 30 or 60";
    return result;
  }
  // An unreadable file is reported here, before the cost of starting an engine. The file is loaded
  // again below, once the stage can supply its character data.
  if (const MixReadResult early = MixLibrary::Load(options.mixFile); !early.mix) {
    result.error = fmt::format("{}: {}", options.mixFile.string(), early.error);
    return result;
  }
  try {
    engine::Engine engine(std::make_unique<engine::FixedStepSource>(1.0 / kStepsPerSecond));
    LaunchOptions launch;
    launch.headless = true;
    launch.dataDir = options.dataDir;
    GameComposition::InstallPlatform(engine, launch);
    auto& audio =
        engine.AddService<engine::AudioSystem>(std::make_unique<engine::OfflineRenderer>());
    // The cast holds because the device was created as an OfflineRenderer in the statement above.
    auto& renderer = static_cast<engine::OfflineRenderer&>(audio.Device());
    engine::RenderService& render =
        engine::OffscreenTarget::Install(engine, options.width, options.height);
    MixStage world(engine, options.contentDir);
    // Characters the shipped catalog lacks are left out, with a note each.
    const MixReadResult read = MixLibrary::Load(options.mixFile, world.stage.spawn->CharacterData);
    if (!read.mix) {
      result.error = read.error;
      return result;
    }
    result.notes = read.notes;
    for (const std::string& note : read.notes) engine::Log::Warning("[VideoExport] {}", note);
    const MixDocument& mix = *read.mix;

    // The sound from the session's first sample to the mix's end, block by block.
    MixKeeper& keeper = *world.keeper;
    // Set when a hook or a capture fails; it ends the picture loop and the sound loop alike.
    bool stopped = false;
    renderer.SetSink([&](std::span<const float> samples, int64_t firstFrame) {
      if (!hooks.sound || stopped || !keeper.InSession() || firstFrame < keeper.SessionStart())
        return;
      // Block positions count from the renderer's start and are rebased to the session. With a
      // session start of 96000, a block at 96512 begins at sample 512 of the mix.
      const int64_t from = firstFrame - keeper.SessionStart();
      // Cuts the last block at the mix's end: with a length of 100000, a block of 512 pairs at
      // 99840 gives 160. Later blocks give zero and are dropped.
      const int64_t take =
          std::clamp<int64_t>(mix.length - from, 0, static_cast<int64_t>(samples.size()) / 2);
      if (take <= 0) return;
      if (!hooks.sound(samples.first(static_cast<size_t>(take) * 2))) stopped = true;
      result.samples += take;
    });

    for (int i = 0; i < kSettleFrames; ++i) engine.Frame();
    if (!world.playback->Play(mix)) {
      result.error = "the mix's theme cannot be opened";
      return result;
    }
    for (int i = 0; i < kOpenFrames && !world.playback->Started(); ++i) engine.Frame();
    if (!world.playback->Started()) {
      result.error = "the mix's theme did not open";
      return result;
    }
    // The engine frame in which the session began has run: its picture is video frame 0.
    const int stepsPerPicture = kStepsPerSecond / options.fps;
    // Without a picture hook the picture loop does not run, and the sound loop below does the
    // stepping alone.
    const int64_t end = hooks.picture ? hooks.end : 0;
    std::vector<uint8_t> rgba;  // one picture's memory, reused for every frame
    for (int64_t k = 0; k < end && !stopped; ++k) {
      // Picture 0 is already on screen, so stepping starts with picture 1. At 30 fps, picture 10
      // is taken 20 steps after picture 0.
      if (k > 0)
        for (int step = 0; step < stepsPerPicture; ++step) engine.Frame();
      // Earlier pictures are played but not captured, because the state at `first` can only be
      // reached by replaying from the start.
      if (k < hooks.first) continue;
      if (!render.CaptureInto(rgba) || !hooks.picture(k, rgba)) stopped = true;
      ++result.frames;
    }
    // The sound of the last picture's stretch (or all of it).
    while (hooks.sound && !stopped && result.samples < mix.length) engine.Frame();
    // The sink refers to locals of this function, so it is detached before playback stops and they
    // go out of scope.
    renderer.SetSink({});
    world.playback->Stop();
    result.ok = !stopped;
    // EncodeOne compares against this exact text to put the encoder's error in its place; the two
    // must change together.
    if (stopped && result.error.empty()) result.error = "the export stopped";
    return result;
  } catch (const std::exception& e) {
    result.error = e.what();
    return result;
  }
}

// Gives 0 for a file that does not load. Pictures turns that into 1, and the load error itself
// comes from Replay.
int64_t MixLength(const VideoExportOptions& options) {
  const MixReadResult read = MixLibrary::Load(options.mixFile);
  return read.mix ? read.mix->length : 0;
}

// The sample rate keeps the encoder's default of 48000, the same rate that Pictures counts with.
VideoEncoder::Options Encoding(const VideoExportOptions& options) {
  VideoEncoder::Options encoding;
  encoding.width = options.width;
  encoding.height = options.height;
  encoding.fps = options.fps;
  encoding.threads = options.threads;
  return encoding;
}

// One process's encode: pictures [first, end) and, when `withSound`, the whole sound.
VideoExportResult EncodeOne(const VideoExportOptions& options, const fs::path& file, int64_t first,
                            int64_t end, bool withPictures, bool withSound) {
  VideoEncoder encoder;
  VideoEncoder::Options encoding = Encoding(options);
  encoding.withVideo = withPictures;
  encoding.withAudio = withSound;
  VideoExportResult result;
  if (!encoder.Open(file, encoding)) {
    result.error = encoder.Error();
    return result;
  }
  ReplayHooks hooks;
  hooks.first = first;
  hooks.end = end;
  // At least 1, so that an empty range does not divide by zero.
  const double count = static_cast<double>(std::max<int64_t>(end - first, 1));
  if (withPictures)
    hooks.picture = [&](int64_t k, std::span<const uint8_t> rgba) {
      if (!encoder.AddFrame(rgba)) return false;
      // Progress is relative to this range, not to the whole mix, so a worker also runs from 0 to
      // 1.
      if (options.progress) options.progress(static_cast<double>(k - first + 1) / count);
      return true;
    };
  if (withSound)
    hooks.sound = [&](std::span<const float> samples) { return encoder.AddAudio(samples); };
  result = Replay(options, hooks);
  // Called after a failed replay too, so the file gets closed. Its own failure is reported only if
  // the replay succeeded, which keeps the earlier error.
  const bool finished = encoder.Finish();
  if (result.ok && !finished) {
    result.ok = false;
    result.error = encoder.Error();
  }
  if (!result.ok && result.error == "the export stopped") result.error = encoder.Error();
  return result;
}

// The command line of the process rendering part `part` into `file`.
std::vector<std::string> WorkerCommand(const VideoExportOptions& options, int part,
                                       const fs::path& file) {
  // The part argument makes the child's Run take its single-part branch. Each child gets a data
  // directory of its own, and the threads are shared out: 8 threads over 3 parts gives 2 each,
  // with 1 as the minimum.
  return {
      options.program.string(),
      "--render-video",
      options.mixFile.string(),
      "--output",
      file.string(),
      "--size",
      fmt::format("{}x{}", options.width, options.height),
      "--fps",
      std::to_string(options.fps),
      "--video-part",
      fmt::format("{}/{}", part, options.parts),
      "--data-dir",
      (options.dataDir / fmt::format("part-{}", part)).string(),
      "--content",
      options.contentDir.string(),
      "--log-level",
      "warning",
      "--video-threads",
      std::to_string(std::max(1, options.threads / options.parts)),
  };
}

// Follows the workers' "progress N" lines until every one has ended; true when all exited
// cleanly.
bool WaitForWorkers(std::vector<std::unique_ptr<engine::ChildProcess>>& workers,
                    const std::function<void(double)>& progress) {
  // The last fraction heard from each worker; it stays in place when a pass brings no new line.
  std::vector<double> done(workers.size(), 0);
  for (bool running = true; running;) {
    running = false;
    for (size_t i = 0; i < workers.size(); ++i) {
      for (const std::string& line : workers[i]->ReadLines()) {
        int percent = 0;
        if (std::sscanf(line.c_str(), "progress %d", &percent) == 1) done[i] = percent / 100.0;
      }
      // Poll gives nothing while the process runs and its exit status afterwards, so one
      // unfinished worker is enough for another pass.
      if (!workers[i]->Poll()) running = true;
    }
    double sum = 0;
    for (double d : done) sum += d;
    // A plain average: two workers at 50 and 100 percent show as 0.75. The caller that may have no
    // workers passes no progress function, so this division is not reached with a count of zero.
    if (progress) progress(sum / static_cast<double>(workers.size()));
    if (running) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::all_of(workers.begin(), workers.end(),
                     [](auto& worker) { return worker->Poll() == 0; });
}

VideoExportResult RunInParts(const VideoExportOptions& options) {
  VideoExportResult result;
  const int64_t pictures = VideoExport::Pictures(MixLength(options), options.fps);
  const fs::path scratch = options.dataDir / "video-parts";
  std::error_code ec;
  // Clears what an earlier export left behind. Errors are ignored because a missing folder is
  // normal, and an unusable one shows up when the files are created.
  fs::remove_all(scratch, ec);
  fs::create_directories(scratch, ec);
  std::vector<fs::path> files;
  std::vector<int64_t> firsts;
  std::vector<std::unique_ptr<engine::ChildProcess>> workers;
  for (int part = 0; part < options.parts; ++part) {
    files.push_back(scratch / fmt::format("part-{}.mp4", part));
    // The same integer formula as in Run, so each part ends where the next begins: 1000 pictures
    // in 3 parts start at 0, 333 and 666.
    firsts.push_back(pictures * part / options.parts);
    workers.push_back(
        engine::ChildProcess::Start(WorkerCommand(options, part, files.back()), &result.error));
    // The null entry is removed because WaitForWorkers dereferences each one. Workers already
    // started are waited for before returning, and the error text comes from Start.
    if (!workers.back()) {
      workers.pop_back();
      WaitForWorkers(workers, {});
      return result;
    }
  }
  // The sound meanwhile, here: a replay without pictures costs little.
  VideoExportOptions soundOnly = options;
  soundOnly.progress = {};
  const fs::path sound = scratch / "sound.mp4";
  // Replaces the result as a whole, so the notes and the sample count of the final result come
  // from this replay. The workers' progress is read once it has finished.
  result = EncodeOne(soundOnly, sound, 0, 0, false, true);
  // Waits even when the sound failed, so no worker is still writing when this function returns.
  const bool workersOk = WaitForWorkers(workers, options.progress);
  if (result.ok && !workersOk) {
    result.ok = false;
    result.error = "a picture process failed (its log is in " + scratch.string() + ")";
  }
  // Joining needs closed files: an MP4's index is written when its encoder finishes.
  if (result.ok &&
      !VideoEncoder::Join(files, firsts, options.fps, sound, options.output, &result.error))
    result.ok = false;
  if (result.ok) {
    // The sound replay counted no pictures, so the total is filled in here.
    result.frames = pictures;
    fs::remove_all(scratch, ec);
  }
  return result;
}

}  // namespace

int64_t VideoExport::Pictures(int64_t length, int fps) {
  // Rounds up so that the last picture covers the end of the sound: at 30 fps, 48000 samples give
  // 30 pictures and 48001 give 31. A length of 0 still gives one.
  return std::max<int64_t>((length * fps + 47999) / 48000, 1);
}

bool VideoExport::ParseSize(const std::string& text, int& width, int& height) {
  int w = 0;
  int h = 0;
  char tail = 0;
  // The extra %c catches trailing text: "1280x720" matches two fields, "1280x720p" matches three
  // and is refused.
  if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2) return false;
  // Even sizes are needed because the encoder's pixel format halves the colour planes in both
  // directions.
  auto fits = [](int v) { return v >= 64 && v <= 4096 && v % 2 == 0; };
  if (!fits(w) || !fits(h)) return false;
  // Assigned after all checks, so a refused text leaves the caller's values unchanged.
  width = w;
  height = h;
  return true;
}

VideoExportResult VideoExport::Run(const VideoExportOptions& options) {
  const int64_t pictures = Pictures(MixLength(options), options.fps);
  // A worker process: pictures alone, with the sound left to the parent. Part 1 of 3 over 1000
  // pictures covers 333 up to, but not including, 666.
  if (options.part >= 0) {
    const int64_t first = pictures * options.part / options.parts;
    const int64_t end = pictures * (options.part + 1) / options.parts;
    return EncodeOne(options, options.output, first, end, true, false);
  }
  if (options.parts > 1) return RunInParts(options);
  return EncodeOne(options, options.output, 0, pictures, true, true);
}

// Replays from the start up to picture k and saves that one. With no sound hook the replay ends
// there. False when the replay fails or the PNG is not saved.
bool VideoExport::Screenshot(const VideoExportOptions& options, int64_t k, const fs::path& png) {
  ReplayHooks hooks;
  hooks.first = k;
  hooks.end = k + 1;
  hooks.picture = [&](int64_t, std::span<const uint8_t> rgba) {
    const engine::Texture picture(options.width, options.height, {rgba.begin(), rgba.end()});
    return picture.SavePng(png.string());
  };
  return Replay(options, hooks).ok;
}

// Collects the mix's sound as interleaved stereo, two floats per sample of its length. A failed
// replay gives an empty vector instead of a partial one.
std::vector<float> VideoExport::OfflineMix(const VideoExportOptions& options) {
  std::vector<float> out;
  ReplayHooks hooks;
  hooks.sound = [&](std::span<const float> samples) {
    out.insert(out.end(), samples.begin(), samples.end());
    return true;
  };
  if (!Replay(options, hooks).ok) out.clear();
  return out;
}

int VideoExport::RunCommandLine(const VideoExportOptions& given) {
  VideoExportOptions options = given;
  const bool part = options.part >= 0;
  int shown = -1;
  options.progress = [&shown, part](double done) {
    const int percent = static_cast<int>(done * 100);
    // Called once per picture, but prints only when the whole percentage changes.
    if (percent == shown) return;
    shown = percent;
    // The parent's WaitForWorkers parses this line, so its format must match the one there.
    std::printf("progress %d\n", percent);
    // Output to a pipe is buffered, so without the flush the parent would hear of progress late.
    std::fflush(stdout);
    if (part) return;
    // The bar has 40 cells: 55 percent fills 22 of them.
    const int filled = percent * 40 / 100;
    std::fprintf(stderr, "\rExporting [%s%s] %3d%%", std::string(filled, '#').c_str(),
                 std::string(40 - filled, '.').c_str(), percent);
  };
  const VideoExportResult result = Run(options);
  // Ends the bar's line, which is redrawn in place with a carriage return.
  if (!part) std::fprintf(stderr, "\n");
  if (!result.ok) {
    engine::Log::Error("[VideoExport] {}", result.error);
    // The exit status is what a parent process judges a worker by; anything but 0 fails the whole
    // export.
    return EXIT_FAILURE;
  }
  if (!part)
    engine::Log::Success("[VideoExport] wrote {} ({} frames at {} fps, {:.2f} s of sound)",
                         options.output.string(), result.frames, options.fps,
                         static_cast<double>(result.samples) / 48000.0);
  return EXIT_SUCCESS;
}
