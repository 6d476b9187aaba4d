/*
 * Answers Firebase calls from configured settings: each asynchronous call returns an SdkTask at
 * once and leaves its completion to a job on the delivery. Jobs work on values copied at the time
 * of the call, so later changes to the settings affect only later calls. Remote configuration
 * moves in two steps, from the settings to the fetched values and from there to the activated
 * ones, both held in a mutex-guarded block shared with the fetch job. Events are handled at once
 * on the calling thread, in memory first and then in the file.
 */
#include "sdk/analytics/firebase.h"

#include "engine/platform/atomic_file.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"

namespace sdk::analytics {

std::string_view ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavilableMissing:
      return "UnavilableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired:
      return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  // Reached only by a value that matches no enumerator.
  return "UnavailableOther";
}

// The member initialisers run in declaration order: the delivery reads the settings already moved
// into the member, and Crashlytics takes references to both, so those two must stay declared
// before it. The path callback is evaluated at each report.
Firebase::Firebase(engine::Engine& engine, FirebaseSettings settings, std::filesystem::path dataDir)
    : engine_(engine),
      settings_(std::move(settings)),
      dataDir_(std::move(dataDir)),
      delivery_(engine, settings_.delivery),
      crashlytics_(engine, delivery_, settings_,
                   [this] { return DataPath(Crashlytics::kReportsFile); }) {}

// Stops the delivery while the members its jobs may refer to still exist.
Firebase::~Firebase() {
  delivery_.Shutdown();
}

Firebase* Firebase::Current() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->GetService<Firebase>() : nullptr;
}

// Only the first call builds the app; later calls return the same pointer.
FirebaseApp* Firebase::Create() {
  if (!app_) app_.emplace();
  return &*app_;
}

FirebaseApp* Firebase::DefaultInstance() {
  return app_ ? &*app_ : nullptr;
}

SdkTask<DependencyStatus> Firebase::CheckAndFixDependenciesAsync() {
  ++dependencyChecks_;
  SdkTask<DependencyStatus> task;
  // The returned task then stays incomplete and its continuations never run.
  if (settings_.neverAnswerDependencies) return task;
  const DependencyStatus status = settings_.dependencyStatus;
  delivery_.Schedule(settings_.dependencyLatencySeconds,
                     [task, status] { task.SetResult(status); });
  return task;
}

void Firebase::SetAnalyticsCollectionEnabled(bool enabled) {
  collection_ = enabled;
}

// The explicit directory wins over the engine's Paths service; with neither, the empty path tells
// callers to skip the file.
std::filesystem::path Firebase::DataPath(const char* file) const {
  if (!dataDir_.empty()) return dataDir_ / file;
  if (const auto* paths = engine_.GetService<engine::Paths>())
    return paths->PersistentDataPath() / file;
  return {};
}

std::filesystem::path Firebase::EventsPath() const {
  return DataPath(kEventsFile);
}

void Firebase::LogEvent(const std::string& name) {
  if (!collection_) return;
  events_.push_back(name);
  const std::filesystem::path path = EventsPath();
  if (path.empty()) return;
  const nlohmann::json record = {{"event", name}, {"frame", engine_.GetClock().FrameCount()}};
  if (!engine::AppendToFile(
          path, record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n'))
    engine::Log::Warning("[FirebaseSDK] {}: the event was not written", engine::DisplayPath(path));
}

SdkTask<std::monostate> Firebase::FetchAsync(double cacheExpirationSeconds) {
  ++fetchCalls_;
  // The expiration is only recorded; it does not decide whether a fetch is scheduled.
  lastExpiration_ = cacheExpirationSeconds;
  SdkTask<std::monostate> task;
  {
    std::lock_guard lock(remote_->mutex);
    // A fresh copy is fetched unless the cached one is younger than the expiration; this
    // stand-in's cache never is, once an expiration of zero is asked for.
    remote_->lastFetch = LastFetchStatus::Pending;
  }
  if (settings_.neverAnswerFetch) return task;
  const bool fails = settings_.fetchFails;
  auto values = settings_.remoteValues;
  // A weak pointer lets the job finish after this service is gone: it then skips the store but
  // still completes the task.
  std::weak_ptr<Remote> weak = remote_;
  delivery_.Schedule(settings_.fetchLatencySeconds, [task, fails, values, weak] {
    if (auto remote = weak.lock()) {
      std::lock_guard lock(remote->mutex);
      // The store is updated before the task completes, so a continuation that activates finds the
      // new values. A failed fetch changes only the status and keeps the values fetched earlier.
      remote->lastFetch = fails ? LastFetchStatus::Failure : LastFetchStatus::Success;
      if (!fails) {
        remote->fetched = values;
        remote->fetchedOnce = true;
      }
    }
    if (fails) {
      task.SetException("The remote configuration could not be fetched.");
    } else {
      task.SetResult(std::monostate{});
    }
  });
  return task;
}

LastFetchStatus Firebase::GetLastFetchStatus() const {
  std::lock_guard lock(remote_->mutex);
  return remote_->lastFetch;
}

SdkTask<bool> Firebase::ActivateAsync() {
  ++activations_;
  SdkTask<bool> task;
  bool changed = false;
  {
    std::lock_guard lock(remote_->mutex);
    // Compared before the assignment, which would make both sides equal. After a first fetch of
    // {a: 1} over an empty activated map this is true; activating again without new values gives
    // false. The values switch during the call itself, and only the answer waits for the delivery.
    changed = remote_->fetchedOnce && remote_->activated != remote_->fetched;
    if (remote_->fetchedOnce) remote_->activated = remote_->fetched;
  }
  delivery_.Schedule(0, [task, changed] { task.SetResult(changed); });
  return task;
}

std::map<std::string, std::string> Firebase::ActivatedValues() const {
  std::lock_guard lock(remote_->mutex);
  return remote_->activated;
}

void Firebase::OnShutdown() {
  delivery_.Shutdown();
}

}  // namespace sdk::analytics
