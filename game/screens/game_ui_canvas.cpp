/*
 * Runs the game screen from events, button presses and a per-frame update. A drag lives in
 * targetMsg_ (the icon), contentParent_ (the item it came from) and lastTargetObjectFromDrag_ (the
 * lit slot): the down event sets the first two, moves update the third, and a drop or a cancel
 * returns the icon and clears them. CreateGame has to run for each new game, since it fills the
 * bar and measures the score bar that Mode3Update then moves. Changes that wait for the overlay or
 * an ad are posted to the dispatcher and look their objects up again when they run.
 */
#include "game/screens/game_ui_canvas.h"

#include <algorithm>
#include <cmath>

#include "base/audio/music_manager.h"
#include "base/event/game_event.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/tween/object_tweens.h"
#include "engine/tween/tween_manager.h"
#include "game/screens/canvas_system.h"
#include "game/screens/character_ui_handle.h"
#include "game/screens/drag_ui.h"
#include "game/screens/game_loading_ui_canvas.h"
#include "game/screens/popup_ui_canvas.h"
#include "game/screens/screen_lookup.h"
#include "game/services/game_ads.h"
#include "game/session/game_manager.h"
#include "game/session/game_support.h"
#include "game/session/manager.h"
#include "game/stage/background_detection.h"
#include "game/stage/game_spawn.h"
#include "game/stage/grid_in_camera.h"
#include "game/stage/pool_by_id.h"
#include "game/stage/sound_spawn.h"
#include "game/tutorial/tutorial_system.h"

namespace {
bool LoopsReady() {
  auto* sounds = Existing<SoundSpawn>();
  return sounds && sounds->IsReady();
}
std::string ThemeName() {
  auto* game = Existing<GameManager>();
  return std::string(GameStyleName(game ? game->Style : GameStyle::Normal));
}
}  // namespace

// A UI position of (40, 2) probes the stage at (10, 3); z is dropped.
engine::Vec2 GameUICanvas::StageProbe(engine::Vec3 uiWorld) {
  return {uiWorld.x + kStageOffset.x, uiWorld.y + kStageOffset.y};
}

void GameUICanvas::OnEnable() {
  subs_.Add(GameEvent::OnUIDragDown, UIDragDown(this, &GameUICanvas::OnUIDragDown));
  subs_.Add(GameEvent::OnUIDragUp, UIDragUp(this, &GameUICanvas::OnUIDragUp));
  subs_.Add(GameEvent::OnUIDrag, UIDrag(this, &GameUICanvas::OnUIDrag));
  subs_.Add(GameEvent::OnUITheme, UITheme(this, &GameUICanvas::OnUITheme));
  if (auto* manager = Existing<Manager>())
    manager->IngameScreenID = std::string(CanvasSystem::kGame);
  if (GameAds::Instance) GameAds::Instance->OnEnterIngame();
  // Gives the stage a way back into the bar: it passes an item's name and that item's button is
  // reloaded.
  if (auto* spawn = Existing<GameSpawn>())
    spawn->reloadCharacterUIButton = [this](const std::string& name) {
      ReloadCharacterUIButton(name);
    };
  if (auto* background = Existing<BackgroundDetection>())
    background->mode3TargetPosition = [this] {
      const engine::Vec2 p = Mode3GetTargetPosition();
      return engine::Vec3{p.x, p.y, 0};
    };
}

void GameUICanvas::OnDisable() {
  subs_.Clear();
  // Leaving the screen mid-drag: the next visit starts with every icon in its item.
  CancelDrag();
}

void GameUICanvas::CancelDrag() {
  // Done before the early return below, so the slot is unlit even when no icon is held.
  if (lastTargetObjectFromDrag_) Highlight(lastTargetObjectFromDrag_, false);
  lastTargetObjectFromDrag_ = nullptr;
  if (!targetMsg_ || !contentParent_) return;
  engine::SceneObject* iconNode = targetMsg_;
  // A drop that missed leaves a 0.1 s return tween on the icon. Unless it is ended here, it would
  // go on moving the icon after it is back in its item.
  if (auto* tweens = GetEngine().GetService<engine::TweenManager>())
    engine::KillTweens(*tweens, *iconNode);
  iconNode->SetParent(contentParent_, true);
  // The anchored position is relative to the parent, so it is zeroed only after the icon is back
  // under its item.
  if (auto* rect = iconNode->GetComponent<engine::RectTransform>())
    rect->SetAnchoredPosition({0, 0});
  // DragUI::OnPointerUp may be the caller. Cancel resets only the handle's own state and does not
  // call back here, so the two cannot loop.
  if (auto* drag = iconNode->GetComponent<DragUI>()) drag->Cancel();
  ClearDrag();
}

