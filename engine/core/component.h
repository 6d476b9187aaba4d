// Base of everything placed on a scene object. Main thread only.
// The owning SceneObject holds the component; it lives until the object or the component is
// destroyed. Lifecycle: Awake (first time the object is active in the hierarchy), OnEnable,
// Start (before the first Update), Update every frame while enabled and active, OnDisable,
// OnDestroy; plus the application notifications pause, focus and quit.
#pragma once

#include <memory>
#include <string>

#include "engine/time/task.h"

namespace engine {

class SceneObject;
class Scene;
class Engine;
struct CloneMap;

class Component {
 public:
  Component() = default;
  // A copy is a fresh, detached component with the same settings (used by cloning).
  Component(const Component& other) : enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  [[nodiscard]] SceneObject& Object() const { return *object_; }
  [[nodiscard]] SceneObject* ObjectPtr() const { return object_; }
  [[nodiscard]] Engine& GetEngine() const;
  [[nodiscard]] Scene& GetScene() const;

  // The component's own switch; it runs only while enabled and its object is active.
  [[nodiscard]] bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  [[nodiscard]] bool IsActiveAndEnabled() const;
  [[nodiscard]] bool IsDestroyed() const { return destroyed_; }
  [[nodiscard]] bool HasAwoken() const { return awoken_; }
  // Left out of the per-frame walk (see SetUpdatesAsleep).
  [[nodiscard]] bool UpdatesAsleep() const { return asleep_; }

  // Timed tasks owned by this component: stopped when its object is deactivated or the
  // component is destroyed. Starting runs the task at once up to its first wait.
  TaskHandle StartCoroutine(Task task);
  void StopCoroutine(TaskHandle handle);
  void StopAllCoroutines();

  // Cloning support: every concrete component can copy itself (see Cloneable below).
  [[nodiscard]] virtual std::unique_ptr<Component> CloneComponent() const = 0;
  // Called on the copy after the whole tree was copied, to remap references inside it.
  virtual void OnCloned(const CloneMap& /*map*/) {}

  // The type's full name, for logs (the default is the demangled C++ name).
  [[nodiscard]] virtual std::string TypeName() const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base one only notes that the type has none, so the scene stops calling it.
  virtual void Update();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

  // A component with nothing to do for a while leaves the per-frame walk (from the next frame
  // its Update is no longer called) until it wakes itself again.
  void SetUpdatesAsleep(bool asleep);

 private:
  friend class SceneObject;
  friend class Scene;
  friend class Engine;

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable yet
  bool destroyed_ = false;
  bool updateless_ = false;  // reached the base Update: the type has no Update of its own
  bool asleep_ = false;
};

// CRTP helper: `class Foo : public Cloneable<Foo> { ... };` gives Foo its CloneComponent.
// Use Cloneable<Foo, Base> to derive from another component type.
template <typename Derived, typename Base = Component>
class Cloneable : public Base {
 public:
  using Base::Base;
  [[nodiscard]] std::unique_ptr<Component> CloneComponent() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace engine
