/*
 * Builds UI nodes by composing a few small steps. Node creates a scene object and Lay copies a
 * Place onto its RectTransform; Fill, Picture and Write then add a component that draws on that
 * object. Labels, tags, buttons, frames and popups are made from these steps, with their parts as
 * child nodes. The kit keeps no record of what it made, so callers work through the references
 * returned.
 */
#include "engine/ui/ui_kit.h"

#include <array>
#include <utility>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/hover_tag.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// The scene is held by reference and must outlive the kit.
UiKit::UiKit(Scene& scene, std::filesystem::path media) : scene_(scene), media_(std::move(media)) {}

RectTransform& UiKit::Lay(SceneObject& object, const Place& place) {
  auto* rect = object.GetComponent<RectTransform>();
  // An object that already has a RectTransform keeps it and is laid out afresh, so pointers to it
  // stay good.
  if (!rect) rect = &object.AddComponent<RectTransform>();
  // The anchors and pivot first: the anchored position is measured from them.
  rect->anchorMin = place.anchorMin;
  rect->anchorMax = place.anchorMax;
  rect->pivot = place.pivot;
  rect->sizeDelta = place.size;
  rect->SetAnchoredPosition(place.at);
  return *rect;
}

RectTransform& UiKit::Node(const std::string& name, SceneObject* parent, const Place& place) const {
  return Lay(scene_.CreateObject(name, parent), place);
}

RectTransform& UiKit::Stretch(const std::string& name, SceneObject* parent) const {
  return Node(name, parent, Place::Fill());
}

Image& UiKit::Fill(SceneObject& object, Color colour, bool takesTouches) {
  auto& image = object.AddComponent<Image>();
  image.color = colour;
  image.raycastTarget = takesTouches;
  return image;
}

Image& UiKit::Picture(SceneObject& object, const std::string& relative) const {
  auto& image = object.AddComponent<Image>();
  // With an empty path the sprite stays unset; joining it to the media folder would try to load
  // the folder itself.
  if (!relative.empty()) image.sprite = Sprite::LoadPng((media_ / relative).string());
  image.preserveAspect = true;
  return image;
}

Text& UiKit::Write(SceneObject& object, const std::string& text, const TextStyle& style) {
  auto& label = object.AddComponent<Text>();
  label.text = text;
  label.fontSize = style.fontSize;
  label.color = style.color;
  label.alignment = style.alignment;
  label.wordWrap = style.wordWrap;
  // A label often covers the button it names; as a ray target it could take the press meant for
  // the button's face.
  label.raycastTarget = false;
  return label;
}

Text& UiKit::Label(const std::string& name, SceneObject* parent, const Place& place,
                   const std::string& text, const TextStyle& style) const {
  return Write(Node(name, parent, place).Object(), text, style);
}

Text& UiKit::Caption(SceneObject& parent, const std::string& text, const TextStyle& style) const {
  return Label("Label", &parent, Place::Fill(), text, style);
}

Text& UiKit::Tag(SceneObject& under, const std::string& text, bool onHover) const {
  constexpr float kHeight = 34;
  constexpr float kGap = 4;
  const auto* rect = under.GetComponent<RectTransform>();
  // Without a RectTransform the tag is placed as if under a point, 10 units wide.
  const Vec2 size = rect ? rect->Size() : Vec2{0, 0};
  // The offset runs from centre to centre: half of each height, then the gap. Under a node 100
  // high, y is -(100 + 34) / 2 - 4 = -71, so the tag's top edge lies at -54, 4 below the node's
  // bottom edge at -50. The size is read once, so a later resize of the node does not move the tag
  // to match.
  RectTransform& tag =
      Node("Tag", &under, Place::At({0, -(size.y + kHeight) / 2 - kGap}, {size.x + 10, kHeight}));
  Fill(tag.Object(), {0, 0, 0, 0.65f}, false);
  Text& label = Caption(tag.Object(), text, {.fontSize = 24});
  if (onHover) {
    // The HoverTag goes on the node being hovered, not on the tag, which starts inactive.
    under.AddComponent<HoverTag>().tag = &tag.Object();
    tag.Object().SetActive(false);
  }
  return label;
}

Button& UiKit::PictureButton(const std::string& name, SceneObject* parent, const Place& place,
                             const std::string& picture) const {
  SceneObject& object = Node(name, parent, place).Object();
  // The name is given without folder or extension: "play" reads ui/buttons/play.png under the
  // media folder.
  Picture(object, "ui/buttons/" + picture + ".png");
  return object.AddComponent<Button>();
}

LabelledButton UiKit::ColourButton(const std::string& name, SceneObject* parent, const Place& place,
                                   Color colour, const std::string& text,
                                   const TextStyle& style) const {
  SceneObject& object = Node(name, parent, place).Object();
  // The face is a ray target by Fill's default, while the label laid over it is not, so presses
  // land on the object that holds the button.
  Fill(object, colour);
  auto& button = object.AddComponent<Button>();
  return {button, Label(name + " Label", &object, Place::Fill(), text, style)};
}

RectTransform& UiKit::Frame(const std::string& name, SceneObject* parent, float thickness,
                            Color colour, const Place& place) const {
  RectTransform& frame = Node(name, parent, place);
  struct Edge {
    const char* name;
    Vec2 min, max, size;
  };
  // Each bar's two anchors are the ends of one edge, so its length comes from the frame and its
  // size delta adds only the thickness. The centred pivot puts half on either side: a thickness of
  // 4 reaches 2 inside and 2 outside the frame.
  const std::array<Edge, 4> edges = {{{"Top", {0, 1}, {1, 1}, {0, thickness}},
                                      {"Bottom", {0, 0}, {1, 0}, {0, thickness}},
                                      {"Left", {0, 0}, {0, 1}, {thickness, 0}},
                                      {"Right", {1, 0}, {1, 1}, {thickness, 0}}}};
  for (const Edge& edge : edges)
    Fill(Node(edge.name, &frame.Object(), Place::Span(edge.min, edge.max, edge.size)).Object(),
         colour, false);
  // Only the parent is switched off, so showing the frame again takes a single call on the
  // returned node's object.
  frame.Object().SetActive(false);
  return frame;
}

PopupNodes UiKit::Popup(const std::string& name, SceneObject* parent, Color dim,
                        const std::string& windowName, const Place& window) const {
  // The window is made a child of the backdrop, so its Place is measured against the whole covered
  // area and the two can be shown, hidden or removed together through the backdrop.
  RectTransform& backdrop = Stretch(name, parent);
  Fill(backdrop.Object(), dim, true);
  RectTransform& panel = Node(windowName, &backdrop.Object(), window);
  return {backdrop, panel};
}

}  // namespace engine
