/*
 * Turns each theme button into one StartGame call that carries the style, the number of
 * characters, the event to log and the mode name to record. StartGame does part of the work at the
 * press and leaves the rest to a callback behind the loading overlay. The two parts meet in
 * GameManager, where the style is stored early and read later.
 */
#include "game/screens/home_ui_canvas.h"

#include "base/audio/music_manager.h"
#include "base/storage/runtime_storage_data.h"
#include "engine/core/engine.h"
#include "engine/platform/open_url.h"
#include "game/screens/canvas_system.h"
#include "game/screens/game_loading_ui_canvas.h"
#include "game/screens/game_ui_canvas.h"
#include "game/screens/popup_ui_canvas.h"
#include "game/screens/screen_lookup.h"
#include "game/services/firebase_manager.h"
#include "game/services/game_ads.h"
#include "game/session/game_manager.h"
#include "game/session/manager.h"
#include "game/stage/background_detection.h"
#include "game/stage/sound_spawn.h"
#include "game/tutorial/tutorial_system.h"

void HomeUICanvas::OnEnable() {
  if (auto* manager = Existing<Manager>())
    manager->IngameScreenID = std::string(CanvasSystem::kHome);
}

// The buttons' handlers are bound as members of the canvas (the theme buttons, the icons),
// whether or not they need it.
// NOLINTBEGIN(readability-convert-member-functions-to-static)
void HomeUICanvas::BtnSingle() {
  StartGame(GameStyle::Normal, 8, "Mode_Beat_1", "SingleNormalBeat - 1");
}
void HomeUICanvas::BtnSingleHorror() {
  StartGame(GameStyle::Horror, 8, "Mode_Beat_2", "SingleHorrorBeat - 2");
}
void HomeUICanvas::BtnSingleHuman() {
  StartGame(GameStyle::Battle_Single, 8, "Mode_Beat_3", "SingleHumanBeat - 3");
}
void HomeUICanvas::BtnBatteBeat() {
  // Starts at 10, the count at which GameUICanvas::AddSlotInGame refuses to add more; the themes
  // that start at 8 can gain two.
  StartGame(GameStyle::Battle, 10, "Mode_Battle", "BattleBeat_Solo");
}
void HomeUICanvas::BtnSingleMonster() {
  StartGame(GameStyle::Monster, 8, "Mode_Beat_4", "SingleMonsterBeat - 4");
}
void HomeUICanvas::BtnSingleMonstrous() {
  StartGame(GameStyle::Monstrous, 8, "Mode_Beat_5", "SingleMonsterBeat - 5");
}
void HomeUICanvas::BtnSingleItalianBrainrot() {
  StartGame(GameStyle::ItalianBrainrot, 8, "Mode_Beat_5", "SingleMonsterBeat - 6");
}
void HomeUICanvas::BtnSingleKpop() {
  StartGame(GameStyle::Kpop, 8, "Mode_Beat_6", "SingleKpopBeat - 7");
}
void HomeUICanvas::BtnSinglePoppyPlaytime() {
  StartGame(GameStyle::PoppyPlaytime, 8, "Mode_Beat_8", "SinglePoppyPlaytimeBeat - 8");
}

void HomeUICanvas::BtnSetting() {
  if (auto* canvas = CanvasSystem::Get(); canvas && canvas->_popupUICanvas)
    canvas->_popupUICanvas->ShowPopup(Popup::Setting);
}

void HomeUICanvas::BtnCheckin() {
  if (auto* canvas = CanvasSystem::Get(); canvas && canvas->_popupUICanvas)
    canvas->_popupUICanvas->ShowPopup(Popup::Checkin);
}
// NOLINTEND(readability-convert-member-functions-to-static)

void HomeUICanvas::BtnRate() {
  // The address goes to the opener as one argument, never through a shell.
  if (openUrl)
    openUrl(storePageUrl);
  else
    engine::OpenUrl(storePageUrl);
}

void HomeUICanvas::StartGame(GameStyle style, int numberOfCharacters, const std::string& logEvent,
                             const std::string& modeName) {
  if (auto* music = Existing<MusicManager>()) music->PauseSound();
  GameManager* game = GameManager::Get();
  // Stored before the background is set and the game is created, so that code reading the style
  // from GameManager finds the new theme.
  if (game) game->Style = style;
  if (auto* background = Existing<BackgroundDetection>()) background->SettingBackground();
  if (auto* tutorial = Existing<TutorialSystem>()) tutorial->DisableTutorial();
  // Only the number is captured. The style is already in GameManager, and the home screen itself
  // is not needed when this runs.
  auto setUp = [numberOfCharacters] {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return;
    engine->Dispatcher().Post([numberOfCharacters] {
      if (GameManager* session = GameManager::Get()) {
        // Set before GameCreate, so the game is never created with the count left by the previous
        // theme.
        session->NumberOfCharacter = numberOfCharacters;
        session->GameCreate();
      }
      if (auto* sounds = Existing<SoundSpawn>()) {
        sounds->CreateSound();
        sounds->Reload();
      }
      CanvasSystem* canvas = CanvasSystem::Get();
      if (!canvas) return;
      // The switch comes before CreateGame, which ends by raising the theme event. GameUICanvas
      // subscribes to that event in OnEnable, so with its screen still inactive it would miss it.
      canvas->ChooseScreen(CanvasSystem::kGame);
      if (canvas->_gameUICanvas) canvas->_gameUICanvas->CreateGame();
      if (GameAds::Instance) GameAds::Instance->OnModeSelected();
    });
  };
  // With no overlay the set-up is called directly, but it still posts its work and so runs after
  // this method has returned.
  CanvasSystem* canvas = CanvasSystem::Get();
  if (canvas && canvas->_loadingUICanvas)
    canvas->_loadingUICanvas->ShowLoading(setUp);
  else
    setUp();
  // Logged on every press that finds a FirebaseManager, whether or not the set-up later succeeds.
  if (auto* firebase = Existing<FirebaseManager>()) firebase->LogEvent(logEvent);
  // Recorded at the press: leaving before the game screen shows still counts the theme.
  if (RuntimeStorageData::Player) RuntimeStorageData::Player->Modes.push_back(modeName);
}

void HomeUICanvas::OnCloned(const engine::CloneMap& map) {
  // The loop takes each pointer by reference, so the clone's button replaces the entry in place
  // and the order the tutorial relies on is kept.
  for (auto*& button : _btnModes) button = map.Map(button);
}
