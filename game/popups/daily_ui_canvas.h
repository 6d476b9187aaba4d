// The daily check-in popup: a row of rewards, each a character; one can be claimed per day,
// in order, and a claim unlocks its character for 12 hours. Only the day of the month is
// compared with the last claim's. Claimed slots are greyed and labelled "Claimed"; the slot
// that can be claimed today is framed and labelled "Today" and is the only one with a claim
// button; the slots ahead are faded. A line under the row says what a claim gives, and after a
// claim what it gave. A popup component of the popup layer; main thread only.
#pragma once

#include <string>
#include <vector>

#include "game/screens/popup_canvas.h"

namespace engine {
class Text;
}

class DailyUICanvas : public engine::Cloneable<DailyUICanvas, PopupCanvas> {
 public:
  static constexpr const char* kClaimedColor = "858585";
  static constexpr const char* kClaimedText = "Claimed";
  static constexpr const char* kTodayText = "Today";
  static constexpr const char* kTomorrowText = "Tomorrow";
  static constexpr const char* kLaterText = "Later";

  // The reward slots in claiming order, each named after its character, with an "Image" and a
  // "Text (TMP)" node below it.
  std::vector<engine::SceneObject*> contents;
  // Optional parts: the line under the row, and the outline moved onto today's slot.
  engine::Text* message = nullptr;
  engine::SceneObject* todayFrame = nullptr;

  // The claim button of the slot rewarding `ID`.
  void ReceiverCharacter(const std::string& ID);

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void onShow() override;

 private:
  static void MarkClaimed(engine::SceneObject* slot);
  // Labels every slot claimed, today's, tomorrow's or later, and shows today's claim button;
  // writes the message unless `keepMessage`.
  void Refresh(bool keepMessage);
  [[nodiscard]] int Today() const;
};
