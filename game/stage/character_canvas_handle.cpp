/*
 * Looks up the panel's parts by child position or name on each call instead of caching them, so
 * the accessors return null while a part is absent. CreateCanvas arranges the buttons for the
 * current theme, and Update then runs one of two countdowns: Delay hides the panel in the default
 * themes, clipCaculate drains the gauge in the custom ones. Once the gauge falls below zero,
 * Update invokes the remove button's own onClick, so expiry takes the same path as a press.
 */
#include "game/stage/character_canvas_handle.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "game/session/game_manager.h"

namespace {

// An index that matches no child, such as -1, hides them all.
void ShowOnly(engine::SceneObject* parent, int index) {
  if (!parent) return;
  for (size_t i = 0; i < parent->ChildCount(); ++i)
    parent->GetChild(i)->SetActive(static_cast<int>(i) == index);
}

void SetActive(engine::SceneObject* object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

// A copy has to drive its own indicators and gauge, not those of the object it was cloned from.
void CharacterCanvasHandle::OnCloned(const engine::CloneMap& map) {
  MuteParent = map.Map(MuteParent);
  HeadphoneParent = map.Map(HeadphoneParent);
  clipTimeImage = map.Map(clipTimeImage);
}

engine::SceneObject* CharacterCanvasHandle::Panel() const {
  return Object().ChildCount() > 0 ? Object().GetChild(0) : nullptr;
}

engine::SceneObject* CharacterCanvasHandle::PanelChild(size_t index) const {
  engine::SceneObject* panel = Panel();
  return panel && index < panel->ChildCount() ? panel->GetChild(index) : nullptr;
}

engine::Button* CharacterCanvasHandle::RemoveButton() const {
  engine::SceneObject* panel = Panel();
  engine::SceneObject* button = panel ? panel->Find("BtnRemove") : nullptr;
  return button ? button->GetComponent<engine::Button>() : nullptr;
}

engine::Button* CharacterCanvasHandle::MuteButton() const {
  engine::SceneObject* button = PanelChild(2);
  return button ? button->GetComponent<engine::Button>() : nullptr;
}

engine::Button* CharacterCanvasHandle::HeadphoneButton() const {
  engine::SceneObject* button = PanelChild(3);
  return button ? button->GetComponent<engine::Button>() : nullptr;
}

void CharacterCanvasHandle::CreateCanvas() {
  GameManager* game = GameManager::Get();
  if (game && game->IsGameDefault()) {
    SetShown(false);
    SetActive(PanelChild(0), false);
    SetActive(PanelChild(2), true);
    SetActive(PanelChild(3), true);
  } else if (game && game->IsGameCustom()) {
    SetShown(true);
    SetActive(PanelChild(0), true);
    SetActive(PanelChild(2), false);
    SetActive(PanelChild(3), false);
    if (clipTimeImage) clipTimeImage->fillAmount = 1.0f;
    // Both start at 25, so clipLenght stays the divisor while clipCaculate falls: with 10 seconds
    // left the gauge shows 10 / 25 = 0.4.
    clipCaculate = clipLenght = kBattleLifeSeconds;
  }
  // The panel draws above the stage figures.
  if (auto* canvas = Object().GetComponent<engine::Canvas>()) {
    // The order within this layer is set by GameSpawn::StackRows.
    canvas->overrideSorting = true;
    canvas->sortingLayerName = "Character";
  }
}

void CharacterCanvasHandle::SetMuteCharacterUI(int index) {
  ShowOnly(MuteParent, index);
}

// Child 1 is the solo-on look, so the answer follows the last SetHeadphoneCharacterUI call: 1
// gives true, 0 gives false.
bool CharacterCanvasHandle::SoloShown() const {
  return HeadphoneParent && HeadphoneParent->ChildCount() > 1 &&
         HeadphoneParent->GetChild(1)->ActiveSelf();
}

void CharacterCanvasHandle::SetHeadphoneCharacterUI(int index) {
  ShowOnly(HeadphoneParent, index);
}

void CharacterCanvasHandle::Update() {
  GameManager* game = GameManager::Get();
  if (!game) return;
  const float dt = GetEngine().GetClock().DeltaTime();
  if (game->IsGameDefault()) {
    // OnEnable and BtnReset both refill Delay to 5 seconds.
    Delay -= dt;
    if (Delay < 0) SetShown(false);
  } else if (game->IsGameCustom() && clipCaculate > 0) {
    clipCaculate -= dt;
    if (clipCaculate >= 0) {
      if (clipTimeImage) clipTimeImage->fillAmount = clipCaculate / clipLenght;
    } else {
      if (clipTimeImage) clipTimeImage->fillAmount = 0;
      if (engine::Button* remove = RemoveButton()) remove->onClick.Invoke();
    }
  }
}
