#include "engine/core/engine.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {
// The engine of this process; static code reaches the scene through it.
std::atomic<Engine*> g_current{nullptr};
}  // namespace

Engine::Engine(std::unique_ptr<ClockSource> source)
    : clock_(std::move(source)), tasks_(clock_), scene_(std::make_unique<Scene>(*this)) {
  previous_ = g_current.exchange(this);
}

Engine::~Engine() {
  for (auto& service : serviceOrder_) service->OnShutdown();
  tasks_.StopAll();
  scene_->Clear();
  tasks_.StopAll();
  // Services go in reverse order of creation: later ones may use earlier ones.
  while (!serviceOrder_.empty()) serviceOrder_.pop_back();
  services_.clear();
  // Moved out first: a hook may reach code that registers again with this engine.
  auto teardown = std::move(teardownListeners_);
  for (auto it = teardown.rbegin(); it != teardown.rend(); ++it) it->second();
  Engine* self = this;
  g_current.compare_exchange_strong(self, previous_);
}

Engine* Engine::Current() {
  return g_current.load();
}

void Engine::RunServices(FramePhase phase) {
  // A service may add another while this runs: an index survives the vector growing.
  for (size_t i = 0; i < serviceOrder_.size(); ++i)  // NOLINT(modernize-loop-convert)
    serviceOrder_[i]->OnFramePhase(phase);
}

void Engine::Frame() {
  clock_.BeginFrame();
  RunServices(FramePhase::Input);
  DeliverApplicationEvents();
  RunServices(FramePhase::ApplicationEvents);
  dispatcher_.Drain(clock_.FrameCount());
  RunServices(FramePhase::MainThreadQueue);
  scene_->RunUpdates();
  RunServices(FramePhase::Update);
  tasks_.Tick();
  RunServices(FramePhase::Tasks);
  RunServices(FramePhase::Tweens);
  tasks_.TickEndOfFrame();
  RunServices(FramePhase::EndOfFrame);
  scene_->CollectGarbage();
  RunServices(FramePhase::Render);
  RunServices(FramePhase::AudioFlush);
}

void Engine::RequestPause(bool paused) {
  std::lock_guard lock(appEventsMutex_);
  appEvents_.push_back({AppEvent::Pause, paused});
}

void Engine::RequestFocus(bool focused) {
  std::lock_guard lock(appEventsMutex_);
  appEvents_.push_back({AppEvent::Focus, focused});
}

void Engine::DeliverApplicationEvents() {
  std::vector<AppEvent> events;
  {
    std::lock_guard lock(appEventsMutex_);
    events.swap(appEvents_);
  }
  for (const AppEvent& e : events) {
    if (e.kind == AppEvent::Pause) {
      applicationPaused_ = e.value;
      scene_->BroadcastPause(e.value);
    } else {
      scene_->BroadcastFocus(e.value);
    }
  }
}

void Engine::Quit() {
  if (quitting_) return;
  scene_->BroadcastQuit();
  quitting_ = true;
  for (auto& listener : quitListeners_) listener();
}

void Engine::AddQuitListener(std::function<void()> listener) {
  quitListeners_.push_back(std::move(listener));
}

void Engine::AddTeardownListener(const void* key, std::function<void()> listener) {
  const bool known = std::any_of(teardownListeners_.begin(), teardownListeners_.end(),
                                 [key](const auto& entry) { return entry.first == key; });
  if (!known) teardownListeners_.emplace_back(key, std::move(listener));
}

}  // namespace engine
