// Scriptable inner units for the wrapper tests: they record loads and shows and raise their
// events when the test says so (or, for loads, at once). Main thread.
#pragma once

#include <functional>
#include <vector>

#include "adkit/runtime/i_ads_banner.h"
#include "adkit/runtime/i_ads_interstitial.h"
#include "adkit/runtime/i_ads_rewarded.h"
#include "engine/core/engine.h"

namespace TVKit::Ads::testing {

// Real time, not scaled game time, so load times stay comparable while the game is frozen. An
// engine must be current.
inline double Now() {
  return engine::Engine::Current()->GetClock().RealTimeSinceStartup();
}

// Load bookkeeping shared by the three fakes. With the defaults a unit fails each load and is
// never ready; a load does not change `ready`, so the test sets it.
struct FakeLoads {
  std::vector<double> loadTimes;
  bool failLoads = true;  // each Load fails at once
  bool ready = false;
};

class FakeInterstitial final : public IAdsInterstitial, public FakeLoads {
 public:
  Event<> adShow{Event<>::kPrefilled}, loadFailed{Event<>::kPrefilled},
      loadSucceed{Event<>::kPrefilled}, closed{Event<>::kPrefilled};
  // Kept after Show so that the test decides through Finish when and how the show ends.
  BoolCallback lastCallback;
  int shows = 0, destroys = 0;
  int64_t refresh = 0;
  float quitScale = 0, coverScale = 0;

  EventSource<>& OnAdShow() override { return adShow; }
  EventSource<>& OnLoadFailed() override { return loadFailed; }
  EventSource<>& OnLoadSucceed() override { return loadSucceed; }
  EventSource<>& OnClosed() override { return closed; }
  void Load() override {
    // The time is noted before the failure is raised, because a listener may call Load again from
    // inside the event and the times must stay in call order. With failLoads off nothing is
    // raised, and the test invokes an event itself.
    loadTimes.push_back(Now());
    if (failLoads) loadFailed.Invoke();
  }
  // Counts the show even when `ready` is false and raises no adShow, which lets a test see exactly
  // what the wrapper passed on.
  void Show(BoolCallback cb) override {
    ++shows;
    lastCallback = std::move(cb);
  }
  // Ends the show as a unit does: the callback, then OnClosed.
  void Finish(bool result) {
    if (lastCallback) lastCallback(result);
    closed.Invoke();
  }
  bool IsReady() override { return ready; }
  void Destroy() override { ++destroys; }
  void SetRefreshTime(int64_t t) override { refresh = t; }
  void SetQuitButtonScale(float s) override { quitScale = s; }
  void SetQuitButtonCoverScale(float s) override { coverScale = s; }
};

// Show only stores its two callbacks. The test calls one of them and raises `closed` by hand, in
// the order it wants to examine.
class FakeRewarded final : public IAdsRewarded, public FakeLoads {
 public:
  Event<> adShow{Event<>::kPrefilled}, loadFailed{Event<>::kPrefilled},
      loadSucceed{Event<>::kPrefilled}, closed{Event<>::kPrefilled};
  Callback lastRewarded, lastFailed;
  EventSource<>& OnAdShow() override { return adShow; }
  EventSource<>& OnLoadFailed() override { return loadFailed; }
  EventSource<>& OnLoadSucceed() override { return loadSucceed; }
  EventSource<>& OnClosed() override { return closed; }
  void Load() override {
    loadTimes.push_back(Now());
    if (failLoads) loadFailed.Invoke();
  }
  bool IsReady() override { return ready; }
  void Show(Callback onRewarded, Callback onFailed) override {
    lastRewarded = std::move(onRewarded);
    lastFailed = std::move(onFailed);
  }
  void Destroy() override {}
  void SetRefreshTime(int64_t) override {}
  void SetQuitButtonScale(float) override {}
};

class FakeBanner final : public IAdsBanner, public FakeLoads {
 public:
  Event<> showed{Event<>::kPrefilled}, hidden{Event<>::kPrefilled}, loadFailed{Event<>::kPrefilled},
      loadSucceed{Event<>::kPrefilled};
  bool shown = false;
  std::string theme;
  EventSource<>& OnShowed() override { return showed; }
  EventSource<>& OnHidden() override { return hidden; }
  EventSource<>& OnLoadFailed() override { return loadFailed; }
  EventSource<>& OnLoadSucceed() override { return loadSucceed; }
  bool IsShowed() override { return shown; }
  void Show() override {
    // Repeated calls raise no second event. The flag changes before the event, so a listener that
    // asks IsShowed already sees the new state; Hide works the same way.
    if (shown) return;
    shown = true;
    showed.Invoke();
  }
  void Hide() override {
    if (!shown) return;
    shown = false;
    hidden.Invoke();
  }
  void Load() override {
    loadTimes.push_back(Now());
    if (failLoads) loadFailed.Invoke();
  }
  void Destroy() override {}
  bool IsReady() override { return ready; }
  void SetRefreshTime(int64_t) override {}
  void SetBannerTheme(const std::string& t) override { theme = t; }
};

// Gaps between successive loads, rounded to the frame.
inline std::vector<double> Gaps(const std::vector<double>& times) {
  // n times give n - 1 gaps, and none for an empty or single entry. A gap of 1.004 s is 60.24
  // frames, rounds to 60 and becomes exactly 1.0, so tests can compare without a tolerance.
  std::vector<double> gaps;
  for (size_t i = 1; i < times.size(); ++i)
    gaps.push_back(std::round((times[i] - times[i - 1]) * 60.0) / 60.0);
  return gaps;
}

}  // namespace TVKit::Ads::testing
