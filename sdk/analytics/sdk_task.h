// The result of an asynchronous Firebase call: completed by the SDK on whatever thread it
// works on, read by the game through continuations that the task extension runs on the main
// thread (through the engine's dispatcher, in a later frame). Copies share one state.
// Completion is thread-safe; ContinueWithOnMainThread is called on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace sdk::analytics {

template <typename T>
class SdkTask {
 public:
  using Continuation = std::function<void(const SdkTask<T>&)>;

  SdkTask() : state_(std::make_shared<State>()) {}

  [[nodiscard]] bool IsCompleted() const {
    std::lock_guard lock(state_->mutex);
    return state_->completed;
  }
  [[nodiscard]] bool IsFaulted() const {
    std::lock_guard lock(state_->mutex);
    return state_->completed && state_->error.has_value();
  }
  // The result of a task that completed without fault; T{} otherwise.
  [[nodiscard]] T Result() const {
    std::lock_guard lock(state_->mutex);
    return state_->result.value_or(T{});
  }
  [[nodiscard]] std::string Error() const {
    std::lock_guard lock(state_->mutex);
    return state_->error.value_or("");
  }

  // Runs `continuation` on the main thread once the task completed (in a later frame, also
  // when it is complete already). Dropped when no engine runs.
  void ContinueWithOnMainThread(Continuation continuation) const {
    engine::Engine* e = engine::Engine::Current();
    if (!e || !continuation) return;
    Pending pending{&e->Dispatcher(), std::move(continuation)};
    {
      std::lock_guard lock(state_->mutex);
      if (!state_->completed) {
        state_->continuations.push_back(std::move(pending));
        return;
      }
    }
    Post(std::move(pending));
  }

  // The SDK's side; the first completion wins.
  void SetResult(T value) const { Complete(std::move(value), std::nullopt); }
  void SetException(std::string error) const { Complete(std::nullopt, std::move(error)); }

 private:
  struct Pending {
    engine::MainThreadDispatcher* dispatcher;
    Continuation continuation;
  };
  struct State {
    std::mutex mutex;
    bool completed = false;
    std::optional<T> result;
    std::optional<std::string> error;
    std::vector<Pending> continuations;
  };

  void Complete(std::optional<T> value, std::optional<std::string> error) const {
    std::vector<Pending> ready;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->completed) return;
      state_->completed = true;
      state_->result = std::move(value);
      state_->error = std::move(error);
      ready.swap(state_->continuations);
    }
    for (auto& p : ready) Post(std::move(p));
  }
  void Post(Pending pending) const {
    pending.dispatcher->Post(
        [task = *this, continuation = std::move(pending.continuation)] { continuation(task); });
  }

  std::shared_ptr<State> state_;
};

}  // namespace sdk::analytics
