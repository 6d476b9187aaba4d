// One monkey run: launches the whole game headless on the fixed-step clock over a data
// directory of its own, lets the random player at it, sends random application events
// (pauses, focus changes, quits followed by a relaunch), switches the stand-ins between fault
// spells, checks the game's health every frame and every simulated minute, and writes the
// hourly figures (frames a second, memory) to the report. The same seed gives the same run.
// Main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "engine/core/engine.h"
#include "sdk/adnetwork/ad_network_settings.h"
#include "sdk/review/review_settings.h"
#include "tools/monkey/health_monitor.h"
#include "tools/monkey/monkey_faults.h"

class GameWorld;
class MonkeyPlayer;

struct MonkeyOptions {
  double minutes = 60;  // simulated
  uint64_t seed = 1;
  std::filesystem::path reportFile;  // empty: progress on the console only
  std::filesystem::path dataDir;     // empty: a fresh folder under the temporary directory
  std::filesystem::path contentDir;  // empty: found as the game finds it
  // Mean simulated minutes between a quit and relaunch; 0: the game is never relaunched.
  double relaunchMinutes = 40;
  // Mean simulated seconds between application events (pause, focus); 0: none.
  double appEventSeconds = 150;
  // The fixed step of the game's clock; fewer frames a second play more simulated hours in a
  // given wall time.
  int framesPerSecond = 60;
  bool verbose = false;  // the game's own log lines on the console
};

class MonkeySession {
 public:
  explicit MonkeySession(MonkeyOptions options);
  ~MonkeySession();
  MonkeySession(const MonkeySession&) = delete;
  MonkeySession& operator=(const MonkeySession&) = delete;

  // 0 when every check held; 1 when any failed; 2 when the game could not start.
  int Run();

 private:
  struct HourFigures;
  void Launch();
  void Relaunch();
  // Where the record button writes; emptied every minute.
  [[nodiscard]] std::filesystem::path RecordingsDir() const;
  void ClearRecordings();
  void TearDown();
  void Frame();
  void StepSpell();
  void StepAppEvents();
  void WriteHour(int64_t minute, bool last);
  void Report(const std::string& line);
  [[nodiscard]] double Exponential(double mean);
  [[nodiscard]] int64_t FramesPerMinute() const { return 60 * framesPerSecond_; }

  MonkeyOptions options_;
  std::mt19937_64 rng_;
  int64_t framesPerSecond_;
  std::ofstream report_;
  bool ownsDataDir_ = false;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<GameWorld> world_;
  std::unique_ptr<MonkeyPlayer> player_;
  HealthMonitor monitor_;
  std::unique_ptr<HourFigures> hour_;

  sdk::adnetwork::AdNetworkSettings calmAds_;
  sdk::review::ReviewSettings calmReview_;
  FaultSpell spell_;
  int64_t frame_ = 0;  // over the whole run
  int64_t spellEnds_ = 0;
  bool spellDue_ = false;
  int64_t nextAppEvent_ = 0;
  int64_t appEventEnds_ = -1;
  int appEventKind_ = 0;
  int64_t nextRelaunchMinute_ = 0;
  // The peak resident set of the first and of the latest hour (or shorter report stretch).
  int64_t firstHourPeakKb_ = 0;
  int64_t lastHourPeakKb_ = 0;
  int64_t firstHourHeapKb_ = 0;
  int64_t lastHourHeapKb_ = 0;
};
