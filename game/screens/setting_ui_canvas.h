// The settings popup (Popup::Setting): music, sound and vibration toggles over the stored sound
// record. Each toggle's on-indicator is its direct child of the same name. A PopupCanvas;
// main thread only.
#pragma once
#include "game/screens/popup_canvas.h"

class SettingUICanvas : public engine::Cloneable<SettingUICanvas, PopupCanvas> {
 public:
  engine::SceneObject* Music = nullptr;
  engine::SceneObject* Sound = nullptr;
  engine::SceneObject* Vibration = nullptr;

  void BtnMusic();
  void BtnSound();
  void BtnVibration();

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Start() override;

 private:
  static void SetIndicator(engine::SceneObject* toggle, bool on);
};
