// Where and when a vendor SDK stand-in delivers its callbacks: on its own worker threads after
// real (wall-clock) delays, as the real SDKs may, or through the engine's main-thread queue at
// scheduled frames, so scenario tests are reproducible. Shared by every SDK stand-in (ad network,
// consent, attribution, analytics, review); owned by the stand-in's service, which shuts it
// down with the engine.
// Schedule is thread-safe in threaded delivery and main-thread only in deterministic delivery.
//
// Threaded delivery under a fixed-step clock (headless runs, which outpace real time many
// times over) is paced: delays count the engine's real-time seconds, which the owner hands
// on each frame with Pace; Pace then waits until the workers have run every job due by then,
// one at a time in due order, so such a run stays reproducible while the callbacks still
// arrive on the SDK's own threads.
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
  // Threaded, on real delays even under a fixed-step clock: never paced, for the tests that
  // look for races between the SDK's threads and the game.
  FreeRunning,
};

class SdkDelivery {
 public:
  SdkDelivery(engine::Engine& engine, Delivery delivery, int workerThreads = 1);
  ~SdkDelivery();
  SdkDelivery(const SdkDelivery&) = delete;
  SdkDelivery& operator=(const SdkDelivery&) = delete;

  [[nodiscard]] Delivery Mode() const { return delivery_; }
  [[nodiscard]] bool OnWorkers() const { return delivery_ != Delivery::Deterministic; }
  [[nodiscard]] bool Paced() const { return paced_; }
  // Runs `job` after `delaySeconds` (at least one frame later in deterministic delivery).
  // Jobs scheduled after Shutdown are dropped.
  void Schedule(double delaySeconds, std::function<void()> job);
  // Stops and joins the workers; pending jobs are dropped. Idempotent.
  void Shutdown();
  // Paced delivery: moves the SDK's time to the engine's real time now and waits until every
  // job due by then has run (jobs those jobs schedule without delay included). Main thread,
  // once a frame; nothing in the other modes. False when the workers took over ten seconds.
  bool Pace();

 private:
  struct Timed {
    std::chrono::steady_clock::time_point due;
    uint64_t order;
    std::function<void()> job;
  };
  void WorkerLoop();
  [[nodiscard]] std::chrono::steady_clock::time_point NowLocked() const;
  [[nodiscard]] bool DueLocked() const;

  engine::Engine& engine_;
  const Delivery delivery_;
  double frameSeconds_ = 1.0 / 60.0;
  bool paced_ = false;

  std::mutex mutex_;
  std::condition_variable changed_, settled_;
  // Paced delivery: the SDK's time (the engine's real time at the last Pace, counted from the
  // clock's epoch) and the jobs running now.
  std::chrono::steady_clock::time_point pacedNow_{};
  int running_ = 0;
  std::vector<Timed> jobs_;  // a heap ordered by due time, then order
  uint64_t nextOrder_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace sdk
