#include "game/stage/character.h"

#include <algorithm>
#include <cmath>

#include "base/event/game_event.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"
#include "engine/render/skeleton_animation.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/canvas.h"
#include "game/session/game_manager.h"
#include "game/stage/character_canvas_handle.h"
#include "game/stage/game_spawn.h"
#include "game/stage/sound_spawn.h"

namespace {

constexpr std::string_view kCanvasName = "CharacterCanvas";
constexpr float kLookSeconds = 0.3f;
constexpr double kSoloFlipSeconds = 0.1;

void Tint(engine::SceneObject& look, engine::Color color) {
  for (auto* skeleton : look.GetComponentsInChildren<engine::SkeletonAnimation>(true)) {
    if (!skeleton->GetSkeleton()) {
      engine::Log::Error("Skeleton is null in SetColor()!");
      continue;
    }
    skeleton->GetSkeleton()->SetColor(color);
  }
}

}  // namespace

// Searched by name on each call; the result is null when the child or its component is missing, so
// callers check it.
CharacterCanvasHandle* Character::CanvasHandle() const {
  engine::SceneObject* canvas = Object().Find(kCanvasName);
  return canvas ? canvas->GetComponent<CharacterCanvasHandle>() : nullptr;
}

// Subscribed only while enabled, so a disabled figure reacts to neither taps nor button events.
void Character::OnEnable() {
  subs_.Add(GameEvent::OnTouchBegan, TouchBegan(this, &Character::OnTouchBegan));
  subs_.Add(GameEvent::OnCharacterUISetup, CharacterUISetup(this, &Character::OnCharacterUISetup));
}

void Character::OnDisable() {
  subs_.Clear();
  // Stopped tasks do not come back: a pooled figure starts with no tap pending.
  touchNumber = 0;
  touchTime = 0;
}

// The figure must already stand in its place, since a battle chooses the look from its x. Clearing
// touchDisable lets a figure removed by a double tap be tapped again when it is reused.
void Character::CreateCharacter(engine::Camera* gameCamera) {
  touchDisable = false;
  GameManager* game = GameManager::Get();
  const GameStyle style = game ? game->Style : GameStyle::Normal;
  bool matched = false;
  for (engine::SceneObject* look : Object().Children()) {
    if (look->Name() == kCanvasName) continue;
    std::optional<GameStyle> lookTheme;
    if (style == GameStyle::Battle) {
      const float x = Object().WorldPosition().x;
      if (x == 0) continue;  // exactly between the sides: every look stays as it is
      // In a battle the side decides: at x = 1.5 the battle look is shown, at x = -1.5 the normal
      // one.
      lookTheme = x > 0 ? GameStyle::Battle : GameStyle::Normal;
      if (look->Name() != GameStyleName(*lookTheme)) lookTheme.reset();
    } else if (look->Name() == GameStyleName(style) ||
               (style == GameStyle::Battle_Single && look->Name() == "Battle")) {
      lookTheme = style;
    }
    if (lookTheme) {
      matched = true;
      ShowLook(*look, *lookTheme);
    } else {
      look->SetActive(false);
    }
  }
  // Without a look the setup ends here: no buttons are wired, no panel opens and no drop sound
  // plays.
  if (!matched) {
    engine::Log::Error("Not found " + Object().Name());
    return;
  }
  CharacterCanvasHandle* handle = CanvasHandle();
  if (handle) {
    if (auto* canvas = handle->Object().GetComponent<engine::Canvas>())
      canvas->worldCamera = gameCamera;
    auto wire = [handle](engine::Button* button, auto action) {
      if (!button) return;
      // A reused figure comes through here again. Without clearing, one press would run the old
      // and the new listener, and a mute toggled twice would end where it began.
      button->onClick.RemoveAllListeners();
      button->onClick.AddListener([handle, action] {
        action();
        handle->Delay = CharacterCanvasHandle::kPanelSeconds;
      });
    };
    wire(handle->RemoveButton(), [this] { BtnRemove(); });
    wire(handle->MuteButton(), [this] { BtnSound(); });
    wire(handle->HeadphoneButton(), [this] { BtnHeadphone(); });
    handle->CreateCanvas();
  }
  ShowIndicator("Mute", "Stop");
  ShowIndicator("Headphone", "Stop");
  ShowCharacterCanvas();
  if (game) game->PlayCharacterDrop(1.0f);
}

