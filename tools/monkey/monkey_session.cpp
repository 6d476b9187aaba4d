/*
 * Plays the game frame by frame at a fixed step, disturbs it and reports how it held up. Run owns
 * the loop: each frame steps the fault spell and the pause and focus events, advances the engine
 * and has the monitor check the result; each minute adds the slower checks, and an occasional
 * relaunch swaps engine, world and player for new ones. The frame counter, random generator,
 * current spell, monitor and hourly figures outlive a relaunch. Spells and events are timed in
 * frames, so wall time enters only the speed figure.
 */
#include "tools/monkey/monkey_session.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>
#include <map>
#include <mutex>

#include "app/content_location.h"
#include "app/game_composition.h"
#include "app/game_world.h"
#include "base/storage/runtime_storage_data.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/offline_renderer.h"
#include "engine/backend/headless/offscreen_target.h"
#include "engine/platform/log.h"
#include "game/desktop/mix_recording.h"
#include "game/screens/home_ui_canvas.h"
#include "sdk/adnetwork/ad_network.h"
#include "sdk/review/in_app_review.h"
#include "tools/monkey/memory_usage.h"
#include "tools/monkey/monkey_player.h"

namespace fs = std::filesystem;

namespace {

// The log lines of the game, counted by level; the first error texts are kept for the report.
class LogTally {
 public:
  // The sink holds this object's address, so the tally cannot be copied and the destructor takes
  // the sink out again. The lock covers lines logged from other threads.
  LogTally() {
    sink_ = engine::Log::AddSink([this](const engine::LogLine& line) {
      std::lock_guard lock(mutex_);
      if (line.level == engine::LogLevel::Error) {
        ++errors_;
        if (firstErrors_.size() < 20) ++firstErrors_[line.text];
      } else if (line.level == engine::LogLevel::Warning) {
        ++warnings_;
      }
    });
  }
  ~LogTally() { engine::Log::RemoveSink(sink_); }
  LogTally(const LogTally&) = delete;
  LogTally& operator=(const LogTally&) = delete;

  // Reads and zeroes under one lock, so a line logged meanwhile falls into the next hour instead
  // of being lost. The error texts are left to add up over the run.
  std::pair<int64_t, int64_t> TakeCounts() {
    std::lock_guard lock(mutex_);
    auto counts = std::make_pair(errors_, warnings_);
    errors_ = warnings_ = 0;
    return counts;
  }
  std::map<std::string, int> FirstErrors() {
    std::lock_guard lock(mutex_);
    return firstErrors_;
  }

 private:
  std::mutex mutex_;
  int64_t errors_ = 0;
  int64_t warnings_ = 0;
  std::map<std::string, int> firstErrors_;
  int sink_ = -1;
};

MonkeyPlayer::Counts Minus(const MonkeyPlayer::Counts& a, const MonkeyPlayer::Counts& b) {
  return {a.taps - b.taps,         a.drags - b.drags,       a.buttons - b.buttons,
          a.barDrops - b.barDrops, a.adCloses - b.adCloses, a.dialogAnswers - b.dialogAnswers};
}

}  // namespace

// One instance lasts the whole run. WriteHour starts its fields again after each report, so a new
// counter has to be reset there too; the log tally is emptied by TakeCounts instead.
struct MonkeySession::HourFigures {
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  int64_t frames = 0;
  int64_t pauses = 0;
  int64_t focusLosses = 0;
  int64_t relaunches = 0;
  int64_t urlsOpened = 0;
  int64_t recordings = 0;
  int64_t peakHeapKb = 0;  // the live heap's largest minute
  std::map<std::string, int> spells;
  MonkeyPlayer::Counts playerAtStart;
  LogTally log;
};

// The baseline is a quarter of the run, held between 1 and 30 minutes: 360 minutes give 30, 40
// give 10, 2 give 1. The initialisers read options_ because the parameter has been moved from, so
// options_ must be declared before the members that use it.
MonkeySession::MonkeySession(MonkeyOptions options)
    : options_(std::move(options)),
      rng_(options_.seed),
      framesPerSecond_(options_.framesPerSecond),
      monitor_(static_cast<int>(std::clamp(options_.minutes / 4, 1.0, 30.0))) {}

MonkeySession::~MonkeySession() {
  TearDown();
  if (ownsDataDir_) {
    std::error_code ignored;
    fs::remove_all(options_.dataDir, ignored);
  }
}

double MonkeySession::Exponential(double mean) {
  return std::exponential_distribution<double>(1.0 / mean)(rng_);
}

void MonkeySession::Report(const std::string& line) {
  std::cout << line << std::endl;
  if (report_.is_open()) report_ << line << std::endl;
}

