/*
 * Runs delayed tasks one at a time on a single thread and formats floats as text. Posting adds an
 * entry to a queue in the shared State and wakes the thread, which picks the earliest entry, runs
 * it with the mutex released and then signals idle waiters. Tasks still queued when the worker is
 * destroyed are dropped.
 */
#include "sdk/java/inproc/standin_worker.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "sdk/java/inproc/inproc_object.h"

namespace sdk::java::inproc {

std::string JavaFloatText(float value) {
  std::array<char, 32> buffer{};
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  std::string text(buffer.data(), ec == std::errc() ? end : buffer.data());
  // Whole numbers get a fraction, so 3 becomes "3.0"; "1e+20" stays as it is, and the 'n' keeps
  // "inf" and "nan" unchanged.
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return text;
}

// The thread holds its own reference to the state, so Run can finish after a detach.
StandInWorker::StandInWorker()
    : state_(std::make_shared<State>()), thread_([s = state_] { Run(s); }) {}

StandInWorker::~StandInWorker() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stop = true;
  }
  state_->wake.notify_all();
  // The last owner may be a task on the worker itself; it cannot wait for its own thread.
  if (OnWorkerThread()) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

void StandInWorker::Post(std::chrono::milliseconds delay, std::function<void()> task) {
  Add(delay, std::move(task), true);
}

void StandInWorker::PostBackground(std::chrono::milliseconds delay, std::function<void()> task) {
  Add(delay, std::move(task), false);
}

void StandInWorker::Add(std::chrono::milliseconds delay, std::function<void()> task, bool awaited) {
  {
    std::lock_guard lock(state_->mutex);
    state_->queue.push_back(
        {std::chrono::steady_clock::now() + delay, state_->nextOrder++, std::move(task), awaited});
  }
  // The new task may be due before the one the thread is sleeping for, so it must choose again.
  state_->wake.notify_all();
}

bool StandInWorker::AwaitIdle() {
  std::unique_lock lock(state_->mutex);
  // Awaited tasks posted during the wait count too. An awaited task must not call this: it counts
  // as running itself, so the wait would time out.
  return state_->idle.wait_for(lock, std::chrono::seconds(10), [this] {
    return state_->running == 0 && std::none_of(state_->queue.begin(), state_->queue.end(),
                                                [](const Entry& e) { return e.awaited; });
  });
}

void StandInWorker::Run(const std::shared_ptr<State>& state) {
  State& s = *state;
  std::unique_lock lock(s.mutex);
  while (!s.stop) {
    if (s.queue.empty()) {
      s.wake.wait(lock);
      continue;
    }
    auto next =
        std::min_element(s.queue.begin(), s.queue.end(), [](const Entry& a, const Entry& b) {
          // Equal due times fall back to posting order, so order 4 runs before order 5.
          return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
    if (next->due > std::chrono::steady_clock::now()) {
      // A copy: a task posted meanwhile may move the queue's storage under the wait.
      const auto due = next->due;
      s.wake.wait_until(lock, due);
      continue;
    }
    auto task = std::move(next->task);
    const int awaited = next->awaited ? 1 : 0;
    s.queue.erase(next);
    s.running += awaited;
    lock.unlock();
    task();
    // Destroys the captures while the mutex is free: they may hold the worker's last owner, and
    // its destructor locks this mutex.
    task = nullptr;
    lock.lock();
    s.running -= awaited;
    s.idle.notify_all();
  }
}

}  // namespace sdk::java::inproc
