/*
 * Watches a running game for freezes, for growth in what it keeps alive and for records that do
 * not survive a save. After each frame, real time is added to timers that tell what a stopped game
 * is waiting behind, and a freeze past its limit is reported once. Each minute a census is
 * compared with ceilings derived from the first minutes, and the records are saved and read back.
 * Findings are logged and collected rather than thrown, so one failure does not stop the later
 * checks.
 */
#include "tools/monkey/health_monitor.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <functional>

#include "adkit/main/ad_loading_gate.h"
#include "app/game_world.h"
#include "base/storage/runtime_storage_data.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "game/stage/game_spawn.h"
#include "nativeads/native_overlay_view.h"
#include "sdk/adnetwork/ad_network_view.h"
#include "sdk/java/java_bridge.h"

using TVKit::Ads::Main::AdLoadingGate;

namespace {

int64_t CountObjects(const engine::SceneObject& object) {
  int64_t n = 1;
  for (const auto* child : object.Children()) n += CountObjects(*child);
  return n;
}

// A null record gives an empty string, so a missing record differs from any present one without a
// special case. The ordered JSON keeps fields in the order they were written, which makes the
// texts directly comparable.
template <typename T>
std::string RecordJson(const T* record) {
  return record ? nlohmann::ordered_json(*record).dump() : std::string();
}

// Appends one fragment that begins with "; ", the form DescribeCover relies on when it trims the
// start. A panel that is not shown adds nothing.
void DescribePanel(std::string& out, const char* kind, size_t index,
                   const sdk::adnetwork::TestAdPanel& panel) {
  if (!panel.Shown()) return;
  const engine::Button* close = panel.CloseButton();
  // A button that exists but is inactive, itself or through a parent, cannot be pressed, so it
  // counts as missing.
  const bool closable = close && close->Object().ActiveInHierarchy();
  out += fmt::format("; {} panel {} \"{}\" {}", kind, index, panel.Label(),
                     closable ? "with its close button" : "without a close button");
}

// What is on screen over the game, for the text of a freeze.
std::string DescribeCover(const GameWorld& world) {
  std::string out;
  if (const auto* view = world.adNetworkView)
    for (size_t i = 0; i < view->ShownCount(); ++i) DescribePanel(out, "ad", i, view->Panel(i));
  if (const auto* view = world.nativeOverlayView) {
    using NativeView = VKit::Monetize::Ads::NativeOverlayView;
    for (size_t i = 0; i < NativeView::kMaxOverlays; ++i)
      DescribePanel(out, "native", i, view->Panel(i));
    for (size_t i = 0; i < view->OverlayCount(); ++i) {
      const NativeView::Slot& slot = view->Overlay(i);
      if (slot.shown)
        out += fmt::format("; native overlay {} at {}x{}{}", slot.index, slot.rect.width,
                           slot.rect.height, slot.hasQuit ? " with a quit button" : "");
    }
  }
  if (const AdLoadingGate* gate = world.gate)
    out += fmt::format("; gate {}{}", gate->IsAdShowing() ? "showing" : "idle",
                       gate->PausedByGate() ? ", paused by it" : "");
  // Every fragment starts with "; ", so dropping two characters cleans the front: "; gate idle"
  // becomes " [gate idle]". With nothing to tell, the message gets no empty brackets.
  return out.empty() ? std::string() : " [" + out.substr(2) + "]";
}

}  // namespace

SceneCensus SceneCensus::Take(engine::Engine& engine, const GameWorld& world) {
  SceneCensus c;
  for (const auto* root : engine.GetScene().Roots()) c.objects += CountObjects(*root);
  c.tasks = static_cast<int64_t>(engine.Tasks().Count());
  // Tweens and pooled pieces are counted only if their owner exists. Otherwise the field keeps its
  // initial value.
  if (const auto* tweens = engine.GetService<engine::TweenManager>())
    c.tweens = tweens->ActiveCount();
  c.queued = static_cast<int64_t>(engine.Dispatcher().Pending());
  if (const GameSpawn* spawn = world.stage.spawn)
    c.pooled = static_cast<int64_t>(spawn->BaseObjects.size() + spawn->CreateObjects.size() +
                                    spawn->RuntimeDataObjects.size());
  return c;
}

// Each field is raised on its own, so the result may combine peaks from different moments and need
// not match any single census.
void SceneCensus::KeepMax(const SceneCensus& o) {
  objects = std::max(objects, o.objects);
  tasks = std::max(tasks, o.tasks);
  tweens = std::max(tweens, o.tweens);
  queued = std::max(queued, o.queued);
  pooled = std::max(pooled, o.pooled);
}

