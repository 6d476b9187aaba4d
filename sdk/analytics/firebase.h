// The Firebase stand-in as an engine service: the default app and its dependency check,
// analytics collection and events, the remote configuration (fetch with a cache expiration,
// last fetch status, activate) and crash reporting (Crashlytics). Events go to the JSON-lines
// file "analytics_events.jsonl" in the data dir, non-fatal reports to "crashlytics.jsonl". Calls
// are made on the main thread; the asynchronous ones complete on SDK worker threads (threaded
// delivery) or through the main-thread queue (deterministic), and their continuations run on the
// main thread.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/engine.h"
#include "sdk/analytics/crashlytics.h"
#include "sdk/analytics/sdk_task.h"
#include "sdk/common/sdk_delivery.h"

namespace sdk::analytics {

// Spelled as the Firebase SDK spells them, its "UnavilableMissing" included.
enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavilableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};
[[nodiscard]] std::string_view ToString(DependencyStatus status);

enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };

struct FirebaseApp {
  std::string Name = "[DEFAULT]";
};

struct FirebaseSettings {
  Delivery delivery = Delivery::Deterministic;
  DependencyStatus dependencyStatus = DependencyStatus::Available;
  double dependencyLatencySeconds = 0.3;
  bool neverAnswerDependencies = false;
  double fetchLatencySeconds = 0.5;
  bool fetchFails = false;
  bool neverAnswerFetch = false;
  // What the server holds for the remote configuration.
  std::map<std::string, std::string> remoteValues;
  // Crash reporting: how long storing a non-fatal report takes, and why the SDK refuses it
  // (empty: it does not).
  double crashReportLatencySeconds = 0.1;
  std::string crashReportError;
};

class Firebase final : public engine::EngineService {
 public:
  static constexpr const char* kEventsFile = "analytics_events.jsonl";

  // `dataDir` empty: the engine's Paths service at the time of each write (none: memory only).
  explicit Firebase(engine::Engine& engine, FirebaseSettings settings = {},
                    std::filesystem::path dataDir = {});
  ~Firebase() override;

  [[nodiscard]] static Firebase* Current();
  [[nodiscard]] FirebaseSettings& Settings() { return settings_; }

  // The app.
  FirebaseApp* Create();
  // The default app once created; nullptr before.
  [[nodiscard]] FirebaseApp* DefaultInstance();
  [[nodiscard]] SdkTask<DependencyStatus> CheckAndFixDependenciesAsync();

  // Analytics: events are dropped while collection is off (it is on by default).
  void SetAnalyticsCollectionEnabled(bool enabled);
  void LogEvent(const std::string& name);

  // Remote configuration.
  [[nodiscard]] SdkTask<std::monostate> FetchAsync(double cacheExpirationSeconds);
  [[nodiscard]] LastFetchStatus GetLastFetchStatus() const;
  [[nodiscard]] SdkTask<bool> ActivateAsync();
  [[nodiscard]] std::map<std::string, std::string> ActivatedValues() const;

  // Crash reporting; lives as long as this service.
  [[nodiscard]] Crashlytics& GetCrashlytics() { return crashlytics_; }

  // What the stand-in was asked, for tests.
  [[nodiscard]] const std::vector<std::string>& LoggedEvents() const { return events_; }
  [[nodiscard]] bool AnalyticsCollectionEnabled() const { return collection_; }
  [[nodiscard]] int DependencyChecks() const { return dependencyChecks_; }
  [[nodiscard]] int FetchCalls() const { return fetchCalls_; }
  [[nodiscard]] double LastCacheExpiration() const { return lastExpiration_; }
  [[nodiscard]] int Activations() const { return activations_; }
  [[nodiscard]] std::filesystem::path EventsPath() const;

  void OnShutdown() override;

 private:
  [[nodiscard]] std::filesystem::path DataPath(const char* file) const;

  engine::Engine& engine_;
  FirebaseSettings settings_;
  std::filesystem::path dataDir_;
  SdkDelivery delivery_;
  Crashlytics crashlytics_;
  std::optional<FirebaseApp> app_;
  bool collection_ = true;
  std::vector<std::string> events_;
  int dependencyChecks_ = 0, fetchCalls_ = 0, activations_ = 0;
  double lastExpiration_ = -1;

  // Written by the fetch on the SDK's thread.
  struct Remote {
    std::mutex mutex;
    LastFetchStatus lastFetch = LastFetchStatus::Pending;  // no fetch has ended yet
    bool fetchedOnce = false;
    std::map<std::string, std::string> fetched;
    std::map<std::string, std::string> activated;
  };
  std::shared_ptr<Remote> remote_ = std::make_shared<Remote>();
};

}  // namespace sdk::analytics
