/*
 * Records attribution calls as JSON objects, kept in memory and appended to a file, and simulates
 * the conversion callback. A valid initSDK has to come before startSDK, which schedules the
 * delivery of the conversion data or error. The listener is looked up only at the moment of
 * delivery, so one replaced or cleared in the meantime is respected. The init, start, revenue and
 * event calls all end in Record, which adds the frame number and does the writing.
 */
#include "sdk/attribution/apps_flyer.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/platform/atomic_file.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"

namespace sdk::attribution {

// These strings end up in the revenue records, so their spelling is part of the file's format; the
// last two are camel case, unlike the rest.
std::string_view ToString(MediationNetwork network) {
  switch (network) {
    case MediationNetwork::GoogleAdMob:
      return "googleadmob";
    case MediationNetwork::IronSource:
      return "ironsource";
    case MediationNetwork::ApplovinMax:
      return "applovinmax";
    case MediationNetwork::Fyber:
      return "fyber";
    case MediationNetwork::Appodeal:
      return "appodeal";
    case MediationNetwork::Admost:
      return "admost";
    case MediationNetwork::Topon:
      return "topon";
    case MediationNetwork::Tradplus:
      return "tradplus";
    case MediationNetwork::Yandex:
      return "yandex";
    case MediationNetwork::Chartboost:
      return "chartboost";
    case MediationNetwork::Unity:
      return "unity";
    case MediationNetwork::ToponPte:
      return "toponpte";
    case MediationNetwork::Custom:
      return "customMediation";
    case MediationNetwork::DirectMonetization:
      return "directMonetizationNetwork";
  }
  return "customMediation";
}

namespace {

// The character is taken as unsigned because isalnum is undefined for negative values other than
// EOF, which a plain char above 127 can become.
bool IsValidDevKey(const std::string& key) {
  if (key.size() != 22) return false;
  return std::ranges::all_of(key, [](unsigned char c) { return std::isalnum(c) != 0; });
}

nlohmann::json ToJson(const Parameters& parameters) {
  // An array of pairs keeps the order the caller gave.
  nlohmann::json out = nlohmann::json::array();
  // Each pair becomes a two-element array, so key "k" with text "v" gives ["k","v"]; no parameters
  // give an empty array.
  for (const auto& [key, value] : parameters) out.push_back({key, value});
  return out;
}

}  // namespace

AppsFlyer::AppsFlyer(engine::Engine& engine, AppsFlyerSettings settings,
                     std::filesystem::path dataDir)
    : engine_(engine),
      settings_(std::move(settings)),
      dataDir_(std::move(dataDir)),
      delivery_(engine, settings_.delivery) {}

// Stops the delivery before the members go, since the conversion job holds a pointer to this
// object.
AppsFlyer::~AppsFlyer() {
  delivery_.Shutdown();
}

AppsFlyer* AppsFlyer::Current() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->GetService<AppsFlyer>() : nullptr;
}

// Looked up again for each record, so a Paths service registered later is picked up by the next
// write.
std::filesystem::path AppsFlyer::RecordsPath() const {
  if (!dataDir_.empty()) return dataDir_ / kRecordsFile;
  if (const auto* paths = engine_.GetService<engine::Paths>())
    return paths->PersistentDataPath() / kRecordsFile;
  return {};
}

void AppsFlyer::initSDK(const std::string& devKey, const std::string& appId,
                        IAppsFlyerConversionData* listener) {
  // The key belongs to the app owner's account: checked, never written anywhere.
  if (!IsValidDevKey(devKey)) {
    engine::Log::Error("[AppsFlyerSDK] initSDK: the developer key is not 22 letters and digits");
    // Returns before any member changes, so a rejected key leaves an earlier successful init in
    // force.
    return;
  }
  initialised_ = true;
  appId_ = appId;
  listener_ = listener;
  Record({{"type", "init"}, {"appId", appId}});
}

void AppsFlyer::ClearListener(const IAppsFlyerConversionData* listener) {
  // The comparison keeps an old owner from removing a listener that someone else has registered
  // since.
  if (listener_ == listener) listener_ = nullptr;
}

