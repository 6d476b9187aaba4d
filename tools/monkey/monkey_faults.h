// The outside world misbehaving for a while: one spell of ad-network, network and review
// faults drawn from the monkey's random source, applied to the running game's stand-ins and
// lifted again when the next spell starts. Plain data plus the code that applies it; main
// thread.
#pragma once

#include <random>
#include <string>

#include "sdk/adnetwork/ad_network_settings.h"
#include "sdk/review/review_settings.h"

class GameWorld;
namespace engine {
class Engine;
}

struct FaultSpell {
  std::string name = "calm";
  double seconds = 60;  // of real (unscaled) time

  bool hangingLoads = false;  // loads never answer
  double fillRate = 1.0;      // below 1: some loads fail
  double loadLatencySeconds = 0.5;
  bool offline = false;          // the platform reports no network
  bool duplicateCloses = false;  // a closed ad reports its close twice
  bool failureAfterClose = false;
  bool showFails = false;
  // Shown ads stay until their close button is pressed; with closesNeverCome the player also
  // leaves them alone for the whole spell.
  bool manualClose = false;
  bool closesNeverCome = false;
  // The SDKs report a close late (up to seconds after the ad went) or never; the network's
  // and the native-overlay plug-in's alike. Duplicates cover the plug-in too.
  bool lateCloses = false;
  double lateCloseSeconds = 0;
  bool lostCloses = false;
  // The store's review flow misbehaves.
  bool reviewNeverAnswers = false;
  bool reviewQuotaExhausted = false;
  bool noStore = false;

  // One spell: calm about a third of the time, otherwise one or two faults. The loading
  // gate's watchdog stays as the game's data sets it.
  [[nodiscard]] static FaultSpell Draw(std::mt19937_64& rng);
  [[nodiscard]] std::string Describe() const { return name; }
  // A close may never come: a freeze behind the gate is then bounded by its watchdog alone.
  [[nodiscard]] bool ClosesMayBeLost() const { return lostCloses; }

  // Sets the stand-ins of `world` to this spell, starting from `calmAds` / `calmReview`.
  void Apply(engine::Engine& engine, GameWorld& world,
             const sdk::adnetwork::AdNetworkSettings& calmAds,
             const sdk::review::ReviewSettings& calmReview) const;
};
