/*
 * Works out what each camera draws and in what order, then adds a final pass for overlay canvases.
 * Build first walks the scene into canvas batches, lays out the root canvases, and then filters
 * and sorts renderers and batches per camera. The passes hold pointers into batches_, so that
 * vector must be complete before the first pass is made and stay unchanged while the passes are in
 * use.
 */
#include "engine/render/frame_order.h"

#include <algorithm>
#include <tuple>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/renderer_component.h"
#include "engine/render/sorting_layers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

// The position in names_ is the sort key. An unknown name falls back to the position of "Default",
// or to 0 if that is absent too.
int SortingLayers::Order(std::string_view name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == "Default") return static_cast<int>(i);
  return 0;
}

namespace {

// Depth-first walk collecting graphics into batches: a root canvas or a nested canvas that
// overrides sorting opens its own batch; its subtree returns to the outer batch afterwards.
void Walk(SceneObject& o, std::vector<CanvasBatch>& batches, int current) {
  // An inactive object ends the walk here, so its whole subtree contributes nothing.
  if (!o.ActiveInHierarchy()) return;
  if (auto* c = o.GetComponent<Canvas>();
      c && c->Enabled() && (current < 0 || c->overrideSorting)) {
    batches.push_back({c, {}});
    // current is a by-value index: changing it affects this object and its descendants but not its
    // siblings, and it stays valid when push_back reallocates the vector.
    current = static_cast<int>(batches.size()) - 1;
  }
  // An object's own graphics go in before its children's, so children draw over their parent. With
  // no enabled canvas above, current is still -1 and the graphics are left out.
  if (current >= 0)
    for (Graphic* g : o.GetComponents<Graphic>())
      if (g->Enabled()) batches[static_cast<size_t>(current)].graphics.push_back(g);
  for (size_t i = 0; i < o.ChildCount(); ++i) Walk(*o.GetChild(i), batches, current);
}

}  // namespace

void FrameOrder::Build(const Scene& scene, const SortingLayers* layers, int screenWidth,
                       int screenHeight) {
  batches_.clear();
  passes_.clear();
  for (SceneObject* root : scene.Roots()) Walk(*root, batches_, -1);
  // Root canvases are placed for this frame's screen before anything reads their corners.
  for (const CanvasBatch& b : batches_)
    if (b.canvas->IsRootCanvas()) const_cast<Canvas*>(b.canvas)->UpdateLayout();

  std::vector<Camera*> cameras;
  for (Camera* c : scene.FindObjectsOfType<Camera>()) {
    if (!c->IsActiveAndEnabled()) continue;
    c->SetScreenSize(screenWidth, screenHeight);
    cameras.push_back(c);
  }
  // Cameras of equal depth keep the order in which the scene returned them.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  const auto layerOrder = [layers](const std::string& name) {
    return layers ? layers->Order(name) : 0;
  };

  std::vector<const RendererComponent*> renderers;
  for (RendererComponent* r : scene.FindObjectsOfType<RendererComponent>())
    if (r->IsActiveAndEnabled()) renderers.push_back(r);

  for (Camera* cam : cameras) {
    const float eyeZ = cam->Object().WorldPosition().z;
    struct Keyed {
      int layer, order;
      float distance;
      // The counter runs through the renderers first and then the canvas batches, so on a full tie
      // a canvas draws after, and thus over, a renderer.
      size_t sequence;
      FrameItem item;
    };
    std::vector<Keyed> keyed;
    size_t seq = 0;
    for (const RendererComponent* r : renderers) {
      const int objectLayer = r->Object().layer;
      if (objectLayer < 0 || objectLayer > 31 || !(cam->cullingMask & (1 << objectLayer))) continue;
      // Distance is the difference in world z alone, whatever the camera's rotation: an object at
      // z 10 seen from z -10 gets 20.
      keyed.push_back({layerOrder(r->sortingLayerName),
                       r->sortingOrder,
                       r->Object().WorldPosition().z - eyeZ,
                       seq++,
                       {r, nullptr}});
    }
    for (const CanvasBatch& b : batches_) {
      // The root canvas decides whether and where a batch shows, while the batch's own canvas
      // supplies the sorting values. A nested canvas can therefore change its order but not its
      // render mode.
      const Canvas& root = b.canvas->RootCanvas();
      bool shown = false;
      if (root.renderMode == RenderMode::ScreenSpaceCamera) shown = root.worldCamera == cam;
      if (root.renderMode == RenderMode::WorldSpace) {
        const int l = root.Object().layer;
        shown = l >= 0 && l <= 31 && (cam->cullingMask & (1 << l));
      }
      if (!shown) continue;
      keyed.push_back({layerOrder(b.canvas->sortingLayerName),
                       b.canvas->sortingOrder,
                       b.canvas->Object().WorldPosition().z - eyeZ,
                       seq++,
                       {nullptr, &b}});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
      if (a.layer != b.layer) return a.layer < b.layer;
      if (a.order != b.order) return a.order < b.order;
      // The larger distance sorts first, so an item at 20 is drawn before one at 5 and the nearer
      // one covers it.
      if (a.distance != b.distance) return a.distance > b.distance;
      return a.sequence < b.sequence;
    });
    CameraPass pass{cam, {}};
    for (const Keyed& k : keyed) pass.items.push_back(k.item);
    passes_.push_back(std::move(pass));
  }

  // This pass is added even when it has no items, so passes_ ends with a null-camera pass after
  // every Build. A camera-space canvas without a camera is drawn here as well.
  CameraPass overlay{nullptr, {}};
  std::vector<const CanvasBatch*> overlays;
  for (const CanvasBatch& b : batches_) {
    const Canvas& root = b.canvas->RootCanvas();
    if (root.renderMode == RenderMode::ScreenSpaceOverlay ||
        (root.renderMode == RenderMode::ScreenSpaceCamera && !root.worldCamera))
      overlays.push_back(&b);
  }
  // Sorting layers play no part among overlays; equal orders keep the walk's order, which puts a
  // nested batch after its parent's.
  std::stable_sort(overlays.begin(), overlays.end(),
                   [](const CanvasBatch* a, const CanvasBatch* b) {
                     return a->canvas->sortingOrder < b->canvas->sortingOrder;
                   });
  for (const CanvasBatch* b : overlays) overlay.items.push_back({nullptr, b});
  passes_.push_back(std::move(overlay));
}

}  // namespace engine
