// The engine: clock, task scheduler, main-thread dispatcher, scene and services, and the
// frame loop in a fixed order:
//   input -> application events -> main-thread queue -> component updates -> tasks ->
//   tweens -> end-of-frame tasks -> render -> audio command flush.
// One engine is current per process at a time (Engine::Current), which is how static code
// (singleton lookup, the scene-independent task runner) finds the scene. Main thread only,
// except Dispatcher().Post and the Request* notifications, which any thread may call.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/scene.h"
#include "engine/time/clock.h"
#include "engine/time/dispatcher.h"
#include "engine/time/task.h"

namespace engine {

enum class FramePhase {
  Input,
  ApplicationEvents,
  MainThreadQueue,
  Update,
  Tasks,
  Tweens,
  EndOfFrame,
  Render,
  AudioFlush,
};

// Something the engine owns and drives at frame phases (input, tweens, renderer, mixer...).
class EngineService {
 public:
  virtual ~EngineService() = default;
  virtual void OnFramePhase(FramePhase /*phase*/) {}
  // Called once when the engine shuts down, before the scene is cleared.
  virtual void OnShutdown() {}
};

class Engine {
 public:
  explicit Engine(std::unique_ptr<ClockSource> source);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process, or nullptr when none runs.
  [[nodiscard]] static Engine* Current();

  [[nodiscard]] Clock& GetClock() { return clock_; }
  [[nodiscard]] TaskScheduler& Tasks() { return tasks_; }
  [[nodiscard]] MainThreadDispatcher& Dispatcher() { return dispatcher_; }
  [[nodiscard]] Scene& GetScene() { return *scene_; }

  // Services, one per type, driven in the order they were added.
  template <typename T, typename... Args>
  T& AddService(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    services_[std::type_index(typeid(T))] = &ref;
    serviceOrder_.push_back(std::move(owned));
    return ref;
  }
  template <typename T>
  [[nodiscard]] T* GetService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Runs one whole frame.
  void Frame();

  // Application notifications; queued and delivered at the application-events phase of the
  // next frame, as a platform delivers them. Thread-safe.
  void RequestPause(bool paused);
  void RequestFocus(bool focused);
  // Delivers OnApplicationQuit to every live component, then the quit listeners, at once.
  void Quit();
  [[nodiscard]] bool IsQuitting() const { return quitting_; }
  // True from construction until Quit.
  [[nodiscard]] bool IsRunning() const { return !quitting_; }

  // Static hooks run after the components heard of the quit (the singleton bases use this).
  void AddQuitListener(std::function<void()> listener);

  // Static stores that the game's API keeps by class (singleton registrations, the event bus,
  // the player's records) live no longer than the engine that used them: each registers how to
  // put itself back to its first state, once per `key`, and the engine runs those hooks last
  // when it goes, newest first. A second engine in the same process starts from clean stores.
  void AddTeardownListener(const void* key, std::function<void()> listener);

  // Pause of all audio (every player holds its position); the mixer reads it each frame.
  [[nodiscard]] bool AudioPaused() const { return audioPaused_; }
  void SetAudioPaused(bool paused) { audioPaused_ = paused; }

  // The scene-independent runner for tasks that belong to no component.
  TaskHandle StartStaticTask(Task task) { return tasks_.Start(std::move(task), nullptr); }

 private:
  void RunServices(FramePhase phase);
  void DeliverApplicationEvents();

  Clock clock_;
  TaskScheduler tasks_;
  MainThreadDispatcher dispatcher_;
  std::unique_ptr<Scene> scene_;
  std::unordered_map<std::type_index, EngineService*> services_;
  std::vector<std::unique_ptr<EngineService>> serviceOrder_;
  std::vector<std::function<void()>> quitListeners_;
  std::vector<std::pair<const void*, std::function<void()>>> teardownListeners_;

  struct AppEvent {
    enum Kind { Pause, Focus } kind;
    bool value;
  };
  std::mutex appEventsMutex_;
  std::vector<AppEvent> appEvents_;
  bool quitting_ = false;
  bool audioPaused_ = false;
  Engine* previous_ = nullptr;
};

}  // namespace engine
