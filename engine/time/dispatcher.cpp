/*
 * Queues actions under a mutex, each with a frame and a running number, and runs the due ones
 * sorted by frame, then by posting order.
 */
#include "engine/time/dispatcher.h"

#include <algorithm>

namespace engine {

void MainThreadDispatcher::Post(Action action) {
  // Frame 0 is already due at any drain from frame 0 on, and sorts ahead of later frames.
  PostAtFrame(0, std::move(action));
}

void MainThreadDispatcher::PostAtFrame(int64_t frame, Action action) {
  std::lock_guard lock(mutex_);
  queue_.push_back({frame, nextOrder_++, std::move(action)});
}

void MainThreadDispatcher::Drain(int64_t frame) {
  std::vector<Entry> due;
  {
    std::lock_guard lock(mutex_);
    auto split = std::stable_partition(queue_.begin(), queue_.end(),
                                       [frame](const Entry& e) { return e.frame <= frame; });
    due.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(split));
    queue_.erase(queue_.begin(), split);
  }
  std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
    return a.frame != b.frame ? a.frame < b.frame : a.order < b.order;
  });
  // Runs without the lock, so an action can itself post without deadlocking; its entry lands in
  // queue_, not in `due`.
  for (auto& entry : due) entry.action();
}

size_t MainThreadDispatcher::Pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace engine
