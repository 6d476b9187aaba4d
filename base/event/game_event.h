// The game's static publish/subscribe bus: one event per kind of stage or UI notification.
// Publishers call the matching raise operation; every subscribed handler runs at once on the
// caller's thread (the main thread in the game), in subscription order. Subscribing and
// unsubscribing are safe from any thread. Listeners subscribe in OnEnable and unsubscribe in
// OnDisable (EventSubscriptions does both), so pooled or hidden objects hear nothing.
#pragma once

#include <string>
#include <vector>

#include "base/event/delegate.h"
#include "base/event/multicast.h"
#include "engine/core/math.h"
#include "engine/render/raycast_hit.h"

namespace engine {
class SceneObject;
}

// Handler types, one per event.
using TouchBegan = Delegate<const engine::RaycastHit&>;
using CharacterUISetup = Delegate<const std::string& /*msg*/, engine::SceneObject* /*target*/>;
using UITheme = Delegate<const std::string&>;
using UIDragDown = Delegate<const std::string&>;
using UIDrag = Delegate<const std::string&>;
using UIDragUp = Delegate<const std::string&>;
using ChangeLanguage = Delegate<>;
using TouchPBegan = Delegate<engine::Vec2>;
using TouchDrag = Delegate<engine::Vec2>;
using TouchEnded = Delegate<engine::Vec2>;
using TouchBeganPauseState = Delegate<engine::SceneObject*>;
using TouchMovePauseState = Delegate<engine::Vec2>;
using TouchEndPauseState = Delegate<engine::Vec2>;
using CreateObject = Delegate<engine::SceneObject*>;
using RemoveObject = Delegate<engine::SceneObject*>;
using ReciveMessage =
    Delegate<const std::string& /*mesage*/, const std::vector<std::string>& /*args*/>;

class GameEvent {
 public:
  GameEvent() = delete;

  // Events: subscribe and unsubscribe from anywhere; raised only through the operations below.
  static constinit inline Event<TouchBegan, GameEvent> OnTouchBegan;
  static constinit inline Event<CharacterUISetup, GameEvent> OnCharacterUISetup;
  static constinit inline Event<UITheme, GameEvent> OnUITheme;
  static constinit inline Event<UIDragDown, GameEvent> OnUIDragDown;
  static constinit inline Event<UIDrag, GameEvent> OnUIDrag;
  static constinit inline Event<UIDragUp, GameEvent> OnUIDragUp;
  static constinit inline Event<ChangeLanguage, GameEvent> OnChangeLanguage;
  static constinit inline Event<TouchPBegan, GameEvent> OnTouchPBegan;
  static constinit inline Event<TouchDrag, GameEvent> OnTouchDrag;
  static constinit inline Event<TouchEnded, GameEvent> OnTouchEnded;
  static constinit inline Event<TouchBeganPauseState, GameEvent> OnTouchBeganPauseState;
  static constinit inline Event<TouchMovePauseState, GameEvent> OnTouchMovePauseState;
  static constinit inline Event<TouchEndPauseState, GameEvent> OnTouchEndPauseState;
  static constinit inline Event<CreateObject, GameEvent> OnCreateObject;
  static constinit inline Event<RemoveObject, GameEvent> OnRemoveObject;
  // A public field: besides subscribing, callers may combine into it and invoke it directly.
  static constinit inline Multicast<ReciveMessage> OnReciveMessage;

  // Raise operations.
  static void OnTouchBeganMethod(const engine::RaycastHit& hit) { OnTouchBegan.Raise(hit); }
  static void OnCharacterUISetupMethod(const std::string& msg, engine::SceneObject* target) {
    OnCharacterUISetup.Raise(msg, target);
  }
  static void OnUIThemeMethod(const std::string& msg) { OnUITheme.Raise(msg); }
  static void OnUIDragDownMethod(const std::string& msg) { OnUIDragDown.Raise(msg); }
  static void OnUIDragMethod(const std::string& msg) { OnUIDrag.Raise(msg); }
  static void OnUIDragUpMethod(const std::string& msg) { OnUIDragUp.Raise(msg); }
  static void OnChangeLanguageMethod() { OnChangeLanguage.Raise(); }
  // Pointer position in screen pixels; raises OnTouchPBegan (the hit variant above shares the
  // name).
  static void OnTouchBeganMethod(engine::Vec2 position) { OnTouchPBegan.Raise(position); }
  static void OnTouchDragMethod(engine::Vec2 position) { OnTouchDrag.Raise(position); }
  static void OnTouchEndedMethod(engine::Vec2 position) { OnTouchEnded.Raise(position); }
  static void OnTouchBeganPauseStateMethod(engine::SceneObject* transform) {
    OnTouchBeganPauseState.Raise(transform);
  }
  static void OnTouchMovePauseStateMethod(engine::Vec2 position) {
    OnTouchMovePauseState.Raise(position);
  }
  static void OnTouchEndPauseStateMethod(engine::Vec2 position) {
    OnTouchEndPauseState.Raise(position);
  }
  static void OnCreateObjectMethod(engine::SceneObject* object) { OnCreateObject.Raise(object); }
  static void RemoveObjectMethod(engine::SceneObject* object) { OnRemoveObject.Raise(object); }
  static void OnSendMessageMethod(const std::string& mesage, const std::vector<std::string>& args) {
    OnReciveMessage.Invoke(mesage, args);
  }

  // Drops every subscription: the composition root runs it when its engine goes, so the bus
  // of a process that builds a second game starts empty.
  static void ClearAll() {
    OnTouchBegan.Clear();
    OnCharacterUISetup.Clear();
    OnUITheme.Clear();
    OnUIDragDown.Clear();
    OnUIDrag.Clear();
    OnUIDragUp.Clear();
    OnChangeLanguage.Clear();
    OnTouchPBegan.Clear();
    OnTouchDrag.Clear();
    OnTouchEnded.Clear();
    OnTouchBeganPauseState.Clear();
    OnTouchMovePauseState.Clear();
    OnTouchEndPauseState.Clear();
    OnCreateObject.Clear();
    OnRemoveObject.Clear();
    OnReciveMessage.Clear();
  }
};
