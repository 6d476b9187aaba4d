// A node of the scene tree: name, own active flag, ordered children, transform, components.
// Main thread only. The parent owns its children; the scene owns root objects. A destroyed
// object is switched off and notified at once, and its memory is released at the end of the
// frame, so pointers held during the frame stay valid.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Scene;

struct CloneMap {
  std::unordered_map<const SceneObject*, SceneObject*> objects;
  std::unordered_map<const Component*, Component*> components;
  template <typename T>
  [[nodiscard]] T* Map(T* original) const;
};

class SceneObject {
 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  [[nodiscard]] const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  [[nodiscard]] Scene& GetScene() const { return *scene_; }

  // Own flag versus the effective state (itself and every ancestor on).
  [[nodiscard]] bool ActiveSelf() const { return activeSelf_; }
  [[nodiscard]] bool ActiveInHierarchy() const;
  void SetActive(bool active);
  [[nodiscard]] bool IsDestroyed() const { return destroyed_; }

  // Kept when the scene is unloaded.
  [[nodiscard]] bool KeepAcrossSceneChange() const { return keep_; }
  void SetKeepAcrossSceneChange(bool keep);

  int layer = 0;
  std::string tag;

  // Hierarchy.
  [[nodiscard]] SceneObject* Parent() const { return parent_; }
  [[nodiscard]] size_t ChildCount() const { return children_.size(); }
  [[nodiscard]] SceneObject* GetChild(size_t index) const;
  [[nodiscard]] std::vector<SceneObject*> Children() const;
  // Path lookup of direct descendants: "A/B/C"; none when any step is missing.
  [[nodiscard]] SceneObject* Find(std::string_view path) const;
  // Moves this object under `parent` (nullptr: scene root), keeping the world position when asked.
  void SetParent(SceneObject* parent, bool worldPositionStays = true);
  [[nodiscard]] int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  [[nodiscard]] bool IsChildOf(const SceneObject* ancestor) const;

  // Transform. Rotation as Euler angles in degrees.
  Vec3 localPosition;
  Vec3 localEulerAngles;
  Vec3 localScale = Vec3::One();
  [[nodiscard]] Mat4 LocalMatrix() const;
  [[nodiscard]] Mat4 WorldMatrix() const;
  [[nodiscard]] Vec3 WorldPosition() const;
  void SetWorldPosition(Vec3 world);
  [[nodiscard]] Vec3 LossyScale() const;
  [[nodiscard]] Vec3 WorldEulerAngles() const;

  // Components.
  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  Component& AddComponent(std::unique_ptr<Component> component);
  template <typename T>
  [[nodiscard]] T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
    return nullptr;
  }
  template <typename T>
  [[nodiscard]] std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
    return out;
  }
  // Depth first, this object included; inactive objects only with includeInactive.
  template <typename T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T>
  [[nodiscard]] T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  [[nodiscard]] std::span<const std::unique_ptr<Component>> Components() const {
    return components_;
  }

  // Visits this object and every descendant, depth first, in child order. `f` may add
  // children, hence the index.
  template <typename F>
  void VisitTree(F&& f) {
    f(*this);
    for (size_t i = 0; i < children_.size(); ++i)  // NOLINT(modernize-loop-convert)
      children_[i]->VisitTree(f);
  }

 private:
  friend class Scene;
  friend class Component;

  template <typename T>
  [[nodiscard]] T* FindInSubtree(bool includeInactive) const;
  template <typename T>
  void CollectInSubtree(bool includeInactive, std::vector<T*>& out) const;
  void Attach(std::unique_ptr<Component> component);
  void PropagateActivation(bool nowActive);
  std::unique_ptr<SceneObject> DetachChild(SceneObject* child);

  Scene* scene_;
  std::string name_;
  bool activeSelf_ = true;
  bool keep_ = false;
  bool destroyed_ = false;
  bool template_ = false;  // a template root: it and its subtree never come alive
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <typename T>
T* CloneMap::Map(T* original) const {
  if (!original) return nullptr;
  if constexpr (std::is_base_of_v<SceneObject, T>) {
    auto it = objects.find(original);
    return it == objects.end() ? original : it->second;
  } else {
    auto it = components.find(original);
    return it == components.end() ? original : static_cast<T*>(it->second);
  }
}

template <typename T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !ActiveInHierarchy()) return nullptr;
  return FindInSubtree<T>(includeInactive);
}

template <typename T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !ActiveInHierarchy()) return out;
  CollectInSubtree<T>(includeInactive, out);
  return out;
}

// Below an object active in the hierarchy, a child is active exactly when it is active itself:
// the walk checks each object once instead of climbing to the root from every one.
template <typename T>
T* SceneObject::FindInSubtree(bool includeInactive) const {
  if (T* t = GetComponent<T>()) return t;
  for (const auto& child : children_) {
    if (!includeInactive && (!child->activeSelf_ || child->destroyed_)) continue;
    if (T* t = child->FindInSubtree<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <typename T>
void SceneObject::CollectInSubtree(bool includeInactive, std::vector<T*>& out) const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
  for (const auto& child : children_) {
    if (!includeInactive && (!child->activeSelf_ || child->destroyed_)) continue;
    child->CollectInSubtree<T>(includeInactive, out);
  }
}

}  // namespace engine
