/*
 * Takes a popup between open and closed with a flag, two hooks and a tween on its panel. Show and
 * Hide flip IsActive first and do nothing when it already has the wanted value, then call the hook
 * and start the animation. A close ends in Finish, at once or when its tween completes, and only
 * there is the object deactivated.
 */
#include "game/screens/popup_canvas.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/tween/object_tweens.h"

engine::TweenManager* PopupCanvas::Tweens() {
  engine::Engine* engine = engine::Engine::Current();
  return engine ? engine->GetService<engine::TweenManager>() : nullptr;
}

void PopupCanvas::Show(::Popup p) {
  if (p != popup) {
    Hide();
    return;
  }
  if (IsActive) return;
  IsActive = true;
  // Cleared before onShow, so the hook can set an action for this opening.
  onCloseAction = nullptr;
  Object().SetActive(true);
  onShow();
  ShowAnimation();
}

void PopupCanvas::Hide() {
  if (!IsActive) return;
  IsActive = false;
  // Runs before the animation, which may finish at once, so the hook can still set onCloseAction.
  onHide();
  HideAnimation();
}

void PopupCanvas::ShowAnimation() {
  engine::TweenManager* tweens = Tweens();
  if (!panel || !tweens || popupAnimation == ::PopupAnimation::None) return;
  engine::SceneObject& node = panel->Object();
  engine::RectTransform* rect = panel;
  switch (popupAnimation) {
    case ::PopupAnimation::Punch:
      // The last Punch close left the scale at 0: the punch swings around 1.
      node.localScale = engine::Vec3::One();
      engine::KillTweens(*tweens, node);
      engine::PunchLocalScale(*tweens, node, {0.1f, 0.1f, 0.1f}, kPunchSeconds, 2, 0.2f);
      break;
    case ::PopupAnimation::MoveToUp: {
      // Starts 1200 below the rest position, y = 0, and rises to it in 0.3 s; x is read again at
      // each step and kept.
      rect->SetAnchoredPosition({rect->AnchoredPosition().x, -kMoveOffset});
      engine::KillTweens(*tweens, node);
      tweens
          ->To([rect] { return rect->AnchoredPosition().y; },
               [rect](float y) {
                 rect->SetAnchoredPosition({rect->AnchoredPosition().x, y});
               },
               0.0f, kMoveSeconds)
          .SetTarget(&node);
      break;
    }
    case ::PopupAnimation::MoveToRight: {
      rect->SetAnchoredPosition({kMoveOffset, rect->AnchoredPosition().y});
      engine::KillTweens(*tweens, node);
      tweens
          ->To([rect] { return rect->AnchoredPosition().x; },
               [rect](float x) {
                 rect->SetAnchoredPosition({x, rect->AnchoredPosition().y});
               },
               0.0f, kMoveSeconds)
          .SetTarget(&node);
      break;
    }
    case ::PopupAnimation::None:
      break;
  }
}

void PopupCanvas::HideAnimation() {
  engine::TweenManager* tweens = Tweens();
  const bool animated =
      popupAnimation == ::PopupAnimation::MoveToUp || popupAnimation == ::PopupAnimation::Punch;
  if (!animated || !panel || !tweens) {
    // A MoveToRight popup has no slide-out.
    Finish();
    return;
  }
  engine::SceneObject& node = panel->Object();
  engine::KillTweens(*tweens, node);
  if (popupAnimation == ::PopupAnimation::MoveToUp) {
    engine::RectTransform* rect = panel;
    // Leaves from the panel's current y, so closing during the opening slide does not jump.
    tweens
        ->To([rect] { return rect->AnchoredPosition().y; },
             [rect](float y) {
               rect->SetAnchoredPosition({rect->AnchoredPosition().x, y});
             },
             -kMoveOffset, kMoveSeconds)
        .SetTarget(&node)
        .OnComplete([this] { Finish(); });
  } else {
    engine::TweenLocalScale(*tweens, node, engine::Vec3::Zero(), kPunchSeconds).OnComplete([this] {
      Finish();
    });
  }
}

// Empties the field before the call, so the action runs once and one set during the call is kept.
// The object is still active while it runs.
void PopupCanvas::Finish() {
  if (onCloseAction) {
    auto action = std::move(onCloseAction);
    onCloseAction = nullptr;
    action();
  }
  Object().SetActive(false);
}
