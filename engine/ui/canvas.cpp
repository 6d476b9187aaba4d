/*
 * Works out how a canvas maps to the screen: which canvas is its root, how many pixels one unit
 * covers, which camera sees it and where its node stands. The queries climb the parent canvases,
 * and scale, camera and placement come from the root's settings, so a render mode or reference
 * resolution set on a nested canvas has no effect here. ScreenToWorld reads the root's position,
 * so UpdateLayout has to run first when the screen or camera has changed.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"

namespace engine {
namespace {
const Canvas* ParentCanvas(const Canvas& c) {
  // The search starts at the parent object, so a canvas is never found as its own parent.
  SceneObject* p = c.Object().Parent();
  return p ? p->GetComponentInParent<Canvas>() : nullptr;
}
}  // namespace

Canvas& Canvas::OverlayOn(SceneObject& object, int sortingOrder) {
  auto* canvas = object.GetComponent<Canvas>();
  if (!canvas) canvas = &object.AddComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceOverlay;
  canvas->overrideSorting = true;
  canvas->sortingOrder = sortingOrder;
  return *canvas;
}

bool Canvas::IsRootCanvas() const {
  return ParentCanvas(*this) == nullptr;
}

const Canvas& Canvas::SortingCanvas() const {
  const Canvas* c = this;
  // Stops at the nearest overriding canvas, or at the root whatever its flag says.
  while (!c->overrideSorting) {
    const Canvas* p = ParentCanvas(*c);
    if (!p) break;
    c = p;
  }
  return *c;
}

const Canvas& Canvas::RootCanvas() const {
  const Canvas* c = this;
  while (const Canvas* p = ParentCanvas(*c)) c = p;
  return *c;
}

float Canvas::ScaleFactor() const {
  const Canvas& root = RootCanvas();
  if (root.renderMode == RenderMode::WorldSpace) return 1.0f;
  const Screen& screen = Screen::Of(&GetEngine());
  // A zero or negative reference side falls back to the default, which keeps the division and
  // logarithm valid.
  const float rw = root.referenceResolution.x > 0 ? root.referenceResolution.x : 1920;
  const float rh = root.referenceResolution.y > 0 ? root.referenceResolution.y : 1080;
  const float lw = std::log2(static_cast<float>(screen.Width()) / rw);
  const float lh = std::log2(static_cast<float>(screen.Height()) / rh);
  const float m = std::clamp(root.matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms lets doubling and halving cancel out: at 3840x540 against 1920x1080 with a
  // match of 0.5, lw is 1 and lh is -1, so the scale is 1.
  return std::pow(2.0f, lw + (lh - lw) * m);
}

Camera* Canvas::EventCamera() const {
  const Canvas& root = RootCanvas();
  if (root.renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  // Without its camera such a canvas answers like an overlay, matching the fallback in
  // UpdateLayout; a world canvas goes on to the scene's main camera.
  if (root.renderMode == RenderMode::ScreenSpaceCamera && !root.worldCamera) return nullptr;
  if (root.worldCamera) return root.worldCamera;
  return Camera::Main(GetScene());
}

void Canvas::Awake() {
  auto* rt = Object().GetComponent<RectTransform>();
  if (rt || !IsRootCanvas()) return;
  rt = &Object().AddComponent<RectTransform>();
  if (renderMode == RenderMode::WorldSpace) return;  // a world canvas keeps the size it is given
  const Screen& screen = Screen::Of(&GetEngine());
  const float scale = ScaleFactor();
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->sizeDelta = {static_cast<float>(screen.Width()) / scale,
                   static_cast<float>(screen.Height()) / scale};
}

void Canvas::UpdateLayout() {
  if (!IsRootCanvas() || renderMode == RenderMode::WorldSpace) return;
  SceneObject& o = Object();
  auto* rt = o.GetComponent<RectTransform>();
  if (!rt) rt = &o.AddComponent<RectTransform>();
  const Screen& screen = Screen::Of(&GetEngine());
  const float scale = ScaleFactor();
  rt->anchorMin = rt->anchorMax = {0, 0};
  // With a centred pivot, the positions set below are the middle of the screen.
  rt->pivot = {0.5f, 0.5f};
  rt->sizeDelta = {static_cast<float>(screen.Width()) / scale,
                   static_cast<float>(screen.Height()) / scale};
  o.localEulerAngles = {};
  if (renderMode == RenderMode::ScreenSpaceCamera && worldCamera) {
    worldCamera->SetScreenSize(screen.Width(), screen.Height());
    const Vec3 eye = worldCamera->Object().WorldPosition();
    // The rectangle is the screen size divided by `scale`, so multiplying by it here makes the
    // canvas span exactly the screen's pixels.
    const float unit = worldCamera->UnitsPerPixel() * scale;
    o.SetWorldPosition({eye.x, eye.y, eye.z + planeDistance});
    // localScale is relative to the parent, so the parent's world scale is divided out.
    const Vec3 parentScale = o.Parent() ? o.Parent()->LossyScale() : Vec3::One();
    o.localScale = {unit / parentScale.x, unit / parentScale.y, unit / parentScale.z};
  } else {
    // Overlay, or a camera canvas without its camera: world units are screen pixels.
    o.SetWorldPosition(
        {static_cast<float>(screen.Width()) / 2, static_cast<float>(screen.Height()) / 2, 0});
    o.localScale = {scale, scale, scale};
  }
}

void Canvas::OnCloned(const CloneMap& map) {
  worldCamera = map.Map(worldCamera);
}

Vec2 Canvas::WorldToScreen(Vec3 world) const {
  if (Camera* cam = EventCamera()) {
    const Vec3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  return {world.x, world.y};
}

Vec3 Canvas::ScreenToWorld(Vec2 screen) const {
  // Nested canvases lie on the root's plane: depth comes from the root, only x and y from the
  // camera.
  const float planeZ = RootCanvas().Object().WorldPosition().z;
  if (Camera* cam = EventCamera()) {
    const Vec3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    return {w.x, w.y, planeZ};
  }
  return {screen.x, screen.y, planeZ};
}

}  // namespace engine
