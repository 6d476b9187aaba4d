/*
 * Gets a step onto the engine's main thread: RunOrPost runs it in place or hands it to Post, and
 * on both paths the token is tested right before the step runs.
 */
#include "adkit/runtime/main_thread.h"

#include "engine/core/engine.h"
#include "engine/platform/log.h"

namespace TVKit::Ads {

MainThread::MainThread() {
  // Looked up once: a MainThread built while no engine runs keeps dropping posted steps even if an
  // engine starts later.
  engine::Engine* current = engine::Engine::Current();
  dispatcher_ = current ? &current->Dispatcher() : nullptr;
  mainThread_ = std::this_thread::get_id();
}

void MainThread::RunOrPost(std::weak_ptr<char> alive, std::function<void()> step) const {
  if (IsMainThread()) {
    if (!alive.expired()) step();
    return;
  }
  Post(std::move(alive), std::move(step));
}

void MainThread::Post(std::weak_ptr<char> alive, std::function<void()> step) const {
  if (!dispatcher_) {
    engine::Log::Warning("[TVKit.Ads] no engine runs; a main-thread step was dropped");
    return;
  }
  dispatcher_->Post([alive = std::move(alive), step = std::move(step)] {
    if (!alive.expired()) step();
  });
}

}  // namespace TVKit::Ads
