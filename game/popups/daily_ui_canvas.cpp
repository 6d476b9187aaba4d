/*
 * Draws the row of daily rewards from two fields of the player record and turns a press on a claim
 * button into an unlock. NumberOfCheckIn is both the number of claimed slots and the index of the
 * next one; DayCheckIn is the day of the last claim. Refresh derives the look of each slot from
 * these two, when the popup opens and again after a claim. ReceiverCharacter checks the same two
 * fields before it changes the record.
 */
#include "game/popups/daily_ui_canvas.h"

#include <string>

#include "base/static/static_variable.h"
#include "base/storage/runtime_storage_data.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {

// Among the direct children first, then depth first below them.
engine::SceneObject* Part(const engine::SceneObject* slot, std::string_view name) {
  // The slot's own child wins over a node of the same name nested deeper in one of its other
  // children.
  if (engine::SceneObject* direct = StaticVariable::FindChildByParent(slot, name)) return direct;
  return StaticVariable::FindChildByRecursion(slot, name);
}

}  // namespace

void DailyUICanvas::OnCloned(const engine::CloneMap& map) {
  PopupCanvas::OnCloned(map);
  // Taken by reference, so the mapped pointer replaces the old one inside the vector.
  for (auto*& slot : contents) slot = map.Map(slot);
  message = map.Map(message);
  todayFrame = map.Map(todayFrame);
}

int DailyUICanvas::Today() const {
  // The device's clock comes first; the system clock serves only when the engine has no Device
  // service.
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
  Refresh(false);
}

void DailyUICanvas::Refresh(bool keepMessage) {
  const PlayerSerializable* player = RuntimeStorageData::Player.get();
  if (!player) return;
  const int claimed = player->NumberOfCheckIn;
  const bool claimableToday = player->DayCheckIn != Today();
  bool framed = false;
  for (int i = 0; i < static_cast<int>(contents.size()); ++i) {
    engine::SceneObject* slot = contents[static_cast<size_t>(i)];
    if (!slot) continue;
    // With 2 claimed and the last claim on another day, slots 0 and 1 are claimed, slot 2 is
    // today's and the rest are later. Right after a claim that makes it 3, slot 3 is next but
    // `today` is false for every slot.
    const bool today = i == claimed && claimableToday;
    if (i < claimed) {
      MarkClaimed(slot);
    } else if (engine::SceneObject* image = Part(slot, "Image")) {
      // The next slot keeps its full colour even when it has to wait for tomorrow; only those
      // after it fade.
      if (auto* picture = image->GetComponent<engine::Image>())
        picture->color = i == claimed ? engine::Color::White() : engine::Color{1, 1, 1, 0.45f};
    }
    if (engine::SceneObject* state = Part(slot, "State"))
      if (auto* text = state->GetComponent<engine::Text>())
        text->text = i < claimed    ? ""
                     : today        ? kTodayText
                     : i == claimed ? kTomorrowText
                                    : kLaterText;
    if (engine::SceneObject* claim = Part(slot, "BtnClaim"))
      if (claim->ActiveSelf() != today) claim->SetActive(today);
    if (today && todayFrame) {
      // World position, so the frame need not share a parent with the slot.
      todayFrame->SetWorldPosition(slot->WorldPosition());
      framed = true;
    }
  }
  // No slot may be claimable, and then the frame goes away instead of staying on the last one.
  if (todayFrame && todayFrame->ActiveSelf() != framed) todayFrame->SetActive(framed);
  if (!message || keepMessage) return;
  const int day = claimed + 1;
  if (claimed >= static_cast<int>(contents.size()))
    message->text = "Every reward is claimed";
  else if (claimableToday)
    message->text = "Claim day " + std::to_string(day) + ": a character to play for 12 hours";
  else
    message->text = "Come back tomorrow for day " + std::to_string(day);
}

void DailyUICanvas::ReceiverCharacter(const std::string& ID) {
  PlayerSerializable* player = RuntimeStorageData::Player.get();
  if (!player) {
    engine::Log::Warning("[DailyUICanvas] No player record: the claim of {} is ignored", ID);
    return;
  }
  // Read once, so the check and the stored day agree even if midnight passes in between.
  const int today = Today();
  if (player->DayCheckIn == today) return;
  // Must come before the index below: a finished row has NumberOfCheckIn equal to the size.
  if (player->NumberOfCheckIn < 0 || player->NumberOfCheckIn >= static_cast<int>(contents.size()))
    return;
  engine::SceneObject* slot = contents[static_cast<size_t>(player->NumberOfCheckIn)];
  // Only the next slot in order can be claimed; a press for another character changes nothing.
  if (!slot || slot->Name() != ID) return;
  player->AddCharacterUnlockData(ID);
  MarkClaimed(slot);
  player->NumberOfCheckIn += 1;
  player->DayCheckIn = today;
  if (message)
    message->text = "Day " + std::to_string(player->NumberOfCheckIn) + " claimed: " + ID +
                    " is yours for 12 hours";
  // Moves the labels and the claim button on to the new state but keeps the message just written,
  // which the usual "Come back tomorrow" line would replace.
  Refresh(true);
}
