// The result of an asynchronous review call. The SDK completes it on whatever thread it works
// on; the outcome becomes visible on the main thread only, in a later frame, through the
// engine's dispatcher: IsDone, Error and GetResult change there and nowhere else, and the
// completion handlers run there. Copies share one state. Complete and Fail are thread-safe;
// everything else is main thread only.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/time/dispatcher.h"
#include "sdk/review/review_types.h"

namespace sdk::review {

template <typename T>
class ReviewOperation {
 public:
  using Handler = std::function<void(const ReviewOperation&)>;

  // Without a dispatcher (no engine runs) the operation never completes.
  explicit ReviewOperation(engine::MainThreadDispatcher* dispatcher)
      : state_(std::make_shared<State>(dispatcher)) {}

  [[nodiscard]] bool IsDone() const { return state_->done; }
  [[nodiscard]] bool IsSuccessful() const {
    return state_->done && state_->error == ReviewErrorCode::NoError;
  }
  // NoError until done.
  [[nodiscard]] ReviewErrorCode Error() const { return state_->error; }
  // The result of a successful operation; T{} otherwise.
  [[nodiscard]] T GetResult() const { return IsSuccessful() ? state_->result : T{}; }

  // Runs `handler` on the main thread once done (in a later frame when done already). The
  // handler receives the operation; it must not hold a copy of it (that would keep an
  // operation that never ends alive forever).
  void OnCompleted(Handler handler) const {
    if (!handler) return;
    if (!state_->done) {
      state_->handlers.push_back(std::move(handler));
      return;
    }
    state_->dispatcher->Post([op = *this, h = std::move(handler)] { h(op); });
  }

  // The SDK's side, any thread; the first completion wins.
  void Complete(T result) const { Finish(std::move(result), ReviewErrorCode::NoError); }
  void Fail(ReviewErrorCode error) const { Finish(T{}, error); }

 private:
  struct State {
    explicit State(engine::MainThreadDispatcher* d) : dispatcher(d) {}
    engine::MainThreadDispatcher* const dispatcher;
    std::atomic<bool> claimed{false};
    // Main thread only.
    bool done = false;
    ReviewErrorCode error = ReviewErrorCode::NoError;
    T result{};
    std::vector<Handler> handlers;
  };

  void Finish(T result, ReviewErrorCode error) const {
    if (!state_->dispatcher || state_->claimed.exchange(true)) return;
    state_->dispatcher->Post([op = *this, result = std::move(result), error]() mutable {
      State& s = *op.state_;
      s.done = true;
      s.error = error;
      s.result = std::move(result);
      std::vector<Handler> handlers;
      handlers.swap(s.handlers);
      for (auto& h : handlers) h(op);
    });
  }

  std::shared_ptr<State> state_;
};

}  // namespace sdk::review
