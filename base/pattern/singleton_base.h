// The machinery shared by MonoSingleton<T> and MonoSingletonGlobal<T>: per-type registered
// instance, lookup with temporary creation, duplicate destruction and the quit hook.
// Main thread only; takes no lock. Use the two public bases, not this one.
#pragma once

#include <string>

#include "base/pattern/singleton_support.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"

template <typename T>
class MonoSingletonGlobal;

template <typename T, bool kGlobal>
class SingletonBase : public engine::Component {
 public:
  // The registered instance; found in the scene or created when none is registered, unless the
  // game is not running or shutting down (then the registered value, possibly none, as is).
  [[nodiscard]] static T* Instance() {
    if (m_Instance || shuttingDown) return m_Instance;
    engine::Engine* engine = singleton_support::RunningEngine();
    if (!engine) return m_Instance;
    if (T* found = engine->GetScene().template FindObjectOfType<T>()) {
      Register(found);
      return found;
    }
    const std::string name = singleton_support::FullTypeName(typeid(T));
    singleton_support::LogNoInstance(name);
    if constexpr (kGlobal) {
      if (!MonoSingletonGlobal<T>::IsAutoCreate) return nullptr;
    }
    engine::SceneObject& object = singleton_support::CreateTempObject(*engine, name);
    T& created = object.template AddComponent<T>();  // its Awake registers it
    if (!m_Instance && !created.IsDestroyed()) Register(&created);
    return m_Instance;
  }

  // The instance there is, never creating one: an active instance registered itself when it
  // awoke, so the registered one stands for a scene search (none while it is switched off).
  // After the quit hook deregistered it, the scene is searched.
  [[nodiscard]] static T* RegisteredIfActive() {
    if (shuttingDown) {
      engine::Engine* engine = singleton_support::RunningEngine();
      return engine ? engine->GetScene().template FindObjectOfType<T>() : nullptr;
    }
    if (!m_Instance || m_Instance->IsDestroyed() || !m_Instance->Object().ActiveInHierarchy())
      return nullptr;
    return m_Instance;
  }

 protected:
  SingletonBase() = default;
  // A copy is a new, unregistered component; it registers (or destroys itself) when it awakes.
  SingletonBase(const SingletonBase& other) : engine::Component(other) {}
  ~SingletonBase() override {
    // Safety net for a component destroyed before it ever awoke.
    if (IsRegistered()) Deregister();
  }

  // Registration. A derived Awake calls this first and returns at once when IsDestroyed().
  void Awake() override {
    if (!m_Instance) {
      Register(static_cast<T*>(this));
      if constexpr (kGlobal) Object().SetKeepAcrossSceneChange(true);
      return;
    }
    if (!IsRegistered()) {
      singleton_support::LogDuplicate(TypeName());
      GetScene().Destroy(&Object());
      return;
    }
    if constexpr (kGlobal) Object().SetKeepAcrossSceneChange(true);
  }

  // Deregistration. A derived OnDestroy calls this.
  void OnDestroy() override {
    if (IsRegistered()) Deregister();
  }

  // Per concrete type: the registered instance and the shutdown mark set by the quit hook.
  static inline T* m_Instance = nullptr;
  static inline bool shuttingDown = false;

 private:
  // The quit hook runs as an engine quit listener, after every component's OnApplicationQuit,
  // so a derived manager keeps its own OnApplicationQuit and may still reach singletons there.
  static void Register(T* instance) {
    m_Instance = instance;
    registered_ = static_cast<SingletonBase*>(instance);
    engine::Engine& engine = instance->GetEngine();
    engine.AddQuitListener(&ApplicationQuit);
    // The shutdown mark belongs to the engine that quit: the next one starts without it.
    engine.AddTeardownListener(&m_Instance, [] {
      Deregister();
      shuttingDown = false;
    });
  }
  static void Deregister() {
    m_Instance = nullptr;
    registered_ = nullptr;
  }
  static void ApplicationQuit() {
    Deregister();
    shuttingDown = true;
  }
  [[nodiscard]] bool IsRegistered() const { return registered_ == this; }

  // The registered instance as this base, compared without touching the derived object (which
  // may already be gone when the base destructor runs).
  static inline const SingletonBase* registered_ = nullptr;
};
