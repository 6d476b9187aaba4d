// The scene: root objects, templates (objects that never come alive, copied by Instantiate),
// lookup by type, destruction, and the per-frame walk over components. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/scene_object.h"

namespace engine {

class Engine;

class Scene {
 public:
  explicit Scene(Engine& engine);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  [[nodiscard]] Engine& GetEngine() const { return engine_; }

  // A new active object under `parent` (nullptr: a root object).
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // A template: never active, never updated; its components do not awake until copied.
  SceneObject& CreateTemplate(std::string name);
  // Copies `original` and its subtree under `parent` (local transform kept); the copy is named
  // after it with "(Clone)" appended and comes alive at once when its new place is active.
  SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);

  // Switches the object off, tells its components (OnDisable, OnDestroy) and stops their
  // tasks at once; the memory goes at the end of the frame.
  void Destroy(SceneObject* object);
  void Destroy(Component* component);

  // Told of every object and component Destroy() takes down (an object's subtree and all its
  // components included), while the memory is still there; services that keep raw pointers
  // (the tween manager's targets) drop them here. Listeners may destroy and create objects.
  using DestroyListener = std::function<void(const void* destroyed)>;
  int AddDestroyListener(DestroyListener listener);
  void RemoveDestroyListener(int id);

  [[nodiscard]] std::vector<SceneObject*> Roots() const;
  // First object of that name in the scene, active or not, depth first; templates excluded.
  [[nodiscard]] SceneObject* FindObject(std::string_view name) const;

  template <typename T>
  [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& root : roots_)
      if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& root : roots_)
      for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
  }

  // A scene change: every root object not marked to survive is destroyed.
  void UnloadNonPersistent();
  // Destroys everything, templates included (engine shutdown).
  void Clear();

  // Changes whenever an object or component comes or goes, an object is switched on or off, or
  // moves in the hierarchy: a per-frame lookup over the scene can be kept until it changes.
  [[nodiscard]] uint64_t StructureVersion() const { return structure_; }
  void TouchStructure() { ++structure_; }

  // Engine phases.
  void RunUpdates();
  void BroadcastPause(bool paused);
  void BroadcastFocus(bool focused);
  void BroadcastQuit();
  void CollectGarbage();

 private:
  friend class SceneObject;
  template <typename F>
  void ForEachLiveComponent(F&& f);
  void CollectLive(SceneObject& object);
  void RefreshLive();
  std::unique_ptr<SceneObject> CloneTree(const SceneObject& original, SceneObject* parent,
                                         CloneMap& map);
  std::unique_ptr<SceneObject> TakeRoot(SceneObject* object);
  void Bury(std::unique_ptr<SceneObject> object);
  void NotifyDestroyed(const void* destroyed);

  Engine& engine_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<std::unique_ptr<SceneObject>> templates_;
  std::vector<std::unique_ptr<SceneObject>> graveyard_;
  std::vector<SceneObject*> withDeadComponents_;
  std::vector<Component*> walk_;  // reused every frame
  // The live components as of `liveVersion_` (rebuilt when the structure changed).
  std::vector<Component*> live_;
  uint64_t liveVersion_ = UINT64_MAX;
  // Of those, the ones RunUpdates still calls: not started yet, or with an Update of their own.
  std::vector<Component*> updating_;
  uint64_t updatingVersion_ = UINT64_MAX;
  uint64_t structure_ = 0;
  std::vector<std::pair<int, DestroyListener>> destroyListeners_;
  int nextDestroyListener_ = 1;
};

}  // namespace engine