// Serves the first start and each relaunch. TearDown must have run before a second call, because
// assigning engine_ would destroy an engine the old world still refers to.
void MonkeySession::Launch() {
  engine_ = std::make_unique<engine::Engine>(
      std::make_unique<engine::FixedStepSource>(1.0 / static_cast<double>(framesPerSecond_)));
  LaunchOptions launch;
  launch.headless = true;
  launch.dataDir = options_.dataDir;
  GameComposition::InstallPlatform(*engine_, launch);
  engine_->AddService<engine::AudioSystem>(std::make_unique<engine::OfflineRenderer>());
  // Frames are drawn only when asked, and the monkey never asks: the game runs as fast as it
  // updates.
  engine::OffscreenTarget::Install(*engine_, 1920, 1080);
  GameWorldSettings settings;
  settings.autoAnswerDialogs = true;
  world_ = std::make_unique<GameWorld>(*engine_, ContentLocation::Resolve(options_.contentDir),
                                       settings);
  // The store page would start a browser; the monkey only counts the presses.
  if (world_->screens.home)
    world_->screens.home->openUrl = [this](std::string_view) {
      ++hour_->urlsOpened;
      return true;
    };
  // The record button would fill the player's music folder over a long soak: recordings go to
  // the monkey's own folder and are counted and removed every minute.
  if (world_->screens.recording) world_->screens.recording->folder = RecordingsDir();
  // The new world's settings are kept before the spell is applied; the other way round its faults
  // would count as calm and outlast the spell.
  if (world_->adNetwork) calmAds_ = world_->adNetwork->Settings();
  if (world_->review) calmReview_ = world_->review->Settings();
  spell_.Apply(*engine_, *world_, calmAds_, calmReview_);
  monitor_.SetClosesMayBeLost(spell_.ClosesMayBeLost());
  player_ = std::make_unique<MonkeyPlayer>(*engine_, *world_, rng_, framesPerSecond_);
  player_->SetHoldingBack(spell_.closesNeverCome);
  engine_->StartStaticTask(player_->Run());
}

void MonkeySession::TearDown() {
  if (player_) player_->Stop();
  // The scene's components and the player's task point into the world and the player.
  world_.reset();
  engine_.reset();
  player_.reset();
}

// The two records are captured after Quit and before the storage is reset, so CheckRelaunch can
// compare them with what the new launch has read.
void MonkeySession::Relaunch() {
  engine_->Quit();
  const std::string player = HealthMonitor::PlayerJson();
  const std::string sound = HealthMonitor::SoundJson();
  // The new player counts from zero: what the old one did this hour stays in the hour's figures.
  hour_->playerAtStart = Minus(hour_->playerAtStart, player_->GetCounts());
  TearDown();
  // A new process starts with nothing in memory.
  RuntimeStorageData::Reset();
  // The new engine was never paused, so a return to the foreground still due for the old one must
  // not reach it.
  appEventEnds_ = -1;
  Launch();
  monitor_.CheckRelaunch(player, sound, frame_ / FramesPerMinute());
  ++hour_->relaunches;
}

fs::path MonkeySession::RecordingsDir() const {
  return options_.dataDir / "recordings";
}

void MonkeySession::ClearRecordings() {
  // A recording still being written stays until a later minute.
  const MixRecording* recording = world_->screens.recording;
  if (recording && recording->Recording()) return;
  // A missing folder is no error here: the iterator then starts at its end and the loop does
  // nothing. An entry counts once it has really been removed.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(RecordingsDir(), ec))
    if (fs::remove(entry.path(), ec)) ++hour_->recordings;
}

// Changes spells in two steps: at spellEnds_ the next one becomes due, and it is drawn on the
// first frame with time running, perhaps the same one. Until then the old faults stay in force,
// except for the holding back.
void MonkeySession::StepSpell() {
  if (frame_ >= spellEnds_ && !spellDue_) {
    spellDue_ = true;
    // The player goes back to closing ads at once; the next spell waits for a running game,
    // so no fault is lifted under a freeze it caused.
    player_->SetHoldingBack(false);
  }
  if (!spellDue_ || engine_->GetClock().TimeScale() <= 0) return;
  spellDue_ = false;
  spell_ = FaultSpell::Draw(rng_);
  spellEnds_ =
      frame_ + static_cast<int64_t>(spell_.seconds * static_cast<double>(framesPerSecond_));
  spell_.Apply(*engine_, *world_, calmAds_, calmReview_);
  monitor_.SetClosesMayBeLost(spell_.ClosesMayBeLost());
  player_->SetHoldingBack(spell_.closesNeverCome);
  ++hour_->spells[spell_.name];
  if (options_.verbose) engine::Log::Info("[Monkey] spell {}", spell_.Describe());
}