std::string HealthMonitor::PlayerJson() {
  return RecordJson(RuntimeStorageData::Player.get());
}

std::string HealthMonitor::SoundJson() {
  return RecordJson(RuntimeStorageData::Sound.get());
}

void HealthMonitor::Fail(std::string text) {
  // Logging has to come first, since the next line moves the text away.
  engine::Log::Error("[Monkey] {}", text);
  failures_.push_back(std::move(text));
}

// plugInSettleFrames_ is negative before the plug-in was asked, positive while frames are counted
// down and 0 once settled. The call that asks also counts its own frame: with a setting of 3,
// three calls return false and the fourth returns true.
bool HealthMonitor::PlugInSettled() {
  // The native-overlay plug-in answers on a worker thread in real time, which a headless run
  // outpaces a hundredfold: an overlay closed a few frames ago is gone from the screen while
  // its close may still be on its way, the game rightly frozen until it comes. Its worker runs
  // everything it was handed, and the answers get a few frames to reach the game, before the
  // freeze counts.
  if (plugInSettleFrames_ < 0) {
    if (sdk::java::JavaBridge::IsStarted())
      sdk::java::JavaBridge::Get().CallStaticMethod<bool>("com.vandel.vnativeads.OrvoStandIn",
                                                          "awaitIdle");
    plugInSettleFrames_ = kPlugInSettleFrames;
  }
  if (plugInSettleFrames_ == 0) return true;
  --plugInSettleFrames_;
  return false;
}

// A freeze in progress is left in frozen_, so one that crosses the hour counts with its full
// length in the new hour too.
void HealthMonitor::ResetHour() {
  hourPeak_ = {};
  longestFreeze_ = 0;
}

void HealthMonitor::AfterFrame(engine::Engine& engine, const GameWorld& world, bool adOnScreen,
                               bool holdingBack) {
  const engine::Clock& clock = engine.GetClock();
  // Running time ends the freeze: all timers start over, and the next freeze may be reported
  // again.
  if (clock.TimeScale() > 0) {
    frozen_ = hidden_ = gatePanel_ = unclosedAd_ = watchdogged_ = 0;
    plugInSettleFrames_ = -1;
    reported_ = false;
    return;
  }
  // Must be the unscaled time, because the scaled delta is zero while the game is stopped.
  const double dt = clock.UnscaledDeltaTime();
  frozen_ += dt;
  longestFreeze_ = std::max(longestFreeze_, frozen_);
  const AdLoadingGate* gate = world.gate;
  // Just one of the three timers can grow in a frame and the other two are cleared, so a change of
  // cover restarts the wait. frozen_ keeps the total across such changes.
  if (adOnScreen) {
    hidden_ = gatePanel_ = 0;
    // While the player holds back from closing the ad, the wait is not held against the game.
    unclosedAd_ = holdingBack ? 0 : unclosedAd_ + dt;
  } else if (gate && gate->IsAdShowing()) {
    hidden_ = unclosedAd_ = 0;
    gatePanel_ += dt;
  } else {
    gatePanel_ = unclosedAd_ = 0;
    hidden_ += dt;
  }
  // Something covers the game again, so the plug-in has to be asked anew before the next uncovered
  // freeze counts.
  if (hidden_ == 0) plugInSettleFrames_ = -1;
  // Runs alongside the three timers above, whatever is on screen, as long as the gate itself holds
  // the pause with its watchdog on.
  watchdogged_ = gate && gate->_useWatchdog && gate->PausedByGate() ? watchdogged_ + dt : 0;
  // Only now, after the timers and the longest freeze are up to date, is a freeze that was already
  // reported left alone.
  if (reported_) return;

  const double gateLimit =
      AdLoadingGate::MaxWaitSeconds + AdLoadingGate::MinShowDelaySeconds() + kGateSlackSeconds;
  std::string why;
  // If closes may be lost, an uncovered freeze can be real but is ended by the gate's watchdog. It
  // is then judged by the watchdog's longer course below, not by the short hidden limit.
  const bool watchdogBounds = closesMayBeLost_ && watchdogged_ > 0;
  // PlugInSettled has side effects and stands last, so its countdown starts only once the hidden
  // limit is exceeded and nothing else excuses the freeze.
  if (hidden_ > kHiddenFreezeSeconds && !watchdogBounds && PlugInSettled())
    why = fmt::format("frozen {:.1f} s with nothing on screen", hidden_);
  else if (gatePanel_ > gateLimit)
    why = fmt::format("frozen {:.1f} s behind the loading panel (limit {:.0f} s)", gatePanel_,
                      gateLimit);
  else if (watchdogged_ > AdLoadingGate::MaxPausedSeconds + kGateSlackSeconds)
    why = fmt::format("frozen {:.1f} s by the gate with its watchdog on (limit {:.0f} s)",
                      watchdogged_, AdLoadingGate::MaxPausedSeconds);
  else if (unclosedAd_ > kUnclosedAdSeconds)
    why = fmt::format("frozen {:.1f} s behind an ad the player keeps closing", unclosedAd_);
  if (why.empty()) return;
  reported_ = true;
  Fail(fmt::format("frame {}: {} (frozen {:.1f} s in all){}", clock.FrameCount(), why, frozen_,
                   DescribeCover(world)));
}