void GameUICanvas::Update() {
  Mode3Update();
}

std::shared_ptr<engine::Sprite> GameUICanvas::IconSprite(const std::string& path) {
  if (path.empty()) return nullptr;
  auto found = icons_.find(path);
  if (found != icons_.end()) return found->second;
  auto sprite = engine::Sprite::LoadPng(path);
  // Whatever LoadPng returned is kept, so a path is tried once and later calls get the same
  // result, even a null one.
  icons_.emplace(path, sprite);
  return sprite;
}

void GameUICanvas::CreateGame() {
  auto* game = Existing<GameManager>();
  if (game && game->IsGameDefault() && BtnAddTransform) BtnAddTransform->SetActive(true);
  Mode3Create();
  CreateUIGame();
  if (auto* grid = Existing<GridInCamera>()) grid->CreatePosition();
  // Raised last, because OnUITheme reloads the items present in the bar, and CreateUIGame has just
  // set those up.
  GameEvent::OnUIThemeMethod(ThemeName());
}

void GameUICanvas::CreateUIGame() {
  engine::Log::Info("[GameUICanvas] Create UI Game");
  auto* spawn = Existing<GameSpawn>();
  if (!Content || !spawn || !spawn->CharacterData) return;
  auto* pool = Existing<PoolByID>();
  bool anyLocked = false;
  const auto& entries = spawn->CharacterData->Characters;
  for (size_t i = 0; i < entries.size(); ++i) {
    // Items already in the bar are reused by index and the pool supplies only the rest: with 5
    // children and 8 entries, the first 5 are filled again and 3 are drawn.
    engine::SceneObject* item = i < Content->ChildCount() ? Content->GetChild(i) : nullptr;
    if (!item && pool && CharacterUIPrefab) item = pool->GetPrefab(CharacterUIPrefab, Content);
    if (!item) continue;
    auto* handle = item->GetComponent<CharacterUIHandle>();
    if (!handle) continue;
    handle->Create(entries[i]);
    // The lock state is read from the end of the item's name, as in BtnAuto, so renaming items
    // affects both.
    if (item->Name().ends_with(CharacterUIHandle::kLockedSuffix)) anyLocked = true;
  }
  auto* manager = Existing<Manager>();
  const bool popupUnlock = manager ? manager->IsPopupUnlock : true;
  // Needs at least one locked item as well as the manager's consent; with no manager, consent is
  // assumed.
  if (BtnUnlockTransform) BtnUnlockTransform->SetActive(anyLocked && popupUnlock);
}

engine::SceneObject* GameUICanvas::FindItem(const std::string& name) const {
  if (!Content) return nullptr;
  // The match is exact, and the first child wins if two share a name.
  for (engine::SceneObject* child : Content->Children())
    if (child->Name() == name) return child;
  return nullptr;
}

void GameUICanvas::OnUIDragDown(const std::string& name) {
  // Refuses a second drag while one is open. That includes the 0.1 s in which a missed icon glides
  // home, since the pointers are cleared only when it arrives.
  if (targetMsg_ || contentParent_) return;
  engine::SceneObject* item = FindItem(name);
  if (!item) return;
  engine::SceneObject* iconNode = nullptr;
  // The first active child counts as the icon. An item with no active child, such as one whose
  // only visible icon is already on the stage, starts no drag.
  for (engine::SceneObject* child : item->Children())
    if (child->ActiveInHierarchy()) {
      iconNode = child;
      break;
    }
  if (!iconNode) return;
  targetMsg_ = iconNode;
  contentParent_ = item;
  // Out of the scrolling bar, so the icon can travel over the stage.
  targetMsg_->SetParent(&Object(), true);
}

// Swaps two children of the slot: lit shows "Normal" and hides "Horror", unlit does the reverse.
// Either child may be absent.
void GameUICanvas::Highlight(engine::SceneObject* slot, bool on) {
  if (!slot) return;
  if (engine::SceneObject* normal = slot->Find("Normal")) normal->SetActive(on);
  if (engine::SceneObject* horror = slot->Find("Horror")) horror->SetActive(!on);
}