// Alternates between two states: appEventEnds_ is -1 in the foreground and otherwise the frame of
// the return. Events therefore cannot overlap, and the gap to the next one is drawn at the return.
void MonkeySession::StepAppEvents() {
  if (options_.appEventSeconds <= 0) return;
  if (appEventEnds_ >= 0 && frame_ >= appEventEnds_) {
    // Back in the foreground.
    if (appEventKind_ != 1) engine_->RequestPause(false);
    if (appEventKind_ != 2) engine_->RequestFocus(true);
    appEventEnds_ = -1;
    nextAppEvent_ = frame_ + static_cast<int64_t>(Exponential(options_.appEventSeconds) *
                                                  static_cast<double>(framesPerSecond_));
    return;
  }
  if (appEventEnds_ >= 0 || frame_ < nextAppEvent_) return;
  // 0: to the background (focus lost, then paused); 1: focus lost only (a system dialog);
  // 2: paused only.
  appEventKind_ = std::uniform_int_distribution<int>(0, 2)(rng_);
  const double away = std::uniform_real_distribution<double>(0.1, 40.0)(rng_);
  if (appEventKind_ != 1) {
    engine_->RequestPause(true);
    ++hour_->pauses;
  }
  if (appEventKind_ != 2) {
    engine_->RequestFocus(false);
    ++hour_->focusLosses;
  }
  // The cast drops part of a frame and the + 1 makes up for it: 0.25 seconds at 10 frames a second
  // is 2.5, cut to 2, so 3 frames.
  appEventEnds_ = frame_ + static_cast<int64_t>(away * static_cast<double>(framesPerSecond_)) + 1;
}

// Faults and events are set before the engine's frame, so it already runs under them; whether
// something covers the game is asked afterwards, to match the state the monitor examines.
void MonkeySession::Frame() {
  StepSpell();
  StepAppEvents();
  engine_->Frame();
  ++frame_;
  ++hour_->frames;
  const bool covered = player_->GameCovered();
  monitor_.AfterFrame(*engine_, *world_, covered, player_->HoldingBack());
}

// Writes the line first and resets last: peak and now refer to live objects, so ResetHour has to
// wait until the figures are formatted.
void MonkeySession::WriteHour(int64_t minute, bool last) {
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - hour_->started).count();
  const MemoryUsage memory = MemoryUsage::Read();
  const SceneCensus& peak = monitor_.Peak();
  const MonkeyPlayer::Counts& now = player_->GetCounts();
  // After a relaunch the start can be negative: with 100 taps at the hour's start and 130 at the
  // quit it becomes -30, and 5 taps by the new player give 5 - (-30) = 35.
  const MonkeyPlayer::Counts played = Minus(now, hour_->playerAtStart);
  const auto [errors, warnings] = hour_->log.TakeCounts();
  std::string spells;
  for (const auto& [name, count] : hour_->spells) spells += fmt::format(" {}x{}", name, count);
  const std::string label = minute % 60 == 0 && minute > 0 ? fmt::format("hour {}", minute / 60)
                                                           : fmt::format("minute {}", minute);
  Report(fmt::format(
      "{}{}: {} frames in {:.0f} s = {:.0f} frames/s; VmRSS {} kB, peak RSS {} kB, peak live heap "
      "{} "
      "kB; peaks: {} "
      "objects, "
      "{} tasks, {} tweens, {} queued, {} pooled; longest freeze {:.1f} s; {} taps, {} drags, "
      "{} bar drops, {} ad closes, {} dialog answers; {} pauses, {} focus losses, {} relaunches, "
      "{} store pages, {} recordings; {} errors, {} warnings logged; {} record round trips; {} "
      "failures so far; "
      "spells:{}",
      label, last ? " (end)" : "", hour_->frames, wall,
      wall > 0 ? static_cast<double>(hour_->frames) / wall : 0.0, memory.residentKb,
      memory.peakResidentKb, hour_->peakHeapKb, peak.objects, peak.tasks, peak.tweens, peak.queued,
      peak.pooled, monitor_.LongestFreezeSeconds(), played.taps, played.drags, played.barDrops,
      played.adCloses, played.dialogAnswers, hour_->pauses, hour_->focusLosses, hour_->relaunches,
      hour_->urlsOpened, hour_->recordings, errors, warnings, monitor_.RoundTrips(),
      monitor_.Failures().size(), spells));
  // Zero marks the first report as still to come. A run of an hour or less writes one report, so
  // its first and last figures are the same.
  if (firstHourPeakKb_ == 0) {
    firstHourPeakKb_ = memory.peakResidentKb;
    firstHourHeapKb_ = hour_->peakHeapKb;
  }
  lastHourPeakKb_ = memory.peakResidentKb;
  lastHourHeapKb_ = hour_->peakHeapKb;
  MemoryUsage::RestartPeak();
  monitor_.ResetHour();
  hour_->frames = hour_->pauses = hour_->focusLosses = hour_->relaunches = hour_->urlsOpened =
      hour_->recordings = hour_->peakHeapKb = 0;
  hour_->spells.clear();
  hour_->playerAtStart = now;
  hour_->started = std::chrono::steady_clock::now();
}

