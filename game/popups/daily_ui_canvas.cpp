#include "game/popups/daily_ui_canvas.h"

#include "base/static/static_variable.h"
#include "base/storage/runtime_storage_data.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/session/manager.h"

namespace {

// Among the direct children first, then depth first below them.
engine::SceneObject* Part(const engine::SceneObject* slot, std::string_view name) {
  if (engine::SceneObject* direct = StaticVariable::FindChildByParent(slot, name)) return direct;
  return StaticVariable::FindChildByRecursion(slot, name);
}

}  // namespace

void DailyUICanvas::OnCloned(const engine::CloneMap& map) {
  PopupCanvas::OnCloned(map);
  for (auto*& slot : contents) slot = map.Map(slot);
}

int DailyUICanvas::Today() const {
  if (const auto* device = GetEngine().GetService<engine::Device>()) return device->LocalNow().day;
  const auto now = engine::ToLocalDateTime(std::chrono::system_clock::now(), {});
  return now.day;
}

void DailyUICanvas::MarkClaimed(engine::SceneObject* slot) {
  if (!slot) return;
  if (engine::SceneObject* image = Part(slot, "Image"))
    if (auto* picture = image->GetComponent<engine::Image>())
      picture->color = StaticVariable::toColor(kClaimedColor);
  if (engine::SceneObject* label = Part(slot, "Text (TMP)"))
    if (auto* text = label->GetComponent<engine::Text>()) text->text = kClaimedText;
}

void DailyUICanvas::onShow() {
  const PlayerSerializable* player = RuntimeStorageData::Player.get();
  if (!player) return;
  for (int i = 0; i < player->NumberOfCheckIn && i < static_cast<int>(contents.size()); ++i)
    MarkClaimed(contents[static_cast<size_t>(i)]);
}

void DailyUICanvas::ReceiverCharacter(const std::string& ID) {
  PlayerSerializable* player = RuntimeStorageData::Player.get();
  if (!player) {
    engine::Log::Warning("[DailyUICanvas] No player record: the claim of {} is ignored", ID);
    return;
  }
  const int today = Today();
  if (player->DayCheckIn == today) return;
  if (player->NumberOfCheckIn < 0 || player->NumberOfCheckIn >= static_cast<int>(contents.size()))
    return;
  engine::SceneObject* slot = contents[static_cast<size_t>(player->NumberOfCheckIn)];
  if (!slot || slot->Name() != ID) return;
  player->AddCharacterUnlockData(ID);
  MarkClaimed(slot);
  player->NumberOfCheckIn += 1;
  player->DayCheckIn = today;
  Manager::SavePaidChange();
}
