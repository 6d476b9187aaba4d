// Switching SDK callbacks to the main thread, and a token that tells a posted step whether
// the object that posted it still lives. The dispatcher is the engine's, taken on the main
// thread when the object is built; Post may then be called from any thread. The token is
// created, checked and destroyed on the main thread only.
#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "engine/time/dispatcher.h"

namespace TVKit::Ads {

class AliveToken {
 public:
  AliveToken() : alive_(std::make_shared<char>(0)) {}
  AliveToken(const AliveToken&) = delete;
  AliveToken& operator=(const AliveToken&) = delete;
  [[nodiscard]] std::weak_ptr<char> Watch() const { return alive_; }

 private:
  std::shared_ptr<char> alive_;
};

class MainThread {
 public:
  // Takes the dispatcher of the current engine (none when no engine runs); must be built on
  // the main thread, which it remembers.
  MainThread();
  // Runs `step` on the main thread in a later frame, unless the owner of `alive` died first.
  // Thread-safe. Without an engine the step is dropped with a warning.
  void Post(std::weak_ptr<char> alive, std::function<void()> step) const;
  // Runs `step` at once when called on the main thread, otherwise posts it as Post does.
  void RunOrPost(std::weak_ptr<char> alive, std::function<void()> step) const;
  [[nodiscard]] bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }
  [[nodiscard]] engine::MainThreadDispatcher* Dispatcher() const { return dispatcher_; }

 private:
  engine::MainThreadDispatcher* dispatcher_;
  std::thread::id mainThread_;
};

}  // namespace TVKit::Ads
