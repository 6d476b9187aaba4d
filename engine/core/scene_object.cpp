/*
 * Keeps the tree, the activation callbacks and the scene's cached lookups in step while objects
 * are switched, moved and given components. Whether an object is effectively active is not stored
 * but worked out by climbing to its root. SetActive and SetParent therefore take that answer
 * before and after their edit and pass a real change to PropagateActivation, which walks the
 * subtree. Awake, OnEnable and OnDisable can call back into these methods, so flags are set before
 * each callback and state is read again afterwards. World transforms are likewise composed from
 * the parents on each query.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

bool SceneObject::ActiveInHierarchy() const {
  const SceneObject* o = this;
  for (; o; o = o->parent_) {
    if (!o->activeSelf_ || o->destroyed_) return false;
    // The template mark is read on the root only, so it holds back the whole subtree whatever the
    // flags below say.
    if (!o->parent_ && o->template_) return false;
  }
  return true;
}

void SceneObject::SetActive(bool active) {
  if (destroyed_ || activeSelf_ == active) return;
  scene_->TouchStructure();
  // Under an inactive parent both answers are false, so only the flag changes here. The callbacks
  // follow when the parent is switched on and its walk reaches this object.
  const bool was = ActiveInHierarchy();
  activeSelf_ = active;
  const bool now = ActiveInHierarchy();
  if (was != now) PropagateActivation(now);
}

// Runs an object's components in order before its children. The caller must have changed the flag
// or parent already, because the walk checks the live state as it goes.
void SceneObject::PropagateActivation(bool nowActive) {
  // Awake, OnEnable and OnDisable may add components and children: indices survive the
  // vectors growing where iterators would not.
  if (nowActive) {
    for (size_t i = 0; i < components_.size(); ++i) {  // NOLINT(modernize-loop-convert)
      Component* c = components_[i].get();
      if (c->destroyed_) continue;
      if (!c->awoken_) {
        // Set before the call, so a nested activation started by Awake does not awaken the
        // component a second time.
        c->awoken_ = true;
        c->Awake();
      }
      if (!ActiveInHierarchy()) return;  // Awake switched it off again
      if (c->enabled_ && !c->enabledCalled_ && !c->destroyed_) {
        c->enabledCalled_ = true;
        c->OnEnable();
      }
      // If OnEnable switched the object off, the nested call has already sent the OnDisable calls;
      // going on would start the remaining components of an inactive object.
      if (!ActiveInHierarchy()) return;
    }
  } else {
    for (size_t i = 0; i < components_.size(); ++i) {  // NOLINT(modernize-loop-convert)
      Component* c = components_[i].get();
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
      // Tasks stop even for a component that was never enabled.
      scene_->GetEngine().Tasks().StopAllOwnedBy(c);
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) {  // NOLINT(modernize-loop-convert)
    SceneObject* child = children_[i].get();
    // A child with its own flag off saw no change. The comparison with nowActive also ends the
    // walk when a callback has meanwhile flipped the state back.
    if (child->activeSelf_ && !child->destroyed_ && child->ActiveInHierarchy() == nowActive)
      child->PropagateActivation(nowActive);
  }
}

void SceneObject::SetKeepAcrossSceneChange(bool keep) {
  // Only root objects survive on their own; a child survives with its root.
  SceneObject* root = this;
  while (root->parent_) root = root->parent_;
  root->keep_ = keep;
}

SceneObject* SceneObject::GetChild(size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

std::vector<SceneObject*> SceneObject::Children() const {
  std::vector<SceneObject*> out;
  out.reserve(children_.size());
  for (const auto& c : children_) out.push_back(c.get());
  return out;
}

// An empty path gives this object. "A/B" takes "A" first, leaving "B", then "B", leaving nothing.
// Each step settles on the first live child of that name without backtracking: if only a second
// "A" holds a "B", the result is null. Inactive children are found too.
SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const auto& c : current->children_)
      if (!c->destroyed_ && c->name_ == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(current);
}

// Hands ownership to the caller, or null when `child` is not a direct child. It does not touch the
// structure version; SetParent does that.
std::unique_ptr<SceneObject> SceneObject::DetachChild(SceneObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<SceneObject> owned = std::move(*it);
  children_.erase(it);
  owned->parent_ = nullptr;
  return owned;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  // Moving an object below its own descendant would make the two own each other and cut them off
  // from the scene.
  if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
  scene_->TouchStructure();
  const bool was = ActiveInHierarchy();
  // Both values depend on the old parent, so they must be read before detaching.
  const Vec3 world = WorldPosition();
  const Vec3 worldScale = LossyScale();
  std::unique_ptr<SceneObject> self = parent_ ? parent_->DetachChild(this) : scene_->TakeRoot(this);
  if (!self) return;
  if (parent) {
    self->parent_ = parent;
    parent->children_.push_back(std::move(self));
  } else {
    scene_->roots_.push_back(std::move(self));
  }
  if (worldPositionStays) {
    SetWorldPosition(world);
    const Vec3 parentScale = parent ? parent->LossyScale() : Vec3::One();
    // A world scale of 6 under a parent scale of 2 becomes a local 3. An axis where the parent's
    // scale is 0 cannot be divided and takes the world value.
    localScale = {parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                  parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                  parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z};
  }
  // Comes last so that callbacks see the new parent and the final transform.
  const bool now = ActiveInHierarchy();
  if (was != now) PropagateActivation(now);
}

int SceneObject::SiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return 0;
}

void SceneObject::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  const int from = SiblingIndex();
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (from == index) return;
  scene_->TouchStructure();
  auto owned = std::move(list[from]);
  list.erase(list.begin() + from);
  // `index` is the final position, counted after the removal: moving A to 2 in A B C D leaves B C
  // D, then B C A D.
  list.insert(list.begin() + index, std::move(owned));
}

void SceneObject::SetAsLastSibling() {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
  for (const SceneObject* o = parent_; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

Mat4 SceneObject::LocalMatrix() const {
  return Mat4::TRS(localPosition, localEulerAngles, localScale);
}

Mat4 SceneObject::WorldMatrix() const {
  return parent_ ? parent_->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

// The object's own rotation and scale do not move its origin, so the parent's matrix is enough.
Vec3 SceneObject::WorldPosition() const {
  return parent_ ? parent_->WorldMatrix().MultiplyPoint(localPosition) : localPosition;
}

void SceneObject::SetWorldPosition(Vec3 world) {
  localPosition = parent_ ? parent_->WorldMatrix().Inverse().MultiplyPoint(world) : world;
}

// Multiplies axis by axis and ignores rotation: 2 above 3 gives 6.
Vec3 SceneObject::LossyScale() const {
  return parent_ ? Vec3::Scale(parent_->LossyScale(), localScale) : localScale;
}

Vec3 SceneObject::WorldEulerAngles() const {
  // Exact for the rotations the game uses (about z); other axes are summed as an approximation.
  return parent_ ? parent_->WorldEulerAngles() + localEulerAngles : localEulerAngles;
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component& ref = *component;
  Attach(std::move(component));
  return ref;
}

// The component is linked and listed before Awake, so Awake can already reach its object and
// siblings. On an inactive object Awake waits for PropagateActivation.
void SceneObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->object_ = this;
  scene_->TouchStructure();
  components_.push_back(std::move(component));
  if (!ActiveInHierarchy()) return;
  c->awoken_ = true;
  c->Awake();
  if (c->enabled_ && !c->destroyed_ && ActiveInHierarchy()) {
    c->enabledCalled_ = true;
    c->OnEnable();
  }
}

}  // namespace engine
