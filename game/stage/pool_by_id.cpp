/*
 * Recycles scene objects by template. pools_ maps a template's address to the copies made from it,
 * and a copy counts as idle whenever it is inactive, however it was switched off. The GetPrefab
 * overloads all end in Take, which reuses the first idle copy or makes and records a new one; they
 * differ in how the copy is placed and switched on. PushToPool only detaches and deactivates,
 * since the copy never left its list.
 */
#include "game/stage/pool_by_id.h"

#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/platform/log.h"

namespace {

std::string WithoutClone(std::string name) {
  static constexpr std::string_view kClone = "(Clone)";
  // Repeats until no mark is left, so a copy of a copy also gets its plain name back.
  for (size_t at = name.find(kClone); at != std::string::npos; at = name.find(kClone))
    name.erase(at, kClone.size());
  return name;
}

// The object stays in use during the wait and must still exist when it ends.
engine::Task PushLater(engine::SceneObject* obj, float time) {
  co_await engine::WaitSeconds{time};
  obj->SetParent(nullptr, true);
  obj->SetActive(false);
}

}  // namespace

void PoolByID::Awake() {
  MonoSingleton<PoolByID>::Awake();
  // If the base Awake has destroyed this instance, there is nothing to set up.
  if (IsDestroyed()) return;
  pools_.clear();
  poolPrefabs_.clear();
}

template <typename Reuse, typename Make>
engine::SceneObject* PoolByID::Take(const SceneObject* obj, Reuse&& reuse, Make&& make) {
  // Returning here also keeps a null key out of pools_.
  if (!obj) return nullptr;
  auto& list = pools_[obj];
  for (SceneObject* copy : list) {
    // Destroyed copies stay listed and are passed over.
    if (!copy->ActiveSelf() && !copy->IsDestroyed()) {
      reuse(*copy);
      return copy;
    }
  }
  SceneObject& copy = make();
  copy.SetName(WithoutClone(copy.Name()));
  list.push_back(&copy);
  return &copy;
}

void PoolByID::PlaceWorld(SceneObject& o, Vec3 pos, Vec3 rot) {
  o.SetWorldPosition(pos);
  // Takes the parent's turn off the wanted one: 90 degrees under a parent turned 30 about the same
  // axis gives a local 60. A copy without a parent gets rot unchanged.
  const Vec3 parentRot = o.Parent() ? o.Parent()->WorldEulerAngles() : Vec3{};
  o.localEulerAngles = rot - parentRot;
}

engine::SceneObject* PoolByID::GetPrefab(const SceneObject* obj, SceneObject* parent) {
  return Take(
      obj,
      [&](SceneObject& c) {
        c.SetParent(parent, true);
        c.SetActive(true);
      },
      [&]() -> SceneObject& {
        SceneObject& c = GetScene().Instantiate(*obj, parent);
        c.SetActive(true);
        return c;
      });
}

engine::SceneObject* PoolByID::GetPrefab(const SceneObject* obj, Vec3 pos, Vec3 rot,
                                         SceneObject* parent) {
  return Take(
      obj,
      [&](SceneObject& c) {
        // Placed before it is switched on, so it does not come alive at its previous spot.
        PlaceWorld(c, pos, rot);
        c.SetParent(parent, true);
        c.SetActive(true);
      },
      [&]() -> SceneObject& {
        // Created without a parent so that the local position and angles set next are world
        // values; the parent is attached afterwards.
        SceneObject& c = GetScene().Instantiate(*obj, nullptr);
        c.localPosition = pos;
        c.localEulerAngles = rot;
        c.SetActive(true);
        c.SetParent(parent, true);
        return c;
      });
}

engine::SceneObject* PoolByID::GetPrefab(const SceneObject* obj, Vec3 pos, Vec3 rot) {
  return Take(
      obj,
      [&](SceneObject& c) {
        PlaceWorld(c, pos, rot);
        c.SetActive(true);
      },
      [&]() -> SceneObject& {
        SceneObject& c = GetScene().Instantiate(*obj, nullptr);
        c.localPosition = pos;
        c.localEulerAngles = rot;
        c.SetActive(true);
        return c;
      });
}

engine::SceneObject* PoolByID::GetPrefab(const SceneObject* obj) {
  return Take(
      obj, [](SceneObject& c) { c.SetActive(true); },
      [&]() -> SceneObject& { return GetScene().Instantiate(*obj, nullptr); });
}

engine::SceneObject* PoolByID::GetPrefab(const SceneObject* obj, bool isActive) {
  return Take(
      obj, [isActive](SceneObject& c) { c.SetActive(isActive); },
      [&]() -> SceneObject& { return GetScene().Instantiate(*obj, nullptr); });
}

engine::SceneObject* PoolByID::GetPrefab(std::string_view path) {
  const std::string key(path);
  auto it = poolPrefabs_.find(key);
  // Each path is loaded once and the same template pointer is reused, which matters because that
  // pointer is the key of pools_. A failed load is not remembered, so the next call tries again.
  if (it == poolPrefabs_.end()) {
    auto* resources = GetEngine().GetService<engine::Resources>();
    SceneObject* loaded = resources ? resources->Load(path) : nullptr;
    if (!loaded) {
      engine::Log::Error("[PoolByID] no resource at {}", path);
      return nullptr;
    }
    it = poolPrefabs_.emplace(key, loaded).first;
  }
  return GetPrefab(it->second);
}

void PoolByID::PushToPool(SceneObject* obj) {
  PushToPool(obj, false);
}

void PoolByID::PushToPool(SceneObject* obj, bool isParent) {
  if (!obj) return;
  // With isParent true the copy stays under its current parent while idle.
  if (!isParent) obj->SetParent(nullptr, true);
  obj->SetActive(false);
}

void PoolByID::PushToPool(SceneObject* obj, float time) {
  if (!obj) return;
  StartCoroutine(PushLater(obj, time));
}

const std::vector<engine::SceneObject*>& PoolByID::CopiesOf(const SceneObject* obj) const {
  static const std::vector<SceneObject*> kNone;
  // Uses find rather than operator[] so that asking about an unknown template adds no entry. The
  // list holds copies in use as well as idle ones.
  auto it = pools_.find(obj);
  return it == pools_.end() ? kNone : it->second;
}
