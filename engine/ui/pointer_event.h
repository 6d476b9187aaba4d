// What the UI event system tells a UI element about the pointer, and the interfaces an
// element's component implements to hear it. A handler is looked up from the element under
// the pointer towards the root: the first active, enabled component implementing the
// interface gets the event. Main thread.
#pragma once

#include "engine/core/math.h"

namespace engine {

class SceneObject;

struct PointerEventData {
  int pointerId = 0;
  Vec2 position;  // screen pixels, origin bottom left
  Vec2 delta;     // movement since the previous event
  Vec2 pressPosition;
  SceneObject* pointerEnter = nullptr;  // the element under the pointer when the event was made
  SceneObject* pointerPress = nullptr;
  SceneObject* pointerDrag = nullptr;
  bool dragging = false;
  bool eligibleForClick = false;
  // The press ends without a release by the player: the touch was taken away, or a layer came
  // up over it. Pointer up still comes; no click follows.
  bool cancelled = false;
  float scrollDelta = 0;  // the wheel's turn of this frame, in notches (positive: up)
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& data) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& data) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& data) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& data) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& data) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& data) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(const PointerEventData& data) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(const PointerEventData& data) = 0;
};

}  // namespace engine