void AppsFlyer::startSDK() {
  if (!initialised_) {
    engine::Log::Error("[AppsFlyerSDK] startSDK called before a successful initSDK");
    return;
  }
  started_ = true;
  Record({{"type", "start"}, {"appId", appId_}});
  // Each accepted start schedules its own delivery.
  DeliverConversion();
}

void AppsFlyer::DeliverConversion() {
  if (settings_.neverAnswerConversion) return;
  // Data, error, delivery mode and dispatcher are all read here on the main thread, so the job
  // itself needs no member of this object when it runs on a worker.
  const std::string data = settings_.conversionData;
  const std::string error = settings_.conversionError;
  const bool threaded = delivery_.OnWorkers();
  engine::MainThreadDispatcher* dispatcher = &engine_.Dispatcher();
  std::weak_ptr<char> alive = alive_;
  delivery_.Schedule(settings_.conversionLatencySeconds, [=, this] {
    // The SDK does its work on its own thread and calls the listener on the main thread.
    auto onMain = [=, this] {
      // The order matters: listener_ is read through this, which is valid only while alive_ still
      // exists. Both checks run at delivery time on the main thread, where the listener is also
      // set and cleared.
      if (alive.expired() || !listener_) return;
      if (error.empty()) {
        listener_->onConversionDataSuccess(data);
      } else {
        listener_->onConversionDataFail(error);
      }
    };
    // On a worker the call has to be posted to the main thread; otherwise the job already runs
    // there and calls the listener directly.
    if (threaded) {
      dispatcher->Post(onMain);
    } else {
      onMain();
    }
  });
}

void AppsFlyer::logAdRevenue(const AFAdRevenueData& data, const Parameters& additionalParameters) {
  Record({{"type", "adRevenue"},
          {"monetizationNetwork", data.monetizationNetwork},
          {"mediationNetwork", std::string(ToString(data.mediationNetwork))},
          {"currency", data.currencyIso4217Code},
          {"revenue", data.eventRevenue},
          {"parameters", ToJson(additionalParameters)}});
}

void AppsFlyer::sendEvent(const std::string& eventName, const Parameters& eventValues) {
  Record({{"type", "event"}, {"name", eventName}, {"values", ToJson(eventValues)}});
}

// Only the top level is split: {"a":1,"b":{"c":2}} gives two entries, with b still a JSON object,
// while [1,2] parses but gives no map.
std::optional<std::map<std::string, nlohmann::json>> AppsFlyer::CallbackStringToDictionary(
    const std::string& text) {
  const nlohmann::json parsed = nlohmann::json::parse(text);
  if (!parsed.is_object()) return std::nullopt;
  std::map<std::string, nlohmann::json> out;
  for (const auto& [key, value] : parsed.items()) out.emplace(key, value);
  return out;
}

void AppsFlyer::AFLog(const std::string& tag, const std::string& text) {
  logLines_.push_back(tag + ": " + text);
  engine::Log::Info("[AppsFlyerSDK] {}: {}", tag, text);
}

void AppsFlyer::Record(nlohmann::json record) {
  record["frame"] = engine_.GetClock().FrameCount();
  // Stored in memory before any file work, so a missing path or a failed write loses only the line
  // on disk.
  records_.push_back(record);
  const std::filesystem::path path = RecordsPath();
  if (path.empty()) return;
  // Without indentation a record takes exactly one line, as line breaks inside strings are
  // escaped. The replace handler swaps invalid UTF-8 for a substitute character, where the default
  // would throw.
  if (!engine::AppendToFile(
          path, record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n'))
    engine::Log::Warning("[AppsFlyerSDK] {}: the record was not written",
                         engine::DisplayPath(path));
}

// Ends the delivery when the engine shuts its services down, ahead of the destructor, which makes
// the same call again.
void AppsFlyer::OnShutdown() {
  delivery_.Shutdown();
}

}  // namespace sdk::attribution
