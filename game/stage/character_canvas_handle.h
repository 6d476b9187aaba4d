// The control panel of a placed figure: which buttons it shows per theme, the mute and
// headphone icon states, the 5-second auto-hide in the default themes and the 25-second life
// gauge of a battle figure (which presses the remove button when it runs out). Lives on the
// figure's "CharacterCanvas" child; shown = that object switched on. Main thread only.
//
// Panel layout (the canvas's first child): 0 life gauge (its first child has the fill image),
// 1 "BtnRemove", 2 mute button, 3 headphone button.
#pragma once

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

class CharacterCanvasHandle : public engine::Cloneable<CharacterCanvasHandle> {
 public:
  static constexpr float kPanelSeconds = 5.0f;
  static constexpr float kBattleLifeSeconds = 25.0f;

  float Delay = kPanelSeconds;
  engine::SceneObject* MuteParent = nullptr;
  engine::SceneObject* HeadphoneParent = nullptr;
  float clipCaculate = 0;
  float clipLenght = 0;
  engine::Image* clipTimeImage = nullptr;

  // Prepares the panel for GameManager's theme.
  void CreateCanvas();
  // Shows child `index` of the indicator and hides the others.
  void SetMuteCharacterUI(int index);
  void SetHeadphoneCharacterUI(int index);
  void BtnReset() { Delay = kPanelSeconds; }
  // The headphone indicator shows this figure's solo as on.
  [[nodiscard]] bool SoloShown() const;

  [[nodiscard]] bool IsShown() const { return Object().ActiveSelf(); }
  void SetShown(bool shown) { Object().SetActive(shown); }
  [[nodiscard]] engine::SceneObject* Panel() const;
  [[nodiscard]] engine::SceneObject* PanelChild(size_t index) const;
  [[nodiscard]] engine::Button* RemoveButton() const;
  [[nodiscard]] engine::Button* MuteButton() const;
  [[nodiscard]] engine::Button* HeadphoneButton() const;

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void OnEnable() override { Delay = kPanelSeconds; }
  void Update() override;
};
