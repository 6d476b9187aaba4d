/*
 * Brings Firebase up in a coroutine and holds analytics events back until it is ready. Start runs
 * Loader, which creates the SDK and asks for a dependency check; the answer reaches
 * OnDependencies, which sets IsInitialized, runs the queue and starts a configuration fetch.
 * LogUMP looks at IsInitialized to choose between sending at once and queueing. If the check
 * fails, the flag stays false and events keep collecting in Messages.
 */
#include "game/services/firebase_manager.h"

#include <utility>

#include "engine/platform/log.h"
#include "game/session/manager.h"

using sdk::analytics::DependencyStatus;
using sdk::analytics::Firebase;

// The base alone is copied: the new component starts uninitialised, with an empty queue and its
// own alive_.
FirebaseManager::FirebaseManager(const FirebaseManager& other)
    : engine::Cloneable<FirebaseManager, MonoSingletonGlobal<FirebaseManager>>(other) {}

void FirebaseManager::Start() {
  StartCoroutine(Loader());
}

engine::Task FirebaseManager::Loader() {
  Firebase* sdk = Firebase::Current();
  if (!sdk) {
    engine::Log::Warning("[FirebaseManager] the Firebase SDK is not available");
    co_return;
  }
  sdk->Create();
  co_await engine::NextFrame{};
  // The answer may come after the component has gone, so a weak pointer to alive_ is tested before
  // this is used.
  sdk->CheckAndFixDependenciesAsync().ContinueWithOnMainThread(
      [alive = std::weak_ptr<char>(alive_), this](const auto& task) {
        if (!alive.expired()) OnDependencies(task.Result());
      });
  // Not tied to the check's answer: IsFirebase can turn true while IsInitialized is still false.
  co_await engine::WaitSeconds{1};
  // Set whatever the dependency check reports.
  if (Manager* manager = Manager::Instance()) manager->IsFirebase = true;
}

void FirebaseManager::OnDependencies(DependencyStatus status) {
  Firebase* sdk = Firebase::Current();
  if (!sdk) return;
  sdk->SetAnalyticsCollectionEnabled(true);
  if (status != DependencyStatus::Available) {
    engine::Log::Error("Could not resolve all Firebase dependencies: {}",
                       sdk::analytics::ToString(status));
    return;
  }
  app = sdk->DefaultInstance();
  IsInitialized = true;
  RunMessages();
  (void)FetchDataAsync();
}

void FirebaseManager::RunMessages() {
  // Actions appended while the queue runs are run too; a sent event leaves the queue, so it
  // can never be sent twice.
  for (auto& Message : Messages) {
    auto action = std::exchange(Message, nullptr);
    if (action) action();
  }
  std::erase_if(Messages, [](const auto& action) { return !action; });
}

void FirebaseManager::Send(const std::string& message) {
  if (Firebase* sdk = Firebase::Current()) sdk->LogEvent(message);
}

void FirebaseManager::LogEvent(const std::string& message) {
  LogUMP(message);
  engine::Log::Success("<color=green>" + message + "</color>");
}

void FirebaseManager::LogUMP(const std::string& message) {
  if (IsInitialized) {
    Send(message);
    return;
  }
  // Copies the text, since the caller's string may be gone by the time the queue runs.
  AddMessage([message] { Send(message); });
}

void FirebaseManager::AddMessage(std::function<void()> action) {
  Messages.push_back(std::move(action));
}

sdk::analytics::SdkTask<std::monostate> FirebaseManager::FetchDataAsync() {
  Firebase* sdk = Firebase::Current();
  if (!sdk) return {};
  auto fetch = sdk->FetchAsync(0);
  // Completion alone does not mean success, hence the status test. The caller gets the fetch task,
  // which does not wait for the activation.
  fetch.ContinueWithOnMainThread([](const sdk::analytics::SdkTask<std::monostate>& task) {
    Firebase* current = Firebase::Current();
    if (!current || !task.IsCompleted()) return;
    // A failed or pending fetch keeps the previous configuration, without a message.
    if (current->GetLastFetchStatus() == sdk::analytics::LastFetchStatus::Success)
      (void)current->ActivateAsync();
  });
  return fetch;
}
