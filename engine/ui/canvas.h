// A UI canvas: the root of a tree of UI nodes, drawn either over the screen (overlay), in
// front of a camera (screen space camera: the canvas fills that camera's view, so its nodes
// live in the camera's part of world space), or as a plane in the world. A root canvas sizes
// its own rectangle to the screen divided by the scale factor, which follows the reference
// resolution (landscape 1920x1080) blending width and height by `matchWidthOrHeight`.
// A nested canvas with `overrideSorting` draws with its own sorting instead of its parent's.
// Main thread.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Cloneable<Canvas> {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // The camera that draws a screen-space-camera canvas, and the event camera of a world canvas.
  Camera* worldCamera = nullptr;
  float planeDistance = 100;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  bool overrideSorting = false;
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;

  // The canvas of `object` (added when it has none) made a screen overlay that draws in its
  // own `sortingOrder`: the layer a view puts above the game.
  static Canvas& OverlayOn(SceneObject& object, int sortingOrder);

  [[nodiscard]] bool IsRootCanvas() const;
  // The canvas whose sorting this one draws with (itself when root or overriding).
  [[nodiscard]] const Canvas& SortingCanvas() const;
  // The root canvas above this one (itself when root).
  [[nodiscard]] const Canvas& RootCanvas() const;
  // Screen pixels per canvas unit (root canvases; nested ones answer their root's).
  [[nodiscard]] float ScaleFactor() const;
  // The camera screen points of this canvas are seen through; null for overlay canvases,
  // where a world point is a screen pixel.
  [[nodiscard]] Camera* EventCamera() const;

  // Places a root canvas for the current screen and camera; run every frame (by its update,
  // the UI event system and the renderer), and by code that moves a canvas at once.
  void UpdateLayout();

  void OnCloned(const CloneMap& map) override;

  // Screen point of a world point seen through this canvas, and back (on the canvas plane).
  [[nodiscard]] Vec2 WorldToScreen(Vec3 world) const;
  [[nodiscard]] Vec3 ScreenToWorld(Vec2 screen) const;

 protected:
  // Gives the canvas its node, sized for the screen, so children can be laid out in it at
  // once; where it stands is set by UpdateLayout, after the scene has set the render mode.
  void Awake() override;
  void Update() override { UpdateLayout(); }
};

}  // namespace engine
