/*
 * Turns a frame's touch and wheel input into calls on UI handlers. Process drives a small state
 * machine: Press picks the objects that will hear the gesture and stores them in pointer_, and
 * Move and Release address those stored objects even when the pointer has left them. RaycastTop
 * finds the graphic, FindHandler the component at or above it, and HandlerOn checks a stored
 * object again before an event goes out. The scene's destroy listener leads to Forget, which
 * clears remembered pointers.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/sorting_layers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen.h"
#include "engine/ui/selectable.h"

namespace engine {
namespace {

// The first active, enabled component implementing T from `object` up to the root.
template <typename T>
std::pair<SceneObject*, T*> FindHandler(SceneObject* object) {
  for (SceneObject* o = object; o; o = o->Parent()) {
    if (!o->ActiveInHierarchy()) continue;
    for (const auto& c : o->Components()) {
      if (c->IsDestroyed() || !c->Enabled()) continue;
      if (auto* h = dynamic_cast<T*>(c.get())) return {o, h};
    }
  }
  return {nullptr, nullptr};
}

// Looks at this one object without climbing, and accepts null. Drag, up and click events go
// through it because the object chosen at the press may since have been deactivated or destroyed.
template <typename T>
T* HandlerOn(SceneObject* object) {
  if (!object || object->IsDestroyed() || !object->ActiveInHierarchy()) return nullptr;
  for (const auto& c : object->Components()) {
    if (c->IsDestroyed() || !c->Enabled()) continue;
    if (auto* h = dynamic_cast<T*>(c.get())) return h;
  }
  return nullptr;
}

// A handler that is a Selectable hears the pointer only while interactable.
template <typename T>
bool Allowed(T* handler) {
  if (auto* s = dynamic_cast<Selectable*>(handler)) return s->IsInteractable();
  return true;
}

}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(engine) {
  // The listener captures `this`, so the destructor has to remove it, and the scene must still
  // exist by then.
  destroyListener_ =
      engine_.GetScene().AddDestroyListener([this](const void* gone) { Forget(gone); });
}

EventSystem::~EventSystem() {
  engine_.GetScene().RemoveDestroyListener(destroyListener_);
}

EventSystem* EventSystem::Current() {
  Engine* e = Engine::Current();
  return e ? e->GetService<EventSystem>() : nullptr;
}

SceneObject* EventSystem::CurrentSelectedGameObject() const {
  return selected_ && !selected_->IsDestroyed() ? selected_ : nullptr;
}

void EventSystem::SetSelectedGameObject(SceneObject* object) {
  selected_ = object;
}

Graphic* EventSystem::RaycastTop(Vec2 screenPoint) {
  const Screen& screen = Screen::Of(&engine_);
  // The draw order is rebuilt on every call, so a raycast costs a full build; hence the hover
  // test's check for movement.
  order_.Build(engine_.GetScene(), engine_.GetService<SortingLayers>(), screen.Width(),
               screen.Height());
  const auto& passes = order_.Passes();
  // What is drawn last lies on top, so passes, items and graphics are all walked backwards and the
  // first hit wins.
  for (auto pass = passes.rbegin(); pass != passes.rend(); ++pass) {
    for (auto item = pass->items.rbegin(); item != pass->items.rend(); ++item) {
      if (!item->batch) continue;
      const auto& graphics = item->batch->graphics;
      for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
        if (!(*g)->IsRaycastable()) continue;
        const Canvas* canvas = (*g)->GetCanvas();
        if (!canvas) continue;
        if ((*g)->HitTest(canvas->ScreenToWorld(screenPoint))) return *g;
      }
    }
  }
  return nullptr;
}

void EventSystem::OnFramePhase(FramePhase phase) {
  if (phase == FramePhase::Input) Process();
}

void EventSystem::Forget(const void* destroyed) {
  // Destroyed objects are freed between frames: no remembered pointer may outlive its object.
  for (SceneObject** p :
       {&selected_, &over_, &pointer_.pointerPress, &pointer_.pointerDrag, &pointer_.pointerEnter})
    if (*p == destroyed) *p = nullptr;
}

void EventSystem::Process() {
  // Root canvases are placed for this frame before any pointer test and any update reads a
  // UI node's world position.
  Scene& scene = engine_.GetScene();
  // The version starts at UINT64_MAX so that the first frame does the lookup. Forget does not
  // cover canvases_: its pointers rely on the version changing when a canvas comes or goes.
  if (canvasesVersion_ != scene.StructureVersion()) {
    canvases_ = scene.FindObjectsOfType<Canvas>();
    canvasesVersion_ = scene.StructureVersion();
  }
  for (Canvas* c : canvases_)
    if (c->IsRootCanvas()) c->UpdateLayout();
  const Input* input = engine_.GetService<Input>();
  if (!input) return;
  if (input->MouseScrollDelta() != 0) {
    const Vec2 mouse{input->MousePosition().x, input->MousePosition().y};
    Graphic* g = RaycastTop(mouse);
    auto [object, scroll] = FindHandler<IScrollHandler>(g ? g->ObjectPtr() : nullptr);
    if (scroll) {
      // A separate event object, so that scrolling leaves the state of a held press in pointer_
      // alone.
      PointerEventData wheel;
      wheel.position = mouse;
      wheel.scrollDelta = input->MouseScrollDelta();
      wheel.pointerEnter = object;
      scroll->OnScroll(wheel);
    }
  }
  if (input->TouchCount() == 0) {
    // The touch vanished without an Ended or Canceled phase: end the press at its last known
    // position, without a click.
    if (pressed_) Release(pointer_.position, true);
    // Hovering: looked up again only when the mouse moved.
    const Vec2 mouse{input->MousePosition().x, input->MousePosition().y};
    if (mouse != lastHover_) {
      lastHover_ = mouse;
      Graphic* g = RaycastTop(mouse);
      over_ = g ? g->ObjectPtr() : nullptr;
    }
    return;
  }
  const Touch t = input->GetTouch(0);
  if (t.phase == TouchPhase::Began) ignoreTouch_ = false;
  if (ignoreTouch_) return;
  if (pressed_ && layers_.TopId() != pressLayer_) {
    // A layer came up (or went) under a held pointer: what was pressed no longer hears it.
    Release(pointer_.position, true);
    // A touch ending in this very frame leaves nothing to ignore. Otherwise the flag holds until
    // the next Began, which clears it above, ahead of the early return.
    ignoreTouch_ = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    return;
  }
  switch (t.phase) {
    case TouchPhase::Began:
      if (pressed_) Release(pointer_.position, true);
      Press(t.position);
      break;
    case TouchPhase::Moved:
      if (pressed_) Move(t.position);
      break;
    case TouchPhase::Stationary:
      break;
    case TouchPhase::Ended:
      if (pressed_) {
        // The last movement is delivered first: it may still cross the drag threshold and so rule
        // out the click.
        Move(t.position);
        Release(t.position, false);
      }
      break;
    case TouchPhase::Canceled:
      if (pressed_) Release(t.position, true);
      break;
  }
}

void EventSystem::Press(Vec2 position) {
  Graphic* g = RaycastTop(position);
  over_ = g ? g->ObjectPtr() : nullptr;
  pointer_ = {};
  pointer_.position = pointer_.pressPosition = position;
  pointer_.pointerEnter = over_;
  pointer_.eligibleForClick = true;
  pressed_ = true;
  pressLayer_ = layers_.TopId();

  // Selection follows the press: the control pressed, or nothing.
  auto [selObject, selectable] = FindHandler<Selectable>(over_);
  // Set before any handler runs, so a selection made inside OnPointerDown stands.
  selected_ = selectable && selectable->IsInteractable() ? selObject : nullptr;

  auto [downObject, down] = FindHandler<IPointerDownHandler>(over_);
  if (down && !Allowed(down)) down = nullptr, downObject = nullptr;
  SceneObject* press = downObject;
  // Without a usable down handler the nearest click handler counts as pressed. When a child takes
  // the down event, the child is what Release compares, so a click handler on its parent gets no
  // click.
  if (!press) press = FindHandler<IPointerClickHandler>(over_).first;
  pointer_.pointerPress = press;
  pointer_.pointerDrag = FindHandler<IDragHandler>(over_).first;
  if (down) down->OnPointerDown(pointer_);
  if (auto* init = HandlerOn<IInitializePotentialDragHandler>(pointer_.pointerDrag))
    init->OnInitializePotentialDrag(pointer_);
}

void EventSystem::Move(Vec2 position) {
  // Must be taken before the position is overwritten.
  pointer_.delta = position - pointer_.position;
  pointer_.position = position;
  if (!pointer_.pointerDrag || (pointer_.delta.x == 0 && pointer_.delta.y == 0)) return;
  if (!pointer_.dragging) {
    // Measured from the press point, not from the last move. With a threshold of 10, a press at
    // x=100 moved to 106 waits; at 112 the distance is 12 and the drag begins, with a delta of 6.
    if (Vec2::Distance(position, pointer_.pressPosition) < pixelDragThreshold) return;
    pointer_.dragging = true;
    if (auto* begin = HandlerOn<IBeginDragHandler>(pointer_.pointerDrag))
      begin->OnBeginDrag(pointer_);
    // A drag taken by another element than the pressed one releases the press: no click.
    if (pointer_.pointerPress != pointer_.pointerDrag) {
      if (auto* up = HandlerOn<IPointerUpHandler>(pointer_.pointerPress)) up->OnPointerUp(pointer_);
      pointer_.eligibleForClick = false;
      pointer_.pointerPress = nullptr;
    }
  }
  // The move that begins a drag also reaches here, so OnBeginDrag is followed at once by a first
  // OnDrag.
  if (auto* drag = HandlerOn<IDragHandler>(pointer_.pointerDrag)) drag->OnDrag(pointer_);
}

void EventSystem::Release(Vec2 position, bool cancelled) {
  pointer_.position = position;
  Graphic* g = RaycastTop(position);
  over_ = g ? g->ObjectPtr() : nullptr;
  pointer_.pointerEnter = over_;
  pointer_.cancelled = cancelled;
  if (auto* up = HandlerOn<IPointerUpHandler>(pointer_.pointerPress)) up->OnPointerUp(pointer_);
  if (!cancelled && pointer_.eligibleForClick && pointer_.pointerPress) {
    // Compares handlers, not graphics: pressing a button's label and releasing on its background
    // still clicks, as both lead up to the same object.
    SceneObject* clickObject = FindHandler<IPointerClickHandler>(over_).first;
    if (clickObject == pointer_.pointerPress)
      if (auto* click = HandlerOn<IPointerClickHandler>(clickObject))
        click->OnPointerClick(pointer_);
  }
  if (pointer_.dragging)
    if (auto* end = HandlerOn<IEndDragHandler>(pointer_.pointerDrag)) end->OnEndDrag(pointer_);
  // Cleared after the handlers, which can therefore still read `dragging` and both targets during
  // the release.
  pressed_ = false;
  pointer_.dragging = false;
  pointer_.pointerPress = pointer_.pointerDrag = nullptr;
}

}  // namespace engine
