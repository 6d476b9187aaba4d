/*
 * Handles a component's enabled state, sleep and coroutines. The scene and engine are reached
 * through the owning object, so GetScene and GetEngine need an attached component. Coroutines run
 * in the engine's task runner with the component as owner.
 */
#include "engine/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace engine {

Component::~Component() = default;

Engine& Component::GetEngine() const {
  return object_->GetScene().GetEngine();
}
Scene& Component::GetScene() const {
  return object_->GetScene();
}

// An override that calls this base version sets the flag too.
void Component::Update() {
  updateless_ = true;
}

void Component::SetUpdatesAsleep(bool asleep) {
  if (asleep_ == asleep) return;
  asleep_ = asleep;
  // The scene's list of components to update is built again with this one in it.
  if (!asleep && object_) object_->GetScene().TouchStructure();
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled || destroyed_) return;
  enabled_ = enabled;
  if (!object_ || !object_->ActiveInHierarchy()) return;
  // The flag changes before the hook runs, so SetEnabled(false) inside OnEnable still gets its
  // OnDisable.
  if (enabled && !enabledCalled_) {
    enabledCalled_ = true;
    OnEnable();
  } else if (!enabled && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

TaskHandle Component::StartCoroutine(Task task) {
  // An empty handle means the task never started.
  if (destroyed_ || !object_ || !object_->ActiveInHierarchy()) return {};
  return GetEngine().Tasks().Start(std::move(task), this);
}

void Component::StopCoroutine(TaskHandle handle) {
  GetEngine().Tasks().Stop(handle);
}

void Component::StopAllCoroutines() {
  GetEngine().Tasks().StopAllOwnedBy(this);
}

std::string Component::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // The demangled buffer is malloc'ed, or null on failure; it is copied before being freed, and
  // free accepts null.
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  return name;
}

}  // namespace engine
