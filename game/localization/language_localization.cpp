/*
 * Ties the subscription to the label's active time and translates from a key captured once, so a
 * later language change starts from the original wording, not from the previous translation.
 */
#include "game/localization/language_localization.h"

#include "base/event/game_event.h"
#include "engine/core/scene_object.h"
#include "game/localization/language_localization_data.h"

void LanguageLocalization::OnEnable() {
  subs_.Add(GameEvent::OnChangeLanguage,
            ChangeLanguage(this, &LanguageLocalization::OnChangeLanguage));
  if (IsInitialized) return;
  textObject = Object().GetComponent<engine::Text>();
  // Must precede the OnChangeLanguage call below, which overwrites the label's text.
  if (textObject) IdText = textObject->text;
  IsInitialized = true;
  OnChangeLanguage();
}

void LanguageLocalization::OnDisable() {
  subs_.Clear();
}

void LanguageLocalization::OnChangeLanguage() {
  if (!textObject) return;
  LanguageLocalizationData* data = LanguageLocalizationData::Get();
  if (!data) return;
  textObject->text = IdInt == -1 ? data->GetText(IdText) : data->GetText(IdInt);
}
