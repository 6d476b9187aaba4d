// Reuses scene objects per template instead of creating and destroying them. A copy is free
// exactly when its own active flag is off; taking hands out the first free copy of that
// template's list or makes a new one, which bears exactly the template's name. Copies are never
// destroyed by the pool. Scene singleton; main thread only.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/pattern/mono_singleton.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

class PoolByID : public engine::Cloneable<PoolByID, MonoSingleton<PoolByID>> {
 public:
  using SceneObject = engine::SceneObject;
  using Vec3 = engine::Vec3;

  SceneObject* GetPrefab(const SceneObject* obj, SceneObject* parent);
  SceneObject* GetPrefab(const SceneObject* obj, Vec3 pos, Vec3 rot, SceneObject* parent);
  SceneObject* GetPrefab(const SceneObject* obj, Vec3 pos, Vec3 rot);
  SceneObject* GetPrefab(const SceneObject* obj);
  SceneObject* GetPrefab(const SceneObject* obj, bool isActive);
  // The template registered under `path` in the engine's resources (cached on first use).
  SceneObject* GetPrefab(std::string_view path);

  template <typename T>
  T* GetPrefab(const SceneObject* obj) {
    SceneObject* o = GetPrefab(obj);
    return o ? o->GetComponent<T>() : nullptr;
  }
  template <typename T>
  T* GetPrefab(const SceneObject* obj, SceneObject* parent) {
    SceneObject* o = GetPrefab(obj, parent);
    return o ? o->GetComponent<T>() : nullptr;
  }
  template <typename T>
  T* GetPrefab(const SceneObject* obj, Vec3 pos, Vec3 rot) {
    SceneObject* o = GetPrefab(obj, pos, rot);
    return o ? o->GetComponent<T>() : nullptr;
  }

  // Detaches to the scene root (world placement kept) and switches off.
  static void PushToPool(SceneObject* obj);
  // As above, keeping the parent when `isParent` is true.
  static void PushToPool(SceneObject* obj, bool isParent);
  // After `time` seconds of game time: detach and switch off.
  void PushToPool(SceneObject* obj, float time);

  // Copies made from `obj` so far, in the order they were made.
  [[nodiscard]] const std::vector<SceneObject*>& CopiesOf(const SceneObject* obj) const;

 protected:
  void Awake() override;

 private:
  // A free copy of `obj`, or a new one made by `make` (then named and listed).
  template <typename Reuse, typename Make>
  SceneObject* Take(const SceneObject* obj, Reuse&& reuse, Make&& make);
  static void PlaceWorld(SceneObject& o, Vec3 pos, Vec3 rot);

  // Keyed by the template's identity; lists only grow.
  std::unordered_map<const SceneObject*, std::vector<SceneObject*>> pools_;
  std::unordered_map<std::string, SceneObject*> poolPrefabs_;
};
