// The screen manager: the two full screens (home and game), the popup layer and the loading
// overlay; switches screens by name and, when it starts, shows the home screen and waits for
// the stored records and analytics before its start-up step ends. At launch it also applies
// the stored music and sound switches. Scene singleton; main thread only.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "base/pattern/mono_singleton.h"
#include "engine/core/scene_object.h"

class HomeUICanvas;
class GameUICanvas;
class PopupUICanvas;
class GameLoadingUICanvas;

class CanvasSystem : public engine::Cloneable<CanvasSystem, MonoSingleton<CanvasSystem>> {
 public:
  static constexpr std::string_view kHome = "HomeUICanvas";
  static constexpr std::string_view kGame = "GameUICanvas";

  HomeUICanvas* _homeUICanvas = nullptr;
  GameUICanvas* _gameUICanvas = nullptr;
  PopupUICanvas* _popupUICanvas = nullptr;
  GameLoadingUICanvas* _loadingUICanvas = nullptr;
  // Root objects of the full screens, each named after its screen.
  std::vector<engine::SceneObject*> _screenUICanvas;
  std::string ScreenID;

  // Shows the screen of that name (ordinal comparison) and hides every other.
  void ChooseScreen(std::string_view name);

  [[nodiscard]] HomeUICanvas* GetHomeUICanvas() const { return _homeUICanvas; }
  [[nodiscard]] GameUICanvas* GetGameUICanvas() const { return _gameUICanvas; }
  [[nodiscard]] PopupUICanvas* GetPopupUICanvas() const { return _popupUICanvas; }
  [[nodiscard]] GameLoadingUICanvas* GetLoadingUICanvas() const { return _loadingUICanvas; }
  // True once the start-up step has ended.
  [[nodiscard]] bool StartUpDone() const { return startUpDone_; }

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Start() override;

 private:
  engine::Task StartUp();
  bool startUpDone_ = false;
};