void Character::ShowLook(engine::SceneObject& look, GameStyle theme) {
  look.SetActive(true);
  Tint(look, _activeColor);
  // The look unfolds from flat: with x = 0.8 its y grows from 0 to 0.8, so the height ends equal
  // to the width whatever y was before.
  look.localScale.y = 0;
  engine::Vec3 end = look.localScale;
  end.y = end.x;
  if (auto* tweens = GetEngine().GetService<engine::TweenManager>()) {
    // A growth still running from an earlier placing would fight the new one over the same scale.
    engine::KillTweens(*tweens, look);
    engine::TweenLocalScale(*tweens, look, end, kLookSeconds);
  } else {
    look.localScale = end;
  }
  BindLoop(theme);
}

void Character::BindLoop(GameStyle theme) {
  if (theme == GameStyle::Battle_Single) theme = GameStyle::Battle;
  SoundSpawn* sounds = SoundSpawn::Get();
  _soundPrefab = sounds ? sounds->Find(SoundSpawn::Key(Object().Name(), theme)) : nullptr;
  if (!_soundPrefab) return;
  // Placed before it is heard, so the pan never moves an audible loop.
  if (_soundPrefab->AudioSource) _soundPrefab->AudioSource->SetPan(StagePan());
  _soundPrefab->SetMute(false);
  // The loop may have been a soloist's when its last figure left: it starts without the flag.
  SetSoloFlag(false);
}

float Character::StagePan() const {
  // The slot's place across the stage, the outermost slots at +-kStageWidth; in a battle each
  // side leans to its own speaker.
  constexpr float kStageWidth = 0.6f;
  constexpr float kBattleLean = 0.25f;
  const float x = Object().WorldPosition().x;
  float widest = 0;
  if (GameSpawn* spawn = GameSpawn::Get())
    for (engine::SceneObject* slot : spawn->RuntimeDataObjects)
      if (slot) widest = std::max(widest, std::abs(slot->WorldPosition().x));
  widest = std::max(widest, std::abs(x));
  if (widest <= 0) return 0;
  const float across = x / widest;
  GameManager* game = GameManager::Get();
  if (game && game->Style == GameStyle::Battle && x != 0)
    return std::copysign(kBattleLean + (kStageWidth - kBattleLean) * std::abs(across), x);
  return kStageWidth * across;
}

void Character::SetSoloFlag(bool solo) {
  if (!_soundPrefab) return;
  // A flip still pending from an earlier press would undo this.
  if (auto* tweens = GetEngine().GetService<engine::TweenManager>())
    tweens->KillTarget(_soundPrefab);
  _soundPrefab->IsHeadphone = solo;
}

bool Character::IsSoloing() const {
  // The indicator, not the flag: the flag flips a moment after the press, and stays set on a
  // figure whose solo another figure took over.
  const CharacterCanvasHandle* handle = CanvasHandle();
  return _soundPrefab && !_soundPrefab->Mute() && handle && handle->SoloShown();
}

void Character::ShowCharacterCanvas() {
  GameManager* game = GameManager::Get();
  // Themes outside the default list never get the panel from here.
  if (!game || !game->IsGameDefault()) return;
  if (CharacterCanvasHandle* handle = CanvasHandle()) {
    handle->Delay = CharacterCanvasHandle::kPanelSeconds;
    handle->SetShown(true);
  }
}

void Character::BtnSound() {
  GameEvent::OnCharacterUISetupMethod("Mute", &Object());
}

void Character::BtnHeadphone() {
  GameEvent::OnCharacterUISetupMethod("Headphone", &Object());
}

void Character::BtnRemove() {
  // The soloist leaving ends the solo: the figures it silenced are heard again rather than
  // leaving a stage that plays nothing.
  if (IsSoloing()) GameEvent::OnCharacterUISetupMethod("Mute", nullptr);
  if (GameSpawn* spawn = GameSpawn::Get()) spawn->RemoveCharacter(&Object());
  if (_soundPrefab) _soundPrefab->SetMute(true);
}

