// The UI event system: once per frame, at the input phase (after the input service), it takes
// the first touch, finds the topmost UI element under it and sends pointer down, drag (after
// the pointer has moved `pixelDragThreshold` pixels; each drag event carries the movement
// since the previous one), pointer up and click to the handlers found from that element up.
// The mouse wheel goes, as a scroll event, to the handler found from the element under the mouse
// up. Pressing selects the Selectable found from the pressed element up, or clears the selection
// when there is none. Before all that it places the root canvases for the frame. An engine
// service; add it after the Input service. A press that an input layer (InputLayers) comes up
// over is cancelled, and the rest of that touch is ignored. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/frame_order.h"
#include "engine/ui/input_layers.h"
#include "engine/ui/pointer_event.h"

namespace engine {

class SceneObject;
class Graphic;
class Canvas;

class EventSystem final : public EngineService {
 public:
  explicit EventSystem(Engine& engine);
  ~EventSystem() override;
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  float pixelDragThreshold = 10;

  [[nodiscard]] SceneObject* CurrentSelectedGameObject() const;
  void SetSelectedGameObject(SceneObject* object);
  // Whether the pointer is over a UI element that catches rays.
  [[nodiscard]] bool IsPointerOverGameObject() const { return over_ != nullptr; }
  // The topmost ray-catching graphic at a screen point this frame, or null.
  [[nodiscard]] Graphic* RaycastTop(Vec2 screenPoint);

  // The layers over the game that take the input while up.
  [[nodiscard]] InputLayers& Layers() { return layers_; }
  [[nodiscard]] const InputLayers& Layers() const { return layers_; }

  void OnFramePhase(FramePhase phase) override;
  void Process();

  // The event system of the current engine, or null.
  [[nodiscard]] static EventSystem* Current();

 private:
  // Drops every remembered object the scene destroys.
  void Forget(const void* destroyed);
  void Press(Vec2 position);
  void Move(Vec2 position);
  void Release(Vec2 position, bool cancelled);

  Engine& engine_;
  FrameOrder order_;
  SceneObject* selected_ = nullptr;
  SceneObject* over_ = nullptr;
  PointerEventData pointer_;
  bool pressed_ = false;
  InputLayers layers_;
  int pressLayer_ = -1;       // the top layer when the press began
  bool ignoreTouch_ = false;  // the touch whose press a layer cancelled, until it ends
  Vec2 lastHover_{-1, -1};
  int destroyListener_ = 0;
  // The scene's canvases, looked up again only when the scene's structure changed.
  std::vector<Canvas*> canvases_;
  uint64_t canvasesVersion_ = UINT64_MAX;
};

}  // namespace engine
