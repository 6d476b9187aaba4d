// What the monkey checks while the game plays. Every frame: how long the game has been frozen
// (time scale 0) and behind what, against the loading gate's documented limits. Every
// minute: the scene's objects, tasks, tweens and pooled stage pieces against a ceiling set by
// the first stretch of play, and the two records saved and read back unchanged. Failures are
// collected as text lines. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GameWorld;
namespace engine {
class Engine;
}

// The sizes that would grow without bound if something leaked into the scene.
struct SceneCensus {
  int64_t objects = 0;
  int64_t tasks = 0;
  int64_t tweens = 0;
  int64_t queued = 0;  // main-thread dispatcher
  int64_t pooled = 0;  // stage placeholders and figures

  [[nodiscard]] static SceneCensus Take(engine::Engine& engine, const GameWorld& world);
  void KeepMax(const SceneCensus& other);
};

class HealthMonitor {
 public:
  // Slack for a freeze with nothing on screen to end it (the consent check runs behind none).
  static constexpr double kHiddenFreezeSeconds = 3;
  // How long an ad may stay up, the game frozen behind it, once the player may close it.
  static constexpr double kUnclosedAdSeconds = 90;
  // Slack over the gate's limits for the frames between its steps.
  static constexpr double kGateSlackSeconds = 2;
  // Frames given to the native-overlay plug-in's answers to reach the game once its worker
  // has run everything it was handed.
  static constexpr int kPlugInSettleFrames = 5;

  // `baselineMinutes`: the census ceiling is set from the peaks of the first minutes.
  explicit HealthMonitor(int baselineMinutes) : baselineMinutes_(baselineMinutes) {}

  // Called after every frame. `holdingBack`: the player leaves ads alone on purpose;
  // `adOnScreen`: a full-screen ad, a native overlay or a dialog covers the game.
  void AfterFrame(engine::Engine& engine, const GameWorld& world, bool adOnScreen,
                  bool holdingBack);
  // While the SDKs may lose a close, a freeze behind the gate is checked against the
  // watchdog's limit alone.
  void SetClosesMayBeLost(bool lost) { closesMayBeLost_ = lost; }
  // Called every simulated minute; `minute` counts from 1 over the whole run.
  void EveryMinute(engine::Engine& engine, const GameWorld& world, int64_t minute);
  // The records survived a relaunch: what was saved at the quit is what the new launch read.
  void CheckRelaunch(const std::string& savedPlayer, const std::string& savedSound, int64_t minute);

  [[nodiscard]] const std::vector<std::string>& Failures() const { return failures_; }
  [[nodiscard]] double LongestFreezeSeconds() const { return longestFreeze_; }
  [[nodiscard]] const SceneCensus& Peak() const { return hourPeak_; }
  [[nodiscard]] const SceneCensus& Ceiling() const { return ceiling_; }
  [[nodiscard]] int64_t RoundTrips() const { return roundTrips_; }
  // Starts the next hour's peaks.
  void ResetHour();

  // The JSON the live records save as (empty when they are not loaded).
  [[nodiscard]] static std::string PlayerJson();
  [[nodiscard]] static std::string SoundJson();

 private:
  void Fail(std::string text);
  // False for a few frames after the first call of a stretch with nothing on screen, while the
  // plug-in's answers on their way reach the game.
  bool PlugInSettled();
  void CheckCensus(const SceneCensus& now, int64_t minute);
  void CheckRecords(int64_t minute);

  int baselineMinutes_;
  SceneCensus baseline_;
  SceneCensus ceiling_;
  SceneCensus hourPeak_;
  bool ceilingSet_ = false;

  // The current freeze, in real seconds: in all, with nothing on screen, behind the gate's
  // panel, behind an ad the player may close, and while the gate holds it with its watchdog on.
  double frozen_ = 0;
  double hidden_ = 0;
  double gatePanel_ = 0;
  double unclosedAd_ = 0;
  double watchdogged_ = 0;
  bool closesMayBeLost_ = false;
  bool reported_ = false;
  // Frames left before a freeze with nothing on screen counts; -1: the plug-in not yet waited
  // for in this stretch.
  int plugInSettleFrames_ = -1;
  double longestFreeze_ = 0;
  int64_t roundTrips_ = 0;
  std::vector<std::string> failures_;
};
