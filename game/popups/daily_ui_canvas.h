// The daily check-in popup: a row of rewards, each a character; one can be claimed per day,
// in order, and a claim unlocks its character for 12 hours. Only the day of the month is
// compared with the last claim's. Claimed slots are greyed and labelled "Claimed". A popup
// component of the popup layer; main thread only.
#pragma once

#include <string>
#include <vector>

#include "game/screens/popup_canvas.h"

class DailyUICanvas : public engine::Cloneable<DailyUICanvas, PopupCanvas> {
 public:
  static constexpr const char* kClaimedColor = "858585";
  static constexpr const char* kClaimedText = "Claimed";

  // The reward slots in claiming order, each named after its character, with an "Image" and a
  // "Text (TMP)" node below it.
  std::vector<engine::SceneObject*> contents;

  // The claim button of the slot rewarding `ID`.
  void ReceiverCharacter(const std::string& ID);

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void onShow() override;

 private:
  static void MarkClaimed(engine::SceneObject* slot);
  [[nodiscard]] int Today() const;
};