// The first tap only starts a timer, because it can't yet be told from the start of a double tap.
// A second tap inside touchThreshold cancels that timer and presses the remove button; otherwise
// SingleTapLater acts on the single tap.
void Character::OnTouchBegan(const engine::RaycastHit& hit) {
  if (touchDisable || hit.transform != &Object()) return;
  const auto now = static_cast<float>(GetEngine().GetClock().Time());
  if (touchNumber == 0) {
    touchNumber = 1;
    touchTime = now;
    singleTap_ = StartCoroutine(SingleTapLater());
    return;
  }
  if (now - touchTime < touchThreshold) {
    // Ignores further taps on this figure until CreateCharacter runs again, so it is not removed
    // twice.
    touchDisable = true;
    StopCoroutine(singleTap_);
    engine::Log::Info("Handle double click");
    if (CharacterCanvasHandle* handle = CanvasHandle()) {
      // Invoking the button runs the listener wired in CreateCharacter, so a double tap takes the
      // same path as a press.
      engine::SceneObject* remove = handle->PanelChild(1);
      if (auto* button = remove ? remove->GetComponent<engine::Button>() : nullptr)
        button->onClick.Invoke();
    }
  }
  touchNumber = 0;
  touchTime = 0;
}

engine::Task Character::SingleTapLater() {
  co_await engine::WaitSeconds{touchThreshold};
  CharacterCanvasHandle* handle = CanvasHandle();
  if (handle && handle->IsShown()) {
    handle->SetShown(false);
  } else if (GameSpawn* spawn = GameSpawn::Get()) {
    spawn->CharacterMessage({"Character", "CharacterUICanvas", "Show"});
  }
  touchNumber = 0;
  touchTime = 0;
}

bool Character::LoopMuted() const {
  // A figure without a loop counts as not muted and therefore keeps the active colour.
  return _soundPrefab && _soundPrefab->Mute();
}

void Character::OnCharacterUISetup(const std::string& msg, engine::SceneObject* target) {
  const bool self = target == &Object();
  if (msg == "Mute") {
    if (_soundPrefab) _soundPrefab->SetMute(self ? !_soundPrefab->Mute() : false);
    ShowIndicator("Mute", LoopMuted() ? "Play" : "Stop");
    ShowIndicator("Headphone", "Stop");
    SetSoloFlag(false);
  } else if (msg == "Headphone") {
    if (self) {
      // A soloist is heard, whether it was muted before or silenced by another's solo.
      if (_soundPrefab) _soundPrefab->SetMute(false);
      ShowIndicator("Mute", "Stop");
      const bool solo = _soundPrefab && _soundPrefab->IsHeadphone;
      ShowIndicator("Headphone", solo ? "Stop" : "Play");
      if (_soundPrefab) {
        // Flipped a moment later so every other figure of this raise still reads the flag as it
        // was when the button was pressed; real time, so a frozen game does not hold it.
        SoundPrefab* prefab = _soundPrefab;
        if (auto* tweens = GetEngine().GetService<engine::TweenManager>()) {
          tweens
              ->DelayedCall(
                  static_cast<float>(kSoloFlipSeconds),
                  [prefab] { prefab->IsHeadphone = !prefab->IsHeadphone; }, true)
              .SetTarget(prefab);
        } else {
          prefab->IsHeadphone = !prefab->IsHeadphone;
        }
      }
    } else {
      const auto* other = target ? target->GetComponent<Character>() : nullptr;
      const bool targetSolo = other && other->_soundPrefab && other->_soundPrefab->IsHeadphone;
      if (_soundPrefab) _soundPrefab->SetMute(!targetSolo);
      ShowIndicator("Mute", LoopMuted() ? "Play" : "Stop");
      ShowIndicator("Headphone", "Stop");
    }
  } else {
    return;
  }
  TintShownLooks();
}

void Character::TintShownLooks() {
  // Runs after the mute flags have changed, so the colour matches the new state; hidden looks are
  // left alone and get their colour in ShowLook.
  const engine::Color color = LoopMuted() ? _inactiveColor : _activeColor;
  for (engine::SceneObject* look : Object().Children())
    if (look->Name() != kCanvasName && look->ActiveSelf()) Tint(*look, color);
}

void Character::ShowIndicator(std::string_view key, std::string_view word) {
  CharacterCanvasHandle* handle = CanvasHandle();
  if (!handle) return;
  // The two indicators number their states the opposite way: "Play" is 0 for mute but 1 for
  // headphone.
  if (key == "Mute") handle->SetMuteCharacterUI(word == "Play" ? 0 : 1);
  if (key == "Headphone") handle->SetHeadphoneCharacterUI(word == "Play" ? 1 : 0);
}
