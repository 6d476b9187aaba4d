/*
 * Fills a bar item from a character's data and keeps the lock state in two places, the object's
 * name and the badge's active flag. Create sets both, Unlock clears both and adds an unlock
 * record, and the ad button reaches Unlock only through the ad's callback. The screen is looked up
 * among the item's parents, so the item has to sit under it before Create runs, or its pictures
 * are not set.
 */
#include "game/screens/character_ui_handle.h"

#include "base/storage/runtime_storage_data.h"
#include "base/storage/unlock_time.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"
#include "engine/ui/rect_transform.h"
#include "game/screens/game_ui_canvas.h"
#include "game/screens/screen_lookup.h"
#include "game/session/game_manager.h"
#include "game/session/manager.h"

namespace {
void SetPicture(engine::Image* image, GameUICanvas* screen, const PictureRef& picture) {
  if (!image) return;
  if (screen) image->sprite = screen->IconSprite(picture.path);
  image->preserveAspect = true;
}
}  // namespace

void CharacterUIHandle::Create(const CharacterSO& data) {
  engine::SceneObject& item = Object();
  item.SetActive(true);
  item.SetName(data.ID);
  auto* game = Existing<GameManager>();
  const std::string_view theme = GameStyleName(game ? game->Style : GameStyle::Normal);
  const PictureRef& picture = data.GetIcon(theme);
  auto* screen = item.GetComponentInParent<GameUICanvas>();
  SetPicture(item.GetComponent<engine::Image>(), screen, picture);
  // Only characters paid with ads can be locked. A stored unlock that is still active lifts the
  // lock; with no record or no player data it stays.
  bool isLocked = data.PayType == PayType::Ads;
  if (isLocked && RuntimeStorageData::Player)
    if (const CharacterUnlockData* unlock =
            RuntimeStorageData::Player->GetCharacterUnlockData(data.ID))
      isLocked = !UnlockTime::IsActive(*unlock);
  if (isLocked) item.SetName(data.ID + kLockedSuffix);
  OnLocked(isLocked);
  SetPicture(icon, screen, picture);
}

bool CharacterUIHandle::IsLocked() const {
  return locked && locked->ActiveSelf();
}

void CharacterUIHandle::Reload() {
  if (!icon) return;
  if (auto* rect = icon->Object().GetComponent<engine::RectTransform>())
    rect->SetAnchoredPosition({0, 0});
  icon->Object().SetActive(true);
}

void CharacterUIHandle::OnLocked(bool active) {
  if (locked) locked->SetActive(active);
}

void CharacterUIHandle::Unlock() {
  const std::string& name = Object().Name();
  // The ID is the name up to the first underscore, so "drum_ads" gives "drum" and a name without
  // one is taken whole.
  const std::string id = name.substr(0, name.find('_'));
  engine::Log::Info("Unlock character " + id);
  if (RuntimeStorageData::Player) RuntimeStorageData::Player->AddCharacterUnlockData(id);
  Object().SetName(id);
  OnLocked(false);
}

void CharacterUIHandle::BtnUnlockWithAds() {
  auto* screen = Object().GetComponentInParent<GameUICanvas>();
  if (!screen || !screen->ads) {
    engine::Log::Warning("[CharacterUIHandle] No ads manager: " + Object().Name() +
                         " stays locked");
    return;
  }
  const std::string& name = Object().Name();
  screen->ads->ShowAd("Watch an ad to unlock " + name.substr(0, name.find('_')),
                      [this](bool watched) {
                        if (!watched || IsDestroyed()) return;
                        Unlock();
                        // Saving comes after Unlock so that the new record is already in the
                        // player's data.
                        Manager::SavePaidChange();
                      });
}

void CharacterUIHandle::OnCloned(const engine::CloneMap& map) {
  icon = map.Map(icon);
  locked = map.Map(locked);
}
