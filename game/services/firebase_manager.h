// The game's single entry to Firebase: starts the app, turns analytics collection on, fetches
// and activates the remote configuration, and logs named analytics events, queueing those
// logged before Firebase is ready and sending them in order once it is. Global singleton
// (survives scene changes); main thread only (SDK continuations run on the main thread).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/pattern/mono_singleton_global.h"
#include "sdk/analytics/firebase.h"

class FirebaseManager
    : public engine::Cloneable<FirebaseManager, MonoSingletonGlobal<FirebaseManager>> {
 public:
  FirebaseManager() = default;
  FirebaseManager(const FirebaseManager& other);

  bool IsInitialized = false;
  sdk::analytics::FirebaseApp* app = nullptr;
  // Queued event logs, in order of arrival.
  std::vector<std::function<void()>> Messages;

  // An analytics event without parameters, also written to the game log.
  void LogEvent(const std::string& message);
  // The same without the game-log line (the consent funnel's events).
  void LogUMP(const std::string& message);
  void AddMessage(std::function<void()> action);
  // A fresh fetch (cache expiration zero), activated when it succeeded.
  static sdk::analytics::SdkTask<std::monostate> FetchDataAsync();

 protected:
  void Start() override;

 private:
  engine::Task Loader();
  void OnDependencies(sdk::analytics::DependencyStatus status);
  void RunMessages();
  static void Send(const std::string& message);

  // Tells continuations whether this component still lives; a copy gets its own.
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};
