/*
 * Runs callbacks after a delay, either through the engine's frame queue or on worker threads. In
 * the worker modes Schedule pushes onto a heap guarded by one mutex, and WorkerLoop takes the
 * earliest job and runs it unlocked. Paced runs replace the steady clock with a time that moves
 * only when Pace is called, so the owner has to call it each frame. Shutdown ends both paths for
 * new jobs and joins the workers.
 */
#include "sdk/common/sdk_delivery.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/time/clock.h"

namespace sdk {
namespace {
// The standard heap keeps its largest element in front, so "later" as the comparison puts the
// earliest job there. Equal due times fall back to the scheduling order, first in, first out.
bool Later(const auto& a, const auto& b) {
  return a.due != b.due ? a.due > b.due : a.order > b.order;
}
std::chrono::steady_clock::duration Seconds(double seconds) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(seconds));
}
std::chrono::steady_clock::time_point SdkTime(double seconds) {
  return std::chrono::steady_clock::time_point(Seconds(seconds));
}
}  // namespace

SdkDelivery::SdkDelivery(engine::Engine& engine, Delivery delivery, int workerThreads)
    : engine_(engine), delivery_(delivery) {
  if (auto* fixed = dynamic_cast<engine::FixedStepSource*>(&engine_.GetClock().Source())) {
    frameSeconds_ = fixed->Step();
    paced_ = delivery_ == Delivery::Threaded;
  }
  // Set before the workers start, because they read it as soon as they run.
  if (paced_) pacedNow_ = SdkTime(engine_.GetClock().RealTimeSinceStartup());
  if (OnWorkers())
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
    // Rounded up to whole frames, at least one: 0.1 s at 1/60 s a frame is 6 frames, and 0 becomes
    // 1. The 1e-9 keeps a quotient such as 6.0000000001 from becoming 7.
    const auto frames =
        std::max<int64_t>(1, static_cast<int64_t>(std::ceil(delaySeconds / frameSeconds_ - 1e-9)));
    engine_.Dispatcher().PostAtFrame(engine_.GetClock().FrameCount() + frames, std::move(job));
    return;
  }
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back({NowLocked() + Seconds(delaySeconds), nextOrder_++, std::move(job)});
    std::push_heap(jobs_.begin(), jobs_.end(), [](auto& a, auto& b) { return Later(a, b); });
  }
  changed_.notify_all();
}

std::chrono::steady_clock::time_point SdkDelivery::NowLocked() const {
  return paced_ ? pacedNow_ : std::chrono::steady_clock::now();
}

// Call with the mutex held, like NowLocked.
bool SdkDelivery::DueLocked() const {
  return !jobs_.empty() && jobs_.front().due <= NowLocked();
}

void SdkDelivery::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopping_) return;
    // Paced jobs run one at a time, so their order is the due order.
    if (jobs_.empty() || (paced_ && running_ > 0)) {
      changed_.wait(lock);
      continue;
    }
    const auto due = jobs_.front().due;
    // Paced time moves only in Pace, so a timed wait would be pointless there. Otherwise the wait
    // also ends on a notification, and the loop looks at the front again in case an earlier job
    // has arrived.
    if (NowLocked() < due) {
      if (paced_)
        changed_.wait(lock);
      else
        changed_.wait_until(lock, due);
      continue;
    }
    std::pop_heap(jobs_.begin(), jobs_.end(), [](auto& a, auto& b) { return Later(a, b); });
    std::function<void()> job = std::move(jobs_.back().job);
    jobs_.pop_back();
    // Counted before the lock is released, so Pace cannot take a job that has left the heap for a
    // finished one. The job runs unlocked and may call Schedule itself.
    ++running_;
    lock.unlock();
    job();
    job = nullptr;  // release what the job holds before taking the lock again
    lock.lock();
    --running_;
    changed_.notify_all();
    settled_.notify_all();
  }
}

bool SdkDelivery::Pace() {
  if (!paced_) return true;
  std::unique_lock lock(mutex_);
  // A microsecond of slack: the clock's sum of steps must not put a job one frame late.
  pacedNow_ = SdkTime(engine_.GetClock().RealTimeSinceStartup() + 1e-6);
  changed_.notify_all();
  // A job due now keeps the wait going even if another job has just scheduled it. Shutdown also
  // ends the wait, with true.
  return settled_.wait_for(lock, std::chrono::seconds(10),
                           [this] { return stopping_ || (running_ == 0 && !DueLocked()); });
}

void SdkDelivery::Shutdown() {
  std::vector<Timed> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Swapped out so that the dropped jobs, and whatever they hold, are destroyed after the lock
    // is released.
    dropped.swap(jobs_);
  }
  changed_.notify_all();
  settled_.notify_all();
  for (auto& w : workers_)
    if (w.joinable()) w.join();
  workers_.clear();
}

}  // namespace sdk