void GameUICanvas::OnUIDrag(const std::string& /*name*/) {
  if (!targetMsg_ || !contentParent_) return;
  auto* spawn = Existing<GameSpawn>();
  if (!spawn) return;
  engine::SceneObject* slot =
      spawn->CheckingNearPositionInPool(StageProbe(targetMsg_->WorldPosition()));
  // The highlight changes only when the nearest slot does. Moving from slot A to slot B unlights A
  // and lights B, staying on B touches neither, and leaving all slots unlights B. The message
  // below is sent on every move over a slot.
  if (slot) {
    if (!lastTargetObjectFromDrag_) {
      Highlight(slot, true);
      lastTargetObjectFromDrag_ = slot;
    } else if (slot != lastTargetObjectFromDrag_) {
      Highlight(lastTargetObjectFromDrag_, false);
      Highlight(slot, true);
      lastTargetObjectFromDrag_ = slot;
    }
    spawn->CharacterMessage({"Character", "CharacterUICanvas", "Show"});
  } else if (lastTargetObjectFromDrag_) {
    Highlight(lastTargetObjectFromDrag_, false);
    lastTargetObjectFromDrag_ = nullptr;
  }
}

void GameUICanvas::ClearDrag() {
  targetMsg_ = nullptr;
  contentParent_ = nullptr;
}

void GameUICanvas::OnUIDragUp(const std::string& /*name*/) {
  if (!targetMsg_ || !contentParent_) return;
  // The spawn below replaces the slot's look, so its highlight is left as it is.
  lastTargetObjectFromDrag_ = nullptr;
  auto* spawn = Existing<GameSpawn>();
  engine::SceneObject* slot =
      spawn ? spawn->CheckingNearPositionInPool(StageProbe(targetMsg_->WorldPosition())) : nullptr;
  engine::SceneObject* iconNode = targetMsg_;
  engine::SceneObject* item = contentParent_;
  // With no slot in reach the icon goes home, gliding if tweens are available and at once if not.
  if (!slot) {
    auto* tweens = GetEngine().GetService<engine::TweenManager>();
    if (!tweens) {
      iconNode->SetParent(item, true);
      ClearDrag();
      return;
    }
    engine::KillTweens(*tweens, *iconNode);
    // The callback holds its own copies of both pointers. The members stay set until the glide
    // ends, so CancelDrag can still find the icon and stop it midway.
    engine::TweenWorldPosition(*tweens, *iconNode, item->WorldPosition(), 0.1f)
        .OnComplete([this, iconNode, item] {
          iconNode->SetParent(item, true);
          ClearDrag();
        });
    return;
  }
  // The icon returns to its item even after a hit, but inactive. BtnAuto looks for it there and
  // takes an inactive icon as already used.
  iconNode->SetParent(item, true);
  iconNode->SetActive(false);
  // A slot is found only through spawn, so spawn cannot be null here.
  spawn->SpawnCharacterIntoPosition(item->Name(), slot);
  ClearDrag();
}

void GameUICanvas::OnUITheme(const std::string& /*theme*/) {
  if (!Content) return;
  for (engine::SceneObject* child : Content->Children())
    if (auto* handle = child->GetComponent<CharacterUIHandle>()) handle->Reload();
}

void GameUICanvas::ReloadCharacterUIButton(const std::string& name) {
  if (engine::SceneObject* item = FindItem(name))
    if (auto* handle = item->GetComponent<CharacterUIHandle>()) handle->Reload();
}

int GameUICanvas::RandomIndex(int count) {
  if (auto* device = GetEngine().GetService<engine::Device>()) return device->RandomRange(0, count);
  // The distribution includes both ends, hence count - 1: 8 items give 0 to 7. The count must be
  // at least 1, which BtnAuto ensures by leaving early on an empty bar.
  return std::uniform_int_distribution<int>(0, count - 1)(random_);
}

