// The attribution SDK stand-in (AppsFlyer) as an engine service: init with the developer key,
// app id and conversion listener, start, ad revenue, in-app events, conversion-data JSON
// parsing and the SDK's own tagged log. Every record goes to the JSON-lines file
// "appsflyer_records.jsonl" in the data dir; the developer key is checked but never written
// or logged. Main thread only; the conversion callbacks reach the listener on the main thread
// (their work runs on an SDK worker thread in threaded delivery).
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "sdk/attribution/apps_flyer_types.h"
#include "sdk/common/sdk_delivery.h"

namespace sdk::attribution {

struct AppsFlyerSettings {
  Delivery delivery = Delivery::Deterministic;
  double conversionLatencySeconds = 0.5;
  bool neverAnswerConversion = false;
  // What the conversion callback delivers after start; a non-empty error fails it instead.
  std::string conversionData = R"({"af_status":"Organic","is_first_launch":true})";
  std::string conversionError;
};

class AppsFlyer final : public engine::EngineService {
 public:
  static constexpr const char* kRecordsFile = "appsflyer_records.jsonl";

  // `dataDir` empty: the engine's Paths service at the time of each write (none: memory only).
  explicit AppsFlyer(engine::Engine& engine, AppsFlyerSettings settings = {},
                     std::filesystem::path dataDir = {});
  ~AppsFlyer() override;

  [[nodiscard]] static AppsFlyer* Current();
  [[nodiscard]] AppsFlyerSettings& Settings() { return settings_; }

  // The listener stays until replaced or cleared (its owner clears it before it goes).
  void initSDK(const std::string& devKey, const std::string& appId,
               IAppsFlyerConversionData* listener);
  void ClearListener(const IAppsFlyerConversionData* listener);
  void startSDK();
  void logAdRevenue(const AFAdRevenueData& data, const Parameters& additionalParameters);
  void sendEvent(const std::string& eventName, const Parameters& eventValues);
  // The conversion data as a string-keyed map; none when the text is not a JSON object.
  // Throws nlohmann::json::parse_error on text that is not JSON.
  [[nodiscard]] static std::optional<std::map<std::string, nlohmann::json>>
  CallbackStringToDictionary(const std::string& text);
  // The SDK's own log: "<tag>: <text>".
  void AFLog(const std::string& tag, const std::string& text);

  [[nodiscard]] const std::vector<nlohmann::json>& Records() const { return records_; }
  [[nodiscard]] const std::vector<std::string>& LogLines() const { return logLines_; }
  [[nodiscard]] bool IsStarted() const { return started_; }
  [[nodiscard]] const std::string& AppId() const { return appId_; }
  [[nodiscard]] std::filesystem::path RecordsPath() const;

  void OnShutdown() override;

 private:
  void Record(nlohmann::json record);
  void DeliverConversion();

  engine::Engine& engine_;
  AppsFlyerSettings settings_;
  std::filesystem::path dataDir_;
  SdkDelivery delivery_;
  IAppsFlyerConversionData* listener_ = nullptr;
  bool initialised_ = false;
  bool started_ = false;
  std::string appId_;
  std::vector<nlohmann::json> records_;
  std::vector<std::string> logLines_;
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace sdk::attribution
