// The home screen: one button per theme (each named after the mode name its press records),
// the settings and check-in popups and the store page. A theme press records the choice,
// covers the screen with the loading overlay and, behind it, sets the game up for the theme
// and switches to the game screen. A component on the home screen; main thread only.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "game/content/game_style.h"

class HomeUICanvas : public engine::Cloneable<HomeUICanvas> {
 public:
  // The theme buttons, in the order the tutorial points at them.
  std::vector<engine::SceneObject*> _btnModes;
  // The app's store page (a setting of the build), opened by BtnRate.
  std::string storePageUrl;
  // Opens an address in the browser or store app (engine::OpenUrl unless a test sets another).
  std::function<bool(std::string_view)> openUrl;

  void BtnSingle();
  void BtnSingleHorror();
  void BtnSingleHuman();
  void BtnBatteBeat();
  void BtnSingleMonster();
  void BtnSingleMonstrous();
  void BtnSingleItalianBrainrot();
  void BtnSingleKpop();
  void BtnSinglePoppyPlaytime();
  void BtnSetting();
  void BtnCheckin();
  void BtnRate();

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void OnEnable() override;

 private:
  static void StartGame(GameStyle style, int numberOfCharacters, const std::string& logEvent,
                        const std::string& modeName);
};
