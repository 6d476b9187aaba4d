// A list of listeners called in order (button clicks, slider values). Two kinds, as a scene
// editor would have them: persistent listeners, a method bound to a component, which a copy
// of the scene object keeps and points at the copied component; and runtime listeners
// (any callable, added by code), which belong to this very event and are not copied.
// Persistent listeners run first. Listeners added or removed while the event runs take
// effect from the next call. Main thread.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {

template <typename... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  UiEvent() = default;
  UiEvent(const UiEvent& other) : persistent_(other.persistent_) {}
  UiEvent& operator=(const UiEvent& other) {
    persistent_ = other.persistent_;
    runtime_.clear();
    return *this;
  }

  void AddListener(Listener listener) { runtime_.push_back(std::move(listener)); }
  // Removes the runtime listeners only, as an editor's bindings stay.
  void RemoveAllListeners() { runtime_.clear(); }
  [[nodiscard]] size_t ListenerCount() const { return runtime_.size() + persistent_.size(); }

  template <typename T>
  void AddPersistentListener(T* target, void (T::*method)(Args...)) {
    persistent_.push_back(
        {target, [method](Component& c, Args... args) { (static_cast<T&>(c).*method)(args...); }});
  }
  void RemoveAllPersistentListeners() { persistent_.clear(); }

  void Invoke(Args... args) const {
    const auto persistent = persistent_;
    const auto runtime = runtime_;
    for (const auto& p : persistent)
      if (p.target && !p.target->IsDestroyed()) p.call(*p.target, args...);
    for (const auto& l : runtime)
      if (l) l(args...);
  }

  // Points persistent listeners at the copies of their components.
  void Remap(const CloneMap& map) {
    for (auto& p : persistent_) p.target = map.Map(p.target);
  }

 private:
  struct Persistent {
    Component* target;
    std::function<void(Component&, Args...)> call;
  };
  std::vector<Persistent> persistent_;
  std::vector<Listener> runtime_;
};

}  // namespace engine
