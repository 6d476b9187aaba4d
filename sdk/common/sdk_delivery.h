// Where and when a vendor SDK stand-in delivers its callbacks: on its own worker threads after
// real (wall-clock) delays, as the real SDKs may, or through the engine's main-thread queue at
// scheduled frames, so scenario tests are reproducible. Shared by every SDK stand-in (ad network,
// consent, attribution, analytics, review); owned by the stand-in's service, which shuts it
// down with the engine.
// Schedule is thread-safe in threaded delivery and main-thread only in deterministic delivery.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
class Engine;
}

namespace sdk {

enum class Delivery {
  // Callbacks on the SDK's own worker threads, after real delays.
  Threaded,
  // Callbacks through the engine's main-thread queue at the frame the delay ends; reproducible.
  Deterministic,
};

class SdkDelivery {
 public:
  SdkDelivery(engine::Engine& engine, Delivery delivery, int workerThreads = 1);
  ~SdkDelivery();
  SdkDelivery(const SdkDelivery&) = delete;
  SdkDelivery& operator=(const SdkDelivery&) = delete;

  [[nodiscard]] Delivery Mode() const { return delivery_; }
  // Runs `job` after `delaySeconds` (at least one frame later in deterministic delivery).
  // Jobs scheduled after Shutdown are dropped.
  void Schedule(double delaySeconds, std::function<void()> job);
  // Stops and joins the workers; pending jobs are dropped. Idempotent.
  void Shutdown();

 private:
  struct Timed {
    std::chrono::steady_clock::time_point due;
    uint64_t order;
    std::function<void()> job;
  };
  void WorkerLoop();

  engine::Engine& engine_;
  const Delivery delivery_;
  double frameSeconds_ = 1.0 / 60.0;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Timed> jobs_;  // a heap ordered by due time, then order
  uint64_t nextOrder_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace sdk