void GameUICanvas::BtnAuto() {
  if (!LoopsReady()) return;
  auto* spawn = Existing<GameSpawn>();
  if (!spawn || !Content || Content->ChildCount() == 0) return;
  // The slot is sought before an item is drawn, so no icon is hidden when the stage has no place
  // for it.
  engine::SceneObject* slot = spawn->GetOncePositionInPool();
  if (!slot) return;
  // Locked draws are not counted; a bar with only locked items has nothing to offer.
  bool anyUnlocked = false;
  for (engine::SceneObject* child : Content->Children())
    if (!child->Name().ends_with(CharacterUIHandle::kLockedSuffix)) anyUnlocked = true;
  // Without this return the loop below would never end on a bar of locked items, because a locked
  // draw is repeated without reaching the miss counter.
  if (!anyUnlocked) return;
  engine::SceneObject* chosen = nullptr;
  int misses = 0;
  while (!chosen) {
    engine::SceneObject* item = Content->GetChild(
        static_cast<size_t>(RandomIndex(static_cast<int>(Content->ChildCount()))));
    if (item->Name().ends_with(CharacterUIHandle::kLockedSuffix)) continue;
    engine::SceneObject* iconNode = item->Find("Icon");
    if (iconNode && iconNode->ActiveInHierarchy()) {
      chosen = iconNode;
      break;
    }
    // Counts draws of unlocked items whose icon is missing or hidden. The fifteenth ends the press
    // without a spawn, which bounds the search once every icon is in use.
    if (++misses >= kAutoMisses) return;
  }
  chosen->SetActive(false);
  // Starts the short pause during which WithinAutoSpace holds off BtnHome and BtnReset.
  lastClickAutoTime_ = static_cast<float>(GetEngine().GetClock().Time());
  spawn->SpawnCharacterIntoPosition(chosen->Parent()->Name(), slot);
}

bool GameUICanvas::WithinAutoSpace() const {
  const auto now = static_cast<float>(GetEngine().GetClock().Time());
  // With the default 0.6 s, a spawn at 10.0 blocks a press at 10.5 and lets one at 10.7 through.
  return now - lastClickAutoTime_ < SpaceTimeButton;
}

void GameUICanvas::BtnHome() {
  if (WithinAutoSpace()) return;
  if (auto* tutorial = Existing<TutorialSystem>()) tutorial->DisableTutorial();
  // Captures nothing and looks everything up when it runs, so it does not depend on this screen or
  // on objects found at the press.
  auto goHome = [] {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return;
    engine->Dispatcher().Post([] {
      if (CanvasSystem* canvas = CanvasSystem::Get()) canvas->ChooseScreen(CanvasSystem::kHome);
      if (auto* game = Existing<GameManager>()) game->State = GameState::Stop;
      if (auto* spawn = Existing<GameSpawn>()) spawn->RemoveAllCharacter();
      if (auto* sounds = Existing<SoundSpawn>()) sounds->MuteAll();
      if (auto* music = Existing<MusicManager>()) music->PlaySound(Music::Main, 1.0f);
      if (GameAds::Instance) GameAds::Instance->OnIngameToHome();
    });
  };
  // Without an overlay the same change is made directly; it still passes through the dispatcher.
  CanvasSystem* canvas = CanvasSystem::Get();
  if (canvas && canvas->_loadingUICanvas)
    canvas->_loadingUICanvas->ShowLoading(goHome);
  else
    goHome();
}

void GameUICanvas::BtnReset() {
  if (WithinAutoSpace()) return;
  if (auto* spawn = Existing<GameSpawn>()) spawn->RemoveAllCharacter();
  if (auto* sounds = Existing<SoundSpawn>()) sounds->MuteAll();
  if (auto* grid = Existing<GridInCamera>()) grid->CreatePosition();
  Mode3UIReset();
  // The theme is unchanged; the event is raised again so that OnUITheme reloads the items in the
  // bar.
  GameEvent::OnUIThemeMethod(ThemeName());
}

// Bound as a member beside the canvas's other buttons, though it needs none of the canvas.
void GameUICanvas::BtnUnlock() {  // NOLINT(readability-convert-member-functions-to-static)
  if (CanvasSystem* canvas = CanvasSystem::Get(); canvas && canvas->_popupUICanvas)
    canvas->_popupUICanvas->ShowPopup(Popup::Unlock);
}

