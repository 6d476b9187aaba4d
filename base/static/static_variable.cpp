/*
 * Null-tolerant helpers for scene objects, plus a hex colour reader that always yields a colour.
 * The searches return null when nothing matches, and IsChild is built on the direct-child search.
 */
#include "base/static/static_variable.h"

#include "base/static/html_color.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"

bool StaticVariable::IsActive(const engine::SceneObject* object) {
  return object && object->ActiveInHierarchy();
}

void StaticVariable::Show(engine::SceneObject* object) {
  if (object && !object->ActiveInHierarchy()) object->SetActive(true);
}

void StaticVariable::Hide(engine::SceneObject* object) {
  // Tests the state in the hierarchy, so an object that is already inactive there is left
  // untouched.
  if (object && object->ActiveInHierarchy()) object->SetActive(false);
}

void StaticVariable::SetActive(engine::SceneObject* object, bool active) {
  if (object) object->SetActive(active);
}

// Looks at direct children only and returns the first with exactly this name, so later duplicates
// are not reached.
engine::SceneObject* StaticVariable::FindChildByParent(const engine::SceneObject* parent,
                                                       std::string_view name) {
  if (!parent) return nullptr;
  for (size_t i = 0; i < parent->ChildCount(); ++i) {
    engine::SceneObject* child = parent->GetChild(i);
    if (child->Name() == name) return child;
  }
  return nullptr;
}

// Tries the parent's own Find first, then repeats the search inside each child in order. A match
// from that Find wins over deeper ones, and an earlier child's whole subtree is searched before
// the next child.
engine::SceneObject* StaticVariable::FindChildByRecursion(const engine::SceneObject* parent,
                                                          std::string_view name) {
  if (!parent || name.empty()) return nullptr;  // the path lookup of "" is the parent itself
  if (engine::SceneObject* found = parent->Find(name)) return found;
  for (size_t i = 0; i < parent->ChildCount(); ++i)
    if (engine::SceneObject* found = FindChildByRecursion(parent->GetChild(i), name)) return found;
  return nullptr;
}

bool StaticVariable::IsChild(const engine::SceneObject* parent, std::string_view name) {
  return FindChildByParent(parent, name) != nullptr;
}

engine::Vec2 StaticVariable::position(const engine::SceneObject* object) {
  return object ? object->WorldPosition().XY() : engine::Vec2{};
}

// Expects digits without "#", as one is put in front: "FF8800" works, while "#FF8800" becomes
// "##FF8800" and ends in the error line and white. Colour names fail too, since "#red" is read as
// hex.
engine::Color StaticVariable::toColor(std::string_view hex) {
  std::string text = "#";
  text += hex;
  if (auto color = HtmlColor::TryParse(text)) return *color;
  engine::Log::Error("Invalid hexadecimal color value: " + std::string(hex));
  return engine::Color::White();
}
