// The worker thread of the in-process stand-ins ("orvo-worker" of the JVM build): runs posted
// tasks after their delay, in order. AwaitIdle waits until every task posted so far has run,
// except the background ones (a banner's next refresh), which never end. Any thread may post.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sdk::java::inproc {

class StandInWorker {
 public:
  StandInWorker();
  ~StandInWorker();
  StandInWorker(const StandInWorker&) = delete;
  StandInWorker& operator=(const StandInWorker&) = delete;

  void Post(std::chrono::milliseconds delay, std::function<void()> task);
  // A task AwaitIdle does not wait for.
  void PostBackground(std::chrono::milliseconds delay, std::function<void()> task);
  // False when the tasks did not all run within ten seconds.
  bool AwaitIdle();
  [[nodiscard]] bool OnWorkerThread() const {
    return std::this_thread::get_id() == thread_.get_id();
  }

 private:
  struct Entry {
    std::chrono::steady_clock::time_point due;
    uint64_t order;
    std::function<void()> task;
    bool awaited = true;
  };
  // Shared with the thread, which may outlive this object when a task drops the last owner.
  struct State {
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::vector<Entry> queue;
    uint64_t nextOrder = 0;
    int running = 0;  // awaited tasks running now
    bool stop = false;
  };
  static void Run(const std::shared_ptr<State>& state);
  void Add(std::chrono::milliseconds delay, std::function<void()> task, bool awaited);

  std::shared_ptr<State> state_;
  std::thread thread_;
};

}  // namespace sdk::java::inproc
