/*
 * Connects the game to the attribution SDK in two directions. Outward, SendAdRevenue scales an
 * amount, reports it as ad revenue and then offers the same value to AdRevenueFilter for a second
 * event. Inward, the SDK's conversion callback yields the install type, which SetOrganic stores in
 * the preferences and passes to subscribers. That answer and its subscribers are static, so they
 * outlive a single component, while the SDK holds the component itself as listener from Start
 * until OnDestroy. Awake has to configure the filter before revenue is sent, or the filter's
 * earlier settings decide.
 */
#include "adkit/appsflyer/game_apps_flyer.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/core/engine.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "sdk/attribution/apps_flyer.h"
#include "sdk/java/java_bridge.h"

namespace TVKit::Ads {
namespace {

using sdk::attribution::AppsFlyer;

struct OrganicState {
  // No value means the install type is not known yet, which subscribers must be able to tell from
  // non-organic.
  std::optional<bool> isOrganic;
  // Kept apart from isOrganic so that an absent preference is looked up once and not on each
  // query.
  bool organicLoaded = false;
  std::vector<std::pair<uint64_t, GameAppsFlyer::OrganicHandler>> onOrganicResolved;
  // Starts at 1 because AddOnOrganicResolved answers 0 for an empty handler.
  uint64_t nextId = 1;
};

// The class's static store of the answer and its subscribers; it goes with the engine that
// used it, so the next engine in this process reads the answer from its own preferences.
OrganicState& Organic() {
  static OrganicState state;
  if (engine::Engine* e = engine::Engine::Current())
    e->AddTeardownListener(&state, [] { state = OrganicState{}; });
  return state;
}

engine::Preferences* Prefs() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->GetService<engine::Preferences>() : nullptr;
}

std::string Region() {
  engine::Engine* e = engine::Engine::Current();
  const engine::Device* device = e ? e->GetService<engine::Device>() : nullptr;
  return device ? device->Region() : std::string();
}

bool IsBlank(const std::string& text) {
  // True for empty text as well, since all_of holds on an empty range; GetAppId relies on this to
  // fall through to the next id.
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

std::string Trim(const std::string& text) {
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  auto begin = std::find_if(text.begin(), text.end(), notSpace);
  auto end = std::find_if(text.rbegin(), text.rend(), notSpace).base();
  return begin < end ? std::string(begin, end) : std::string();
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// A subscriber's failure is reported and does not stop the caller or the others.
void CallGuarded(const GameAppsFlyer::OrganicHandler& handler, bool organic) {
  try {
    handler(organic);
  } catch (const std::exception& e) {
    engine::Log::Error("[AppsFlyer] OnOrganicResolved subscriber failed: {}", e.what());
  } catch (...) {
    engine::Log::Error("[AppsFlyer] OnOrganicResolved subscriber failed: unknown exception");
  }
}

// Takes an amount that is already scaled; both SendAdRevenue overloads divide before calling. They
// differ only in the extra parameters.
void LogRevenue(double value, const std::string& currency,
                const sdk::attribution::Parameters& parameters) {
  AppsFlyer* sdk = AppsFlyer::Current();
  if (!sdk) {
    engine::Log::Warning("[AppsFlyer] the attribution SDK is not available");
    return;
  }
  sdk::attribution::AFAdRevenueData data;
  data.monetizationNetwork = "admob";
  data.mediationNetwork = sdk::attribution::MediationNetwork::GoogleAdMob;
  data.currencyIso4217Code = currency;
  data.eventRevenue = value;
  sdk->logAdRevenue(data, parameters);
}

}  // namespace

// Copies this component's fields into the filter's static store, replacing what an earlier
// component set there. Changing the fields afterwards has no effect on the filter.
void GameAppsFlyer::Awake() {
  AdRevenueFilter::SetEnabled(enableRevenueThreshold);
  AdRevenueFilter::Configure(defaultRevenueThreshold, tier1RevenueThreshold, tier1Countries);
}

void GameAppsFlyer::Start() {
  AppsFlyer* sdk = AppsFlyer::Current();
  if (!sdk) {
    engine::Log::Warning("[AppsFlyer] the attribution SDK is not available");
    return;
  }
  // The key and the app id are read here, so settings must be on the component before Start runs.
  // Passing this registers the component for the conversion callbacks, and initialisation comes
  // before startSDK so that the SDK starts with its key and listener in place.
  sdk->initSDK(devKey, GetAppId(false), this);
  sdk->startSDK();
}

// Withdraws the listener given in Start, so the SDK does not keep a pointer to a destroyed
// component.
void GameAppsFlyer::OnDestroy() {
  if (AppsFlyer* sdk = AppsFlyer::Current()) sdk->ClearListener(this);
}

// Tries the platform's own id, then the shared appID, then on Android the package name. With
// appIdAndroid blank and appID " 123 " the answer is "123". For iOS there is no last resort, so
// two blank ids give an empty string.
std::string GameAppsFlyer::GetAppId(bool ios) const {
  std::string id = ios ? appIdIOS : appIdAndroid;
  if (IsBlank(id)) id = appID;
  if (IsBlank(id) && !ios) id = sdk::java::JavaBridge::Get().PackageName();
  return Trim(id);
}

std::optional<bool> GameAppsFlyer::IsOrganic() {
  EnsureOrganicLoaded();
  return Organic().isOrganic;
}

// Subscribes and, when the answer is already known, calls the handler before returning, so during
// that first call the caller does not have the id yet. The handler stays subscribed afterwards and
// hears later changes.
uint64_t GameAppsFlyer::AddOnOrganicResolved(OrganicHandler handler) {
  if (!handler) return 0;
  OrganicState& s = Organic();
  const uint64_t id = s.nextId++;
  s.onOrganicResolved.emplace_back(id, handler);
  if (auto known = IsOrganic()) CallGuarded(handler, *known);
  return id;
}

void GameAppsFlyer::RemoveOnOrganicResolved(uint64_t id) {
  std::erase_if(Organic().onOrganicResolved, [id](const auto& e) { return e.first == id; });
}

void GameAppsFlyer::EnsureOrganicLoaded() {
  OrganicState& s = Organic();
  if (s.organicLoaded) return;
  engine::Preferences* prefs = Prefs();
  if (!prefs) return;  // read once preferences exist
  // Set only once preferences were reachable, so a call made too early leaves the answer unknown
  // and the next call tries again.
  s.organicLoaded = true;
  // An absent key leaves the answer unknown; a stored value other than 1 reads as non-organic.
  if (prefs->HasKey(OrganicPrefKey)) s.isOrganic = prefs->GetInt(OrganicPrefKey) == 1;
}

void GameAppsFlyer::SetOrganic(bool organic) {
  // The stored answer must be loaded before the comparison: when a launch reports the same install
  // type as the last one, nothing is written and no subscriber is called.
  EnsureOrganicLoaded();
  OrganicState& s = Organic();
  if (s.isOrganic && *s.isOrganic == organic) return;
  // Stored before subscribers run, so one that calls IsOrganic sees the new answer.
  s.isOrganic = organic;
  if (engine::Preferences* prefs = Prefs()) {
    prefs->SetInt(OrganicPrefKey, organic ? 1 : 0);
    prefs->Save();
  }
  engine::Log::Info("[AppsFlyer] Install type: {}", organic ? "Organic" : "Non-organic");
  // A snapshot, so a subscriber may add or remove subscribers.
  const auto subscribers = s.onOrganicResolved;
  // A handler removed during this loop is still called from the copy. One added during it is not
  // in the copy, but AddOnOrganicResolved calls it at once because the answer is already set.
  for (const auto& [id, handler] : subscribers) CallGuarded(handler, organic);
}

// Extracts the install type from the SDK's reply. A missing or null status, or a text matching
// neither known value, leaves the stored answer as it was; an exception on the way becomes a
// warning and does not reach the SDK.
void GameAppsFlyer::onConversionDataSuccess(const std::string& conversionData) {
  if (AppsFlyer* sdk = AppsFlyer::Current()) sdk->AFLog("didReceiveConversionData", conversionData);
  try {
    const auto map = AppsFlyer::CallbackStringToDictionary(conversionData);
    if (!map) return;
    auto it = map->find("af_status");
    if (it == map->end() || it->second.is_null()) return;
    // A status that is not a string is turned into its JSON text, because get<std::string> would
    // throw on it; the number 1 becomes "1" and matches neither case below.
    const std::string status =
        it->second.is_string() ? it->second.get<std::string>() : it->second.dump();
    if (EqualsIgnoreCase(status, "Organic")) {
      SetOrganic(true);
    } else if (EqualsIgnoreCase(status, "Non-organic")) {
      SetOrganic(false);
    }
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("[AppsFlyer] Không đọc được af_status: ") + e.what());
  }
}

void GameAppsFlyer::onConversionDataFail(const std::string& error) {
  if (AppsFlyer* sdk = AppsFlyer::Current()) sdk->AFLog("didReceiveConversionDataWithError", error);
}

void GameAppsFlyer::onAppOpenAttribution(const std::string& attributionData) {
  if (AppsFlyer* sdk = AppsFlyer::Current()) sdk->AFLog("onAppOpenAttribution", attributionData);
}

void GameAppsFlyer::onAppOpenAttributionFailure(const std::string& error) {
  if (AppsFlyer* sdk = AppsFlyer::Current()) sdk->AFLog("onAppOpenAttributionFailure", error);
}

void GameAppsFlyer::SendAdRevenue(double revenue, const std::string& currency) {
  const std::string country = Region();
  // Scaled once here; the revenue report, the log line and the filter all use this value, so the
  // thresholds compare against whole currency units and not the raw amount.
  const double value = revenue / microvalue;
  LogRevenue(value, currency, {{"country", country}, {"placement", "place"}});
  engine::Log::Info("[AppsFlyer] Logged Ad Revenue: {} {}", AdRevenueFilter::FormatInvariant(value),
                    currency);
  LogAdImpressionEvent(value, currency);
}

// Follows the same path as the shorter overload, with the ad unit and type added to the revenue
// report. The second event does not carry them.
void GameAppsFlyer::SendAdRevenue(const std::string& ad_unit, const std::string& ad_type,
                                  double revenue, const std::string& currency) {
  const std::string country = Region();
  const double value = revenue / microvalue;
  LogRevenue(
      value, currency,
      {{"country", country}, {"ad_unit", ad_unit}, {"ad_type", ad_type}, {"placement", "place"}});
  engine::Log::Info("[AppsFlyer] Logged Ad Revenue: {} {}, type: {}, unit: {}",
                    AdRevenueFilter::FormatInvariant(value), currency, ad_type, ad_unit);
  LogAdImpressionEvent(value, currency);
}

void GameAppsFlyer::LogAdImpressionEvent(double value, const std::string& currency) {
  // Enabled is tested first, so a disabled filter stops the second event altogether and ShouldLog
  // writes no skip message.
  if (!AdRevenueFilter::Enabled() || !AdRevenueFilter::ShouldLog(value, currency)) return;
  const std::string revenue = AdRevenueFilter::FormatInvariant(value);
  if (AppsFlyer* sdk = AppsFlyer::Current())
    sdk->sendEvent(AdRevenueFilter::EventName(),
                   {{"af_revenue", revenue}, {"af_currency", AdRevenueFilter::Currency}});
  engine::Log::Info("[AppsFlyer] Logged {}: {} {}", AdRevenueFilter::EventName(), revenue,
                    AdRevenueFilter::Currency);
}

}  // namespace TVKit::Ads
