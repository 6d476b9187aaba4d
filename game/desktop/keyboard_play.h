// Keyboard-only play: on the home screen the arrows and Tab move a highlight over the theme
// buttons and Enter plays the theme; on the game screen Left, Right and Tab move it along the
// character bar (scrolled into view), Enter places the highlighted character on the free slot
// nearest it through the same events a drop raises, Up, Down and the number keys select a
// placed figure, M, S and Delete mute, solo and remove it, Escape goes home. Anywhere: F12 or P
// saves a screenshot, F11 switches fullscreen (the window's WindowControl; nothing headless),
// R starts or stops recording the mix, H or F1 shows the help; Escape closes the help or an open
// popup first. The highlight shows once a key moves it and hides when the pointer is used.
// The help, the popups and the loading screens are input layers (engine::InputLayers): while
// one of them, or any other layer such as an ad or a dialog, is up, keys other than the
// screenshot, fullscreen and recording keys go to the top layer alone.
// A component of the screens; reads the engine's Input each frame. Main thread only.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"

class CanvasSystem;
class HomeUICanvas;
class GameUICanvas;
class PopupUICanvas;
class GameLoadingUICanvas;
class LoadingCanvas;
class HelpOverlay;
class MixRecording;

class KeyboardPlay : public engine::Cloneable<KeyboardPlay> {
 public:
  CanvasSystem* canvasSystem = nullptr;
  HomeUICanvas* home = nullptr;
  GameUICanvas* game = nullptr;
  PopupUICanvas* popups = nullptr;
  GameLoadingUICanvas* loading = nullptr;
  LoadingCanvas* startup = nullptr;  // the start-up loading screen
  HelpOverlay* help = nullptr;
  MixRecording* recording = nullptr;
  engine::RectTransform* focusFrame = nullptr;   // drawn around the highlighted button or item
  engine::RectTransform* figureFrame = nullptr;  // drawn around the selected figure
  engine::Vec2 figureFrameSize{260, 340};        // canvas units
  float focusPadding = 12;                       // canvas units around the highlighted node
  // True while another panel reads the keyboard (a name being typed): no key acts here.
  std::function<bool()> keyboardTaken;

  [[nodiscard]] bool FocusVisible() const { return focusVisible_; }
  [[nodiscard]] int HomeIndex() const { return homeIndex_; }
  [[nodiscard]] int BarIndex() const { return barIndex_; }
  // The highlighted theme button or bar item, or none.
  [[nodiscard]] engine::SceneObject* Focused() const;
  // The selected figure on the stage, or none.
  [[nodiscard]] engine::SceneObject* SelectedFigure() const;
  // The placed figures in slot order (what Up, Down and the number keys walk through).
  [[nodiscard]] static std::vector<engine::SceneObject*> Figures();
  // The free slot nearest to the stage point `target`, or none.
  [[nodiscard]] static engine::SceneObject* NearestFreeSlot(engine::Vec2 target);

  // One key press, as Update hands them over.
  void HandleKey(const engine::Input::KeyPress& press);

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  enum class Where { Other, Home, Game };
  [[nodiscard]] Where Screen() const;
  [[nodiscard]] bool Blocked() const;
  // F12, P, F11 and R: they work over every layer (R not while the screens change).
  bool HandleWindowKeys(const engine::Input::KeyPress& press);
  bool HandleAnywhere(const engine::Input::KeyPress& press);
  void HandleHome(const engine::Input::KeyPress& press);
  void HandleGame(const engine::Input::KeyPress& press);
  // Makes the highlight visible; true when it was hidden (the key only revealed it).
  bool Reveal();

  [[nodiscard]] std::vector<engine::SceneObject*> BarItems() const;
  void MoveBar(int to);
  void ScrollIntoView(engine::SceneObject& item) const;
  void PlaceFocused();
  void SelectFigure(engine::SceneObject* figure);
  void StepFigure(int step);
  void ActOnFigure(engine::Input::KeyPress press);
  void UpdateFrames();
  void FrameAround(engine::RectTransform& frame, const engine::SceneObject* target) const;
  static void LayOutEdges(engine::RectTransform& frame);

  std::vector<int> layers_;
  bool focusVisible_ = false;
  int homeIndex_ = 0;
  int barIndex_ = 0;
  engine::SceneObject* selected_ = nullptr;
};
