/*
 * Runs jobs after a delay in one of two ways. Deterministic delivery turns the delay into a frame
 * count and passes the job to the engine's dispatcher; threaded delivery keeps a heap of due times
 * that the workers empty. mutex_ guards the heap and the stop flag, and changed_ wakes workers for
 * a new job or for Shutdown.
 */
#include "sdk/common/sdk_delivery.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/time/clock.h"

namespace sdk {
namespace {
// The standard heap keeps its greatest element in front, so "later" as the ordering puts the
// earliest job there; equal times run in scheduling order.
bool Later(const auto& a, const auto& b) {
  return a.due != b.due ? a.due > b.due : a.order > b.order;
}
}  // namespace

SdkDelivery::SdkDelivery(engine::Engine& engine, Delivery delivery, int workerThreads)
    : engine_(engine), delivery_(delivery) {
  if (auto* fixed = dynamic_cast<engine::FixedStepSource*>(&engine_.GetClock().Source()))
    frameSeconds_ = fixed->Step();
  if (delivery_ == Delivery::Threaded)
    for (int i = 0; i < std::max(1, workerThreads); ++i)
      workers_.emplace_back([this] { WorkerLoop(); });
}

SdkDelivery::~SdkDelivery() {
  Shutdown();
}

void SdkDelivery::Schedule(double delaySeconds, std::function<void()> job) {
  delaySeconds = std::max(0.0, delaySeconds);
  if (delivery_ == Delivery::Deterministic) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    // Rounds up to whole frames. At 1/60 s, 0.5 s is 30 frames; the small subtraction stops a
    // rounding error just above 30 from making it 31. Zero delay still waits one frame.
    const auto frames =
        std::max<int64_t>(1, static_cast<int64_t>(std::ceil(delaySeconds / frameSeconds_ - 1e-9)));
    engine_.Dispatcher().PostAtFrame(engine_.GetClock().FrameCount() + frames, std::move(job));
    return;
  }
  const auto due = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(delaySeconds));
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back({due, nextOrder_++, std::move(job)});
    std::push_heap(jobs_.begin(), jobs_.end(), [](auto& a, auto& b) { return Later(a, b); });
  }
  changed_.notify_one();
}

void SdkDelivery::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopping_) return;
    if (jobs_.empty()) {
      changed_.wait(lock);
      continue;
    }
    // Copied because the wait releases the lock, and another thread may then rearrange the heap.
    const auto due = jobs_.front().due;
    if (std::chrono::steady_clock::now() < due) {
      changed_.wait_until(lock, due);
      continue;
    }
    std::pop_heap(jobs_.begin(), jobs_.end(), [](auto& a, auto& b) { return Later(a, b); });
    std::function<void()> job = std::move(jobs_.back().job);
    jobs_.pop_back();
    // Run unlocked, so a job can call Schedule itself.
    lock.unlock();
    job();
    job = nullptr;  // release what the job holds before taking the lock again
    lock.lock();
  }
}

void SdkDelivery::Shutdown() {
  std::vector<Timed> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(jobs_);
  }
  changed_.notify_all();
  // Waits for a job in progress, so a job must not call this from a worker: a thread cannot join
  // itself.
  for (auto& w : workers_)
    if (w.joinable()) w.join();
  workers_.clear();
}

}  // namespace sdk
