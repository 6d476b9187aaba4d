// The main-thread dispatcher. Post is thread-safe and may be called from any thread (SDK
// worker threads do); actions run on the main thread when the engine drains the queue, once
// per frame. An action posted while the queue drains runs in the next frame, so a posted
// action always runs in a later frame than the one that is draining.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadDispatcher {
 public:
  using Action = std::function<void()>;

  void Post(Action action);
  // Deterministic delivery: runs in the drain of frame `frame` (or the first drain after it).
  void PostAtFrame(int64_t frame, Action action);

  // Main thread: runs every action due at `frame`, in posting order.
  void Drain(int64_t frame);
  [[nodiscard]] size_t Pending() const;

 private:
  struct Entry {
    int64_t frame;
    uint64_t order;
    Action action;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> queue_;
  uint64_t nextOrder_ = 0;
};

}  // namespace engine
