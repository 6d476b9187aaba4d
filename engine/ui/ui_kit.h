// The UI kit: the one way code builds UI nodes. A `Place` says where a node sits in its parent
// (anchors, pivot, size, offset) and reads as a declaration at the call site; `UiKit` creates
// the nodes over one scene and dresses them: plain fills, pictures from the media folder,
// labels, buttons, outline frames and popups (a dimmed backdrop that takes every touch with a
// window on it). Everything it makes is an ordinary scene object the caller then owns through
// the scene. Main thread.
#pragma once

#include <filesystem>
#include <string>

#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace engine {

class Image;
class RectTransform;
class Scene;
class SceneObject;

// Where a node sits in its parent's rectangle, as the fields of its RectTransform. `at` is the
// pivot's offset from the anchors' reference point, `size` the size delta (the node's size
// when both anchors are one point; with spread anchors, what it adds to their span).
struct Place {
  Vec2 at{0, 0};
  Vec2 size{100, 100};
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};

  // A node of `size` whose centre sits `at` from the point `anchor` of its parent.
  static constexpr Place At(Vec2 at, Vec2 size, Vec2 anchor = {0.5f, 0.5f}) {
    return {at, size, anchor, anchor, {0.5f, 0.5f}};
  }
  // A node covering its parent (grown by `size`, a negative size leaving a margin).
  static constexpr Place Fill(Vec2 size = {0, 0}, Vec2 at = {0, 0}) {
    return {at, size, {0, 0}, {1, 1}, {0.5f, 0.5f}};
  }
  // A node spanning the anchors `min`..`max` of its parent.
  static constexpr Place Span(Vec2 min, Vec2 max, Vec2 size, Vec2 at = {0, 0}) {
    return {at, size, min, max, {0.5f, 0.5f}};
  }
  [[nodiscard]] constexpr Place Pivot(Vec2 p) const {
    Place out = *this;
    out.pivot = p;
    return out;
  }
};

// How a label is written.
struct TextStyle {
  float fontSize = 36;
  Color color = Color::White();
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wordWrap = false;
};

// A button with its label, as the kit builds it.
struct LabelledButton {
  Button& button;
  Text& label;
};

// A popup as the kit builds it: the backdrop over the whole parent and the window on it.
struct PopupNodes {
  RectTransform& backdrop;
  RectTransform& window;
};

class UiKit {
 public:
  // Pictures are read from `media` (paths given relative to it).
  explicit UiKit(Scene& scene, std::filesystem::path media = {});

  [[nodiscard]] Scene& GetScene() const { return scene_; }
  [[nodiscard]] const std::filesystem::path& Media() const { return media_; }

  // A new object under `parent` (null: a root object) with its node laid out at `place`.
  RectTransform& Node(const std::string& name, SceneObject* parent, const Place& place) const;
  // A new node covering `parent`.
  RectTransform& Stretch(const std::string& name, SceneObject* parent) const;
  // Lays out the node of an existing object (added when it has none).
  static RectTransform& Lay(SceneObject& object, const Place& place);

  // A plain colour over the object's node; `takesTouches` makes it a ray target (a backdrop
  // that blocks what is under it, a button's face).
  static Image& Fill(SceneObject& object, Color colour, bool takesTouches = true);
  // The picture `relative` to the media folder over the object's node, its aspect kept; an
  // empty path gives an image without a sprite (set later by the caller).
  Image& Picture(SceneObject& object, const std::string& relative) const;

  // Text written on the object's own node; labels never take touches.
  static Text& Write(SceneObject& object, const std::string& text, const TextStyle& style);
  // A label on a node of its own at `place`.
  Text& Label(const std::string& name, SceneObject* parent, const Place& place,
              const std::string& text, const TextStyle& style) const;
  // A label named "Label" covering `parent`.
  Text& Caption(SceneObject& parent, const std::string& text, const TextStyle& style) const;

  // A short caption on a dark backing just below the node of `under` (an icon's name), a child
  // of it named "Tag"; it takes no touches. `onHover`: a tooltip, shown only while the mouse
  // pointer rests over `under`.
  Text& Tag(SceneObject& under, const std::string& text, bool onHover = false) const;

  // A button drawn by the picture ui/buttons/`picture`.png of the media folder.
  Button& PictureButton(const std::string& name, SceneObject* parent, const Place& place,
                        const std::string& picture) const;
  // The same, calling `method` of `target` (when there is one) on a click.
  template <typename T>
  Button& PictureButton(const std::string& name, SceneObject* parent, const Place& place,
                        const std::string& picture, T* target, void (T::*method)()) const {
    Button& button = PictureButton(name, parent, place, picture);
    if (target) button.onClick.AddPersistentListener(target, method);
    return button;
  }
  // A button of a plain colour with `text` written across it (a child node named
  // `name` + " Label").
  LabelledButton ColourButton(const std::string& name, SceneObject* parent, const Place& place,
                              Color colour, const std::string& text, const TextStyle& style) const;

  // An outline of four bars of `thickness`, each centred on one edge of a node at `place`: it
  // frames whatever the node is sized to once the bars are laid out again on their anchors (a
  // node keeps its local position when its parent is resized). Made inactive; the caller shows
  // it.
  RectTransform& Frame(const std::string& name, SceneObject* parent, float thickness, Color colour,
                       const Place& place = Place::At({0, 0}, {100, 100})) const;

  // A backdrop of `dim` covering `parent` that takes every touch (nothing under the popup is
  // pressed), and on it a window node at `window` named `windowName` (undressed: the caller
  // fills or pictures it).
  PopupNodes Popup(const std::string& name, SceneObject* parent, Color dim,
                   const std::string& windowName, const Place& window) const;

 private:
  Scene& scene_;
  std::filesystem::path media_;
};

}  // namespace engine
