// Translates one text label: at its first activation it takes the label's text as its key and
// shows the row for the player's language; afterwards only OnChangeLanguage, heard while the
// label is active, translates it again. A component on the label; main thread only.
#pragma once
#include <string>

#include "base/event/event_subscriptions.h"
#include "engine/core/component.h"
#include "engine/ui/text.h"

class LanguageLocalization : public engine::Cloneable<LanguageLocalization> {
 public:
  int IdInt = -1;  // not -1: ask by row number
  std::string IdText;

  void OnChangeLanguage();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool isInitialized_ = false;
  engine::Text* textObject_ = nullptr;
  EventSubscriptions subs_;
};