// Returns 0 for a run without failures, 1 when the monitor collected some, and 2 when the report
// cannot be opened, the game does not start or the loop throws.
int MonkeySession::Run() {
  if (options_.dataDir.empty()) {
    options_.dataDir = fs::temp_directory_path() /
                       fmt::format("loopstage-monkey-{}-{}", options_.seed, ::getpid());
    ownsDataDir_ = true;
  }
  std::error_code ignored;
  fs::remove_all(options_.dataDir, ignored);
  fs::create_directories(options_.dataDir);
  if (!options_.reportFile.empty()) {
    if (options_.reportFile.has_parent_path())
      fs::create_directories(options_.reportFile.parent_path(), ignored);
    report_.open(options_.reportFile);
    if (!report_) {
      std::cerr << "monkey: cannot write the report " << options_.reportFile << "\n";
      return 2;
    }
  }
  engine::Log::SetConsoleEnabled(options_.verbose);
  // Created before Launch because the home screen's hook counts into it and its log tally then
  // catches the lines of the start as well.
  hour_ = std::make_unique<HourFigures>();
  const auto totalMinutes = static_cast<int64_t>(std::llround(options_.minutes));
  Report(
      fmt::format("monkey: seed {}, {} simulated minutes ({:.2f} h) at {} frames a second, data {}",
                  options_.seed, totalMinutes, static_cast<double>(totalMinutes) / 60.0,
                  framesPerSecond_, options_.dataDir.string()));
  RuntimeStorageData::Reset();
  try {
    Launch();
  } catch (const std::exception& e) {
    Report(fmt::format("monkey: the game did not start: {}", e.what()));
    return 2;
  }
  nextAppEvent_ = static_cast<int64_t>(
      Exponential(options_.appEventSeconds > 0 ? options_.appEventSeconds : 1.0) *
      static_cast<double>(framesPerSecond_));
  // A draw of 12.7 at minute 0 gives minute 13; the + 1 puts the relaunch at least one minute
  // ahead. INT64_MAX lies beyond any run, which switches relaunches off.
  auto drawRelaunch = [this](int64_t minute) {
    return options_.relaunchMinutes > 0
               ? minute + 1 + static_cast<int64_t>(Exponential(options_.relaunchMinutes))
               : INT64_MAX;
  };
  nextRelaunchMinute_ = drawRelaunch(0);
  // Makes the first spell due on the first frame; until it is drawn, the calm one applied by
  // Launch holds.
  spellEnds_ = 0;
  try {
    for (int64_t minute = 1; minute <= totalMinutes; ++minute) {
      for (int64_t f = 0; f < FramesPerMinute(); ++f) Frame();
      monitor_.EveryMinute(*engine_, *world_, minute);
      hour_->peakHeapKb = std::max(hour_->peakHeapKb, MemoryUsage::LiveHeapKb());
      ClearRecordings();
      const bool last = minute == totalMinutes;
      if (minute % 60 == 0 || last) WriteHour(minute, last);
      // Comes after the checks and any report, which need the old world and player, and is left
      // out in the last minute, when nothing would be played afterwards.
      if (!last && minute >= nextRelaunchMinute_) {
        Relaunch();
        nextRelaunchMinute_ = drawRelaunch(minute);
      }
    }
  } catch (const std::exception& e) {
    Report(fmt::format("monkey: frame {} threw: {}", frame_, e.what()));
    return 2;
  }
  const auto& failures = monitor_.Failures();
  for (const auto& [text, count] : hour_->log.FirstErrors())
    Report(fmt::format("logged error ({}x): {}", count, text));
  for (const auto& failure : failures) Report("FAILED: " + failure);
  Report(fmt::format("monkey: {} simulated minutes, {} frames, {} failures", totalMinutes, frame_,
                     failures.size()));
  // Gives 0 when there is no first figure to divide by.
  auto ratio = [](int64_t last, int64_t first) {
    return first > 0 ? static_cast<double>(last) / static_cast<double>(first) : 0.0;
  };
  Report(fmt::format("monkey: peak RSS first hour {} kB, last hour {} kB, last/first {:.3f}",
                     firstHourPeakKb_, lastHourPeakKb_, ratio(lastHourPeakKb_, firstHourPeakKb_)));
  Report(fmt::format("monkey: peak live heap first hour {} kB, last hour {} kB, last/first {:.3f}",
                     firstHourHeapKb_, lastHourHeapKb_, ratio(lastHourHeapKb_, firstHourHeapKb_)));
  if (!failures.empty()) ownsDataDir_ = false;  // kept for a look
  return failures.empty() ? 0 : 1;
}
