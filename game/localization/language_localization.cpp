/*
 * Keeps a label's text in step with the player's language: each enabling subscribes to the change
 * event, and the first also captures the lookup key and translates at once.
 */
#include "game/localization/language_localization.h"

#include "base/event/game_event.h"
#include "engine/core/scene_object.h"
#include "game/localization/language_localization_data.h"

void LanguageLocalization::OnEnable() {
  subs_.Add(GameEvent::OnChangeLanguage,
            ChangeLanguage(this, &LanguageLocalization::OnChangeLanguage));
  if (isInitialized_) return;
  textObject_ = Object().GetComponent<engine::Text>();
  // Taken before the first translation, because OnChangeLanguage overwrites the label's text.
  if (textObject_) IdText = textObject_->text;
  isInitialized_ = true;
  OnChangeLanguage();
}

void LanguageLocalization::OnDisable() {
  subs_.Clear();
}

void LanguageLocalization::OnChangeLanguage() {
  if (!textObject_) return;
  LanguageLocalizationData* data = LanguageLocalizationData::Get();
  if (!data) return;
  textObject_->text = IdInt == -1 ? data->GetText(IdText) : data->GetText(IdInt);
}
