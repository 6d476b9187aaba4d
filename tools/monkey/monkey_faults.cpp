#include "tools/monkey/monkey_faults.h"

#include <array>

#include "adkit/main/ad_loading_gate.h"
#include "app/game_world.h"
#include "engine/platform/network.h"
#include "sdk/adnetwork/ad_network.h"
#include "sdk/java/java_bridge.h"
#include "sdk/review/in_app_review.h"

namespace {

// Each value is also an index into kWeights and kNames, so a new fault needs an entry at the same
// position in both, and a case in Add.
enum class Fault {
  Calm,
  HangingLoads,
  SlowLoads,
  PoorFill,
  Offline,
  DuplicateCloses,
  FailureAfterClose,
  ShowFails,
  ManualClose,
  ClosesNeverCome,
  Review,
  LateCloses,
  LostCloses,
};

// Relative weights of the faults, in the order above.
constexpr std::array<double, 13> kWeights = {30, 8, 8, 8, 8, 8, 6, 6, 8, 10, 6, 6, 4};

// Merges one fault into the spell and leaves the other fields alone, so two can act together:
// PoorFill added after Offline gives the name "offline+poor-fill".
void Add(FaultSpell& spell, Fault fault, std::mt19937_64& rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  switch (fault) {
    case Fault::Calm:
      return;
    case Fault::HangingLoads:
      spell.hangingLoads = true;
      break;
    case Fault::SlowLoads:
      spell.loadLatencySeconds = 2.0 + unit(rng) * 14.0;  // past the gate's ten seconds too
      break;
    case Fault::PoorFill:
      spell.fillRate = unit(rng) * 0.5;
      break;
    case Fault::Offline:
      spell.offline = true;
      break;
    case Fault::DuplicateCloses:
      spell.duplicateCloses = true;
      break;
    case Fault::FailureAfterClose:
      spell.failureAfterClose = true;
      break;
    case Fault::ShowFails:
      spell.showFails = true;
      break;
    case Fault::ManualClose:
      spell.manualClose = true;
      break;
    case Fault::ClosesNeverCome:
      // Both flags are needed: Apply looks at manualClose alone to keep the ad up, while
      // closesNeverCome makes the session hold the player back.
      spell.manualClose = spell.closesNeverCome = true;
      break;
    case Fault::LateCloses:
      spell.lateCloses = true;
      spell.lateCloseSeconds = 0.5 + unit(rng) * 7.5;
      break;
    case Fault::LostCloses:
      spell.lostCloses = true;
      break;
    case Fault::Review: {
      const double pick = unit(rng);
      if (pick < 0.4)
        spell.reviewNeverAnswers = true;
      else if (pick < 0.7)
        spell.reviewQuotaExhausted = true;
      else
        spell.noStore = true;
      break;
    }
  }
  static constexpr std::array<const char*, 13> kNames = {"calm",
                                                         "hanging-loads",
                                                         "slow-loads",
                                                         "poor-fill",
                                                         "offline",
                                                         "duplicate-closes",
                                                         "failure-after-close",
                                                         "show-fails",
                                                         "manual-close",
                                                         "closes-never-come",
                                                         "review",
                                                         "late-closes",
                                                         "lost-closes"};
  const std::string name = kNames[static_cast<size_t>(fault)];
  spell.name = spell.name == "calm" ? name : spell.name + "+" + name;
}

}  // namespace

FaultSpell FaultSpell::Draw(std::mt19937_64& rng) {
  FaultSpell spell;
  std::discrete_distribution<int> pick(kWeights.begin(), kWeights.end());
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Add(spell, static_cast<Fault>(pick(rng)), rng);
  // A calm first pick ends the drawing. The second pick can be calm, which changes nothing, or the
  // same fault again, which redraws its amount if it has one.
  if (spell.name != "calm" && unit(rng) < 0.2) Add(spell, static_cast<Fault>(pick(rng)), rng);
  spell.seconds = 60.0 + unit(rng) * 300.0;
  return spell;
}

void FaultSpell::Apply(engine::Engine& engine, GameWorld& world,
                       const sdk::adnetwork::AdNetworkSettings& calmAds,
                       const sdk::review::ReviewSettings& calmReview) const {
  if (world.adNetwork) {
    sdk::adnetwork::AdNetworkSettings& s = world.adNetwork->Settings();
    // showDurationSeconds is written below only for a manual close, so without this copy the -1 of
    // an earlier spell would stay. Fill rate and latency are written every time, from the spell's
    // own defaults when it does not change them.
    s = calmAds;
    s.neverAnswerLoads = hangingLoads;
    s.fillRate = fillRate;
    s.loadLatencySeconds = loadLatencySeconds;
    s.duplicateCloseEvents = duplicateCloses;
    s.failureAfterClose = failureAfterClose;
    s.showFails = showFails;
    if (manualClose) s.showDurationSeconds = -1;
    s.lateCloseSeconds = lateCloses ? lateCloseSeconds : 0;
    s.closeNeverReported = lostCloses;
  }
  // The delay crosses the bridge in whole milliseconds, 2.5 seconds as 2500. The call is made for
  // calm spells too, with 0 and false, to replace what an earlier spell sent.
  if (sdk::java::JavaBridge::IsStarted())
    sdk::java::JavaBridge::Get().CallStaticMethod(
        "com.vandel.vnativeads.OrvoStandIn", "setCloseFaults", duplicateCloses,
        static_cast<int64_t>(lateCloses ? lateCloseSeconds * 1000 : 0), lostCloses);
  if (auto* network = engine.GetService<engine::Network>())
    network->SetReachability(offline ? engine::NetworkReachability::NotReachable
                                     : engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  if (world.review) {
    sdk::review::ReviewSettings& r = world.review->Settings();
    r = calmReview;
    r.neverAnswerRequest = reviewNeverAnswers;
    r.quotaExhausted = reviewQuotaExhausted;
    r.playStoreInstalled = !noStore;
  }
}