void HealthMonitor::EveryMinute(engine::Engine& engine, const GameWorld& world, int64_t minute) {
  CheckCensus(SceneCensus::Take(engine, world), minute);
  CheckRecords(minute);
}

void HealthMonitor::CheckCensus(const SceneCensus& now, int64_t minute) {
  hourPeak_.KeepMax(now);
  // The first minutes only raise the baseline and are not checked. With baselineMinutes_ at 10,
  // minute 11 is the first one held to a ceiling.
  if (minute <= baselineMinutes_) {
    baseline_.KeepMax(now);
    return;
  }
  if (!ceilingSet_) {
    // Half as much again as the busiest of the first minutes, and room for a full stage.
    ceilingSet_ = true;
    // A baseline of 1000 objects gives 1000 * 3 / 2 + 500 = 2000. The fixed part keeps small
    // baselines from producing a tight limit.
    ceiling_.objects = baseline_.objects * 3 / 2 + 500;
    ceiling_.tasks = baseline_.tasks * 3 / 2 + 100;
    ceiling_.tweens = baseline_.tweens * 3 / 2 + 200;
    // The queue gets a fixed limit, independent of the baseline.
    ceiling_.queued = 2000;
    ceiling_.pooled = baseline_.pooled * 3 / 2 + 60;
  }
  auto over = [&](const char* what, int64_t value, int64_t limit) {
    // A value equal to the limit passes. One that stays above it is reported again every minute.
    if (value > limit)
      Fail(fmt::format("minute {}: {} {} over the ceiling {}", minute, value, what, limit));
  };
  over("scene objects", now.objects, ceiling_.objects);
  over("tasks", now.tasks, ceiling_.tasks);
  over("tweens", now.tweens, ceiling_.tweens);
  over("queued main-thread actions", now.queued, ceiling_.queued);
  over("pooled stage pieces", now.pooled, ceiling_.pooled);
}

void HealthMonitor::CheckRecords(int64_t minute) {
  if (!RuntimeStorageData::IsReady()) {
    Fail(fmt::format("minute {}: the records are not loaded", minute));
    return;
  }
  // Both texts are taken before saving, so the files are compared with what memory held at that
  // point.
  const std::string player = PlayerJson();
  const std::string sound = SoundJson();
  try {
    RuntimeStorageData::SaveAllData();
  } catch (const std::exception& e) {
    Fail(fmt::format("minute {}: saving the records failed: {}", minute, e.what()));
    return;
  }
  using T = RuntimeStorageData::DATATYPE;
  // The pointer returned by ReadData lasts until the end of this full expression, so the raw
  // pointer stays valid while RecordJson reads it.
  const std::string readPlayer =
      RecordJson(RuntimeStorageData::ReadData<PlayerSerializable>(T::PLAYER).get());
  const std::string readSound =
      RecordJson(RuntimeStorageData::ReadData<SoundSerializable>(T::SOUND).get());
  if (readPlayer != player)
    Fail(fmt::format("minute {}: the player record read back differs:\n  saved {}\n  read  {}",
                     minute, player, readPlayer));
  if (readSound != sound)
    Fail(fmt::format("minute {}: the sound record read back differs:\n  saved {}\n  read  {}",
                     minute, sound, readSound));
  // Counts completed round trips, including those whose records differed. A failed save or
  // unloaded records return earlier and are not counted.
  ++roundTrips_;
}

// The caller has to take both texts from PlayerJson and SoundJson before the relaunch, since this
// compares them with the records in memory now.
void HealthMonitor::CheckRelaunch(const std::string& savedPlayer, const std::string& savedSound,
                                  int64_t minute) {
  if (PlayerJson() != savedPlayer)
    Fail(fmt::format(
        "minute {}: after the relaunch the player record is\n  {}\n  not the saved\n  {}", minute,
        PlayerJson(), savedPlayer));
  if (SoundJson() != savedSound)
    Fail(fmt::format(
        "minute {}: after the relaunch the sound record is\n  {}\n  not the saved\n  {}", minute,
        SoundJson(), savedSound));
}
