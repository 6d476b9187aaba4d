/*
 * Owns the object trees and runs component callbacks over them. Destruction has two stages:
 * OnDestroy and the stopping of tasks happen at once, while the memory stays until CollectGarbage,
 * so raw pointers held by a running walk remain readable. The structure_ counter ties the rest
 * together: whatever changes the hierarchy raises it, and the cached component lists are rebuilt
 * when their recorded version no longer matches. Walks go over a copy of those lists, because a
 * callback may change the scene under them.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

Scene::Scene(Engine& engine) : engine_(engine) {}

// Destroying components needs the engine's task scheduler, which Engine declares before its scene
// and which therefore outlives it.
Scene::~Scene() {
  Clear();
}

// No callback runs here, since a new object has no components yet. The returned reference stays
// good when the owning vector grows, because only the unique_ptr moves.
SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
  TouchStructure();
  auto owned = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& ref = *owned;
  if (parent) {
    owned->parent_ = parent;
    parent->children_.push_back(std::move(owned));
  } else {
    roots_.push_back(std::move(owned));
  }
  return ref;
}

// Does not touch the structure: templates are outside roots_, so the live lists never contain
// their components.
SceneObject& Scene::CreateTemplate(std::string name) {
  auto owned = std::make_unique<SceneObject>(*this, std::move(name));
  owned->template_ = true;
  SceneObject& ref = *owned;
  templates_.push_back(std::move(owned));
  return ref;
}

// Copies one object and recurses into its children, recording each original and its copy in `map`.
// Neither template_ nor keep_ is carried over, so a copy of a template can come alive. Components
// and children already destroyed are left out.
std::unique_ptr<SceneObject> Scene::CloneTree(const SceneObject& original, SceneObject* parent,
                                              CloneMap& map) {
  auto copy = std::make_unique<SceneObject>(*this, original.name_);
  copy->parent_ = parent;
  copy->activeSelf_ = original.activeSelf_;
  copy->layer = original.layer;
  copy->tag = original.tag;
  copy->localPosition = original.localPosition;
  copy->localEulerAngles = original.localEulerAngles;
  copy->localScale = original.localScale;
  map.objects[&original] = copy.get();
  for (const auto& c : original.components_) {
    if (c->destroyed_) continue;
    std::unique_ptr<Component> cc = c->CloneComponent();
    cc->object_ = copy.get();
    map.components[c.get()] = cc.get();
    copy->components_.push_back(std::move(cc));
  }
  for (const auto& child : original.children_) {
    if (child->destroyed_) continue;
    copy->children_.push_back(CloneTree(*child, copy.get(), map));
  }
  return copy;
}

SceneObject& Scene::Instantiate(const SceneObject& original, SceneObject* parent) {
  TouchStructure();
  CloneMap map;
  std::unique_ptr<SceneObject> copy = CloneTree(original, nullptr, map);
  copy->name_ = original.name_ + "(Clone)";
  // Has to wait until the whole tree is copied: only then does the map hold a counterpart for each
  // object and component a reference may point to.
  for (auto& [from, to] : map.components) to->OnCloned(map);
  SceneObject& ref = *copy;
  if (parent) {
    copy->parent_ = parent;
    parent->children_.push_back(std::move(copy));
  } else {
    roots_.push_back(std::move(copy));
  }
  // Activation depends on the parents, so it comes after the copy has its place. `ref` stays valid
  // even if an Awake destroys the object, as the memory lasts until CollectGarbage.
  if (ref.ActiveInHierarchy()) ref.PropagateActivation(true);
  return ref;
}

// Hands over ownership of a root or template, or gives nullptr when the object is in neither list.
std::unique_ptr<SceneObject> Scene::TakeRoot(SceneObject* object) {
  for (auto* list : {&roots_, &templates_}) {
    auto it = std::find_if(list->begin(), list->end(),
                           [object](const auto& r) { return r.get() == object; });
    if (it != list->end()) {
      auto owned = std::move(*it);
      list->erase(it);
      return owned;
    }
  }
  return nullptr;
}

// Null and already destroyed objects are ignored, so destroying a child after its parent does
// nothing.
void Scene::Destroy(SceneObject* object) {
  if (!object || object->destroyed_) return;
  TouchStructure();
  if (object->ActiveInHierarchy()) object->PropagateActivation(false);
  std::vector<const void*> gone;
  object->VisitTree([this, &gone](SceneObject& o) {
    for (auto& c : o.components_) {
      if (c->destroyed_) continue;
      // OnDestroy pairs with Awake: a component that never came alive, such as one in a template,
      // does not hear of its end.
      if (c->awoken_) c->OnDestroy();
      c->destroyed_ = true;
      engine_.Tasks().StopAllOwnedBy(c.get());
      gone.push_back(c.get());
    }
    o.destroyed_ = true;
    gone.push_back(&o);
  });
  // Listeners are told after the entire subtree is marked, so none of them meets a half-destroyed
  // tree.
  for (const void* p : gone) NotifyDestroyed(p);
  std::unique_ptr<SceneObject> owned =
      object->parent_ ? object->parent_->DetachChild(object) : TakeRoot(object);
  if (owned) Bury(std::move(owned));
}

void Scene::Destroy(Component* component) {
  if (!component || component->destroyed_) return;
  TouchStructure();
  if (component->enabledCalled_) {
    // Cleared before the call, so that OnDisable is not delivered again if the callback leads back
    // here.
    component->enabledCalled_ = false;
    component->OnDisable();
  }
  if (component->awoken_) component->OnDestroy();
  component->destroyed_ = true;
  engine_.Tasks().StopAllOwnedBy(component);
  // The component stays in its object's list for now; CollectGarbage uses this entry to find and
  // erase it.
  withDeadComponents_.push_back(component->object_);
  NotifyDestroyed(component);
}

int Scene::AddDestroyListener(DestroyListener listener) {
  int id = nextDestroyListener_++;
  destroyListeners_.emplace_back(id, std::move(listener));
  return id;
}

void Scene::RemoveDestroyListener(int id) {
  std::erase_if(destroyListeners_, [id](const auto& entry) { return entry.first == id; });
}

void Scene::NotifyDestroyed(const void* destroyed) {
  if (destroyListeners_.empty()) return;
  // A copy: listeners may add or remove listeners.
  auto listeners = destroyListeners_;
  // Since this walks a copy, a listener removed during the round may still be called once more,
  // and one added hears from the next round on.
  for (auto& [id, listener] : listeners) listener(destroyed);
}

void Scene::Bury(std::unique_ptr<SceneObject> object) {
  graveyard_.push_back(std::move(object));
}

std::vector<SceneObject*> Scene::Roots() const {
  std::vector<SceneObject*> out;
  out.reserve(roots_.size());
  for (const auto& r : roots_) out.push_back(r.get());
  return out;
}

SceneObject* Scene::FindObject(std::string_view name) const {
  SceneObject* found = nullptr;
  for (const auto& root : roots_) {
    root->VisitTree([&](SceneObject& o) {
      // VisitTree keeps going after a match, so the !found test is what preserves the first one.
      if (!found && !o.destroyed_ && o.name_ == name) found = &o;
    });
    if (found) break;
  }
  return found;
}

void Scene::UnloadNonPersistent() {
  // Collected beforehand because Destroy erases from roots_, which would upset a loop over it.
  std::vector<SceneObject*> doomed;
  for (const auto& r : roots_)
    if (!r->keep_) doomed.push_back(r.get());
  for (SceneObject* o : doomed) Destroy(o);
}

void Scene::Clear() {
  std::vector<SceneObject*> doomed;
  for (const auto& r : roots_) doomed.push_back(r.get());
  for (const auto& t : templates_) doomed.push_back(t.get());
  for (SceneObject* o : doomed) Destroy(o);
  CollectGarbage();
}

void Scene::RefreshLive() {
  // liveVersion_ starts at UINT64_MAX and structure_ at 0, so the first call builds the list.
  if (liveVersion_ == structure_) return;
  live_.clear();
  for (const auto& root : roots_)
    if (root->activeSelf_ && !root->destroyed_) CollectLive(*root);
  liveVersion_ = structure_;
}

template <typename F>
void Scene::ForEachLiveComponent(F&& f) {
  RefreshLive();
  // Callbacks may create, switch off or destroy objects: each component is checked again,
  // and destroyed ones stay in memory until the end of the frame.
  std::vector<Component*> snapshot;
  // Borrows the buffer kept in walk_ to avoid allocating each time. A nested walk finds walk_
  // empty and simply uses a buffer of its own.
  snapshot.swap(walk_);
  snapshot.assign(live_.begin(), live_.end());
  for (Component* c : snapshot) f(c);
  snapshot.swap(walk_);
}

// `o` is active in the hierarchy; an inactive child's whole subtree is skipped.
void Scene::CollectLive(SceneObject& o) {
  // Disabled components are listed too. The walks test enabled_ when they reach a component, so
  // enabling one needs no rebuild.
  for (auto& c : o.components_)
    if (!c->destroyed_) live_.push_back(c.get());
  for (auto& child : o.children_)
    if (child->activeSelf_ && !child->destroyed_) CollectLive(*child);
}

// Start and Update for the components that still need them. Of four live components, one started
// and updateless, three are listed. A component added during the walk is not in the snapshot and
// gets its Start on a later call.
void Scene::RunUpdates() {
  if (updatingVersion_ != structure_) {
    RefreshLive();
    updating_.clear();
    for (Component* c : live_)
      if (!(c->started_ && (c->updateless_ || c->asleep_))) updating_.push_back(c);
    updatingVersion_ = structure_;
  }
  const uint64_t version = structure_;
  std::vector<Component*> snapshot;
  snapshot.swap(walk_);
  snapshot.assign(updating_.begin(), updating_.end());
  bool prune = false;
  for (Component* c : snapshot) {
    // While nothing moved, every listed object is still active in the hierarchy.
    const bool unchanged = structure_ == version;
    // The cheap test suffices while the structure is unchanged; after a change the parents must be
    // checked as well. The counter just rises, so the full test then stays in force for the rest
    // of the walk.
    if (unchanged ? (!c->enabled_ || c->destroyed_) : !c->IsActiveAndEnabled()) continue;
    if (!c->started_) {
      c->started_ = true;
      c->Start();
      // Start may have disabled or destroyed the component, or switched its object off.
      if (!c->IsActiveAndEnabled()) continue;
    }
    if (c->asleep_) {
      // A sleeper leaves the list below and returns at the first rebuild that finds it awake.
      prune = true;
      continue;
    }
    c->Update();
    prune = prune || c->updateless_ || c->asleep_;
  }
  snapshot.swap(walk_);
  // Components found without an Update of their own leave the list (nothing was freed while
  // the structure stayed the same).
  if (prune && updatingVersion_ == structure_)
    std::erase_if(updating_,
                  [](const Component* c) { return c->started_ && (c->updateless_ || c->asleep_); });
}

// Disabled components and those in inactive objects are not told. The test runs just before each
// call, since an earlier callback may have switched a later component off.
void Scene::BroadcastPause(bool paused) {
  ForEachLiveComponent([paused](Component* c) {
    if (c->IsActiveAndEnabled()) c->OnApplicationPause(paused);
  });
}

void Scene::BroadcastFocus(bool focused) {
  ForEachLiveComponent([focused](Component* c) {
    if (c->IsActiveAndEnabled()) c->OnApplicationFocus(focused);
  });
}

void Scene::BroadcastQuit() {
  ForEachLiveComponent([](Component* c) {
    if (c->IsActiveAndEnabled()) c->OnApplicationQuit();
  });
}

void Scene::CollectGarbage() {
  // Must run before the graveyard is cleared: a listed object may be buried there, and reading its
  // destroyed_ flag needs the memory. An object listed twice is harmless, as the second pass finds
  // nothing to erase.
  for (SceneObject* o : withDeadComponents_) {
    if (o->destroyed_) continue;  // the whole object went; its components go with it
    std::erase_if(o->components_, [](const auto& c) { return c->destroyed_; });
  }
  withDeadComponents_.clear();
  // Destroying a buried object may not run callbacks: everything in it was told already.
  graveyard_.clear();
}

}  // namespace engine