void GameUICanvas::AddSlotInGame() {
  auto* game = Existing<GameManager>();
  // A count of 9 passes and becomes 10; at 10 the press is refused before an ad is shown.
  if (!game || game->NumberOfCharacter > 9) return;
  if (!ads) {
    engine::Log::Warning("[GameUICanvas] No ads manager: no slot added");
    return;
  }
  ads->ShowAd("Watch an ad to add a slot to the stage", [](bool watched) {
    if (!watched) return;
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return;
    // The reward is posted rather than applied inside the ad's callback, and the session is looked
    // up afresh because it may have gone while the ad ran.
    engine->Dispatcher().Post([] {
      auto* session = Existing<GameManager>();
      if (!session) return;
      session->NumberOfCharacter += 1;
      if (auto* spawn = Existing<GameSpawn>()) spawn->CreateNewPositionCharacter();
    });
  });
}

void GameUICanvas::UnlockAllCharacter() {
  if (BtnUnlockTransform) BtnUnlockTransform->SetActive(false);
  if (!Content) return;
  for (engine::SceneObject* child : Content->Children())
    if (child->Name().ends_with("ads"))
      if (auto* handle = child->GetComponent<CharacterUIHandle>()) handle->Unlock();
  // Placed after the loop, so it runs once for the whole bar and not once per item.
  Manager::SavePaidChange();
}

void GameUICanvas::Mode3Create() {
  auto* game = Existing<GameManager>();
  if (!game || !Mode3ScoreObject) return;
  if (game->IsGameDefault()) {
    Mode3ScoreObject->Object().SetActive(false);
  } else if (game->IsGameCustom()) {
    Mode3ScoreObject->Object().SetActive(true);
    // Mode3Update places the marker at this width times the fill: a width of 400 at the starting
    // fill of 0.5 gives x = 200. Until it is measured, the width is 0.
    parentWidth_ = Mode3ScoreObject->Size().x;
    if (Mode3ScoreImage) Mode3ScoreImage->fillAmount = 0.5f;
  }
}

void GameUICanvas::Mode3UIReset() {
  if (Mode3ScoreImage) Mode3ScoreImage->fillAmount = 0.5f;
}

void GameUICanvas::Mode3Update() {
  auto* game = Existing<GameManager>();
  if (!game || game->State != GameState::Playing || game->Style != GameStyle::Battle) return;
  if (!game->GameSupport || !Mode3ScoreImage) return;
  const float speed = game->GameSupport->Mode3GetSpeed();
  // A NaN would pass through the clamp and stay in fillAmount, as each frame adds to the last
  // value; neither end would then be reached.
  if (std::isnan(speed)) return;
  // The sign of the speed picks the direction. A steady speed of 1 at the default factor of 0.2
  // adds 0.2 per second, so the bar goes from 0.5 to 1 in 2.5 s.
  float fill =
      Mode3ScoreImage->fillAmount + speed * offScaleSpeed * GetEngine().GetClock().DeltaTime();
  fill = std::clamp(fill, 0.0f, 1.0f);
  Mode3ScoreImage->fillAmount = fill;
  if (Mode3TargetPosition)
    Mode3TargetPosition->SetAnchoredPosition(
        {parentWidth_ * fill, Mode3TargetPosition->AnchoredPosition().y});
  // The clamp makes both ends exact, so these comparisons are reliable. The state leaves Playing
  // first, so the next update returns early and the battle is completed only once.
  if (fill >= 1.0f || fill <= 0.0f) {
    game->State = GameState::Pause;
    if (auto* background = Existing<BackgroundDetection>()) background->Mode3Complete();
    if (CanvasSystem* canvas = CanvasSystem::Get(); canvas && canvas->_popupUICanvas)
      canvas->_popupUICanvas->ShowPopup(Popup::Complete);
  }
}

engine::Vec2 GameUICanvas::Mode3GetTargetPosition() const {
  // With no marker the stage origin is returned, unshifted.
  if (!Mode3TargetPosition) return {};
  return StageProbe(Mode3TargetPosition->Object().WorldPosition());
}

// Pointers into the screen's own tree are exchanged for the clone's counterparts, so a new field
// of that kind must be added here. CharacterUIPrefab and ads are not remapped.
void GameUICanvas::OnCloned(const engine::CloneMap& map) {
  Content = map.Map(Content);
  BtnUnlockTransform = map.Map(BtnUnlockTransform);
  BtnAddTransform = map.Map(BtnAddTransform);
  Mode3ScoreObject = map.Map(Mode3ScoreObject);
  Mode3ScoreImage = map.Map(Mode3ScoreImage);
  Mode3TargetPosition = map.Map(Mode3TargetPosition);
}
