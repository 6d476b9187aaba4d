/*
 * Plays the home, settings and start-up loading screens by touch in a headless scene and compares
 * what they leave behind: the stored records, the banner calls, the log and the state of the
 * stage. Each test builds its own rig, which fills the static records in RuntimeStorageData and
 * clears them when it is destroyed, so two rigs must not be alive at once. Taps cost two frames
 * and animations run on the runner's time, so a check made right after a tap sees the press
 * itself, and one made after RunSeconds sees the finished transition.
 */
#include <gtest/gtest.h>

#include "base/audio/music_manager.h"
#include "base/audio/sound_manager.h"
#include "engine/platform/log.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/screens/loading_canvas.h"
#include "game/screens/screen_lookup.h"
#include "game/screens/setting_ui_canvas.h"
#include "game/services/firebase_manager.h"
#include "screens_rig.h"

namespace {
using screens_test::ScreensRig;

// One theme button and what pressing it must lead to. The name in `mode` does double duty: it
// finds the button and is the exact string expected in the player's record.
struct ThemeRow {
  const char* mode;
  GameStyle style;
  int slots;
  const char* event;
};

class ScreensHomeThemes : public ::testing::TestWithParam<ThemeRow> {};

// Checks in two stages around a single tap: first the effects of the press while home is still the
// current screen, then, 1.5 seconds later, those of the finished switch. Moving an effect from one
// stage to the other breaks the test even if the end state is the same.
TEST_P(ScreensHomeThemes, APressRecordsTheModeLogsItsEventAndOpensTheGame) {
  const ThemeRow row = GetParam();
  ScreensRig rig;
  rig.stage.scene.CreateObject("FirebaseManager").AddComponent<FirebaseManager>();
  // Created after the rig, so the counts below concern what the press causes and not what building
  // the scene logs.
  engine::LogCapture capture;
  engine::SceneObject* button = nullptr;
  for (auto* b : rig.ui.home->_btnModes)
    if (b->Name() == row.mode) button = b;
  ASSERT_NE(button, nullptr);
  // Lets the buttons' pop-in animation end, so the position read for the tap is the settled one.
  rig.runner.RunSeconds(1.0);
  rig.Tap(rig.ScreenOf(*button));
  // Recorded at the press, before the game screen shows.
  EXPECT_EQ(RuntimeStorageData::Player->Modes, std::vector<std::string>{row.mode});
  EXPECT_EQ(capture.Count(std::string("<color=green>") + row.event + "</color>"), 1);
  EXPECT_EQ(rig.ads.banner, std::vector<std::string>{"hide"});
  // The switch takes time: the mode is recorded and the banner hidden while home is still the
  // current screen.
  EXPECT_EQ(rig.ui.canvasSystem->ScreenID, CanvasSystem::kHome);
  rig.runner.RunSeconds(1.5);
  EXPECT_EQ(rig.ui.canvasSystem->ScreenID, CanvasSystem::kGame);
  EXPECT_TRUE(rig.ui.game->Object().ActiveSelf());
  EXPECT_FALSE(rig.ui.home->Object().ActiveSelf());
  EXPECT_EQ(rig.stage.game->Style, row.style);
  EXPECT_EQ(rig.stage.game->NumberOfCharacter, row.slots);
  EXPECT_EQ(rig.stage.game->State, GameState::Playing);
  // The list holds the banner calls since the rig was built, so this also rules out a repeated
  // hide or an early show.
  EXPECT_EQ(rig.ads.banner, (std::vector<std::string>{"hide", "show"}));
  EXPECT_EQ(capture.Count("[GameUICanvas] Create UI Game"), 1);
}

// The rows are numbered from 0 in the test names: a failure ending in /3 is the fourth row,
// BattleBeat_Solo, the one row that expects 10 slots instead of 8.
INSTANTIATE_TEST_SUITE_P(
    Nine, ScreensHomeThemes,
    ::testing::Values(
        ThemeRow{"SingleNormalBeat - 1", GameStyle::Normal, 8, "Mode_Beat_1"},
        ThemeRow{"SingleHorrorBeat - 2", GameStyle::Horror, 8, "Mode_Beat_2"},
        ThemeRow{"SingleHumanBeat - 3", GameStyle::Battle_Single, 8, "Mode_Beat_3"},
        ThemeRow{"BattleBeat_Solo", GameStyle::Battle, 10, "Mode_Battle"},
        ThemeRow{"SingleMonsterBeat - 4", GameStyle::Monster, 8, "Mode_Beat_4"},
        ThemeRow{"SingleMonsterBeat - 5", GameStyle::Monstrous, 8, "Mode_Beat_5"},
        ThemeRow{"SingleMonsterBeat - 6", GameStyle::ItalianBrainrot, 8, "Mode_Beat_5"},
        ThemeRow{"SingleKpopBeat - 7", GameStyle::Kpop, 8, "Mode_Beat_6"},
        ThemeRow{"SinglePoppyPlaytimeBeat - 8", GameStyle::PoppyPlaytime, 8, "Mode_Beat_8"}));

TEST(ScreensHome, PlayingAThemeTwiceRecordsItTwiceAndHomeComesBack) {
  ScreensRig rig;
  // Has to come before PickTheme, which waits until the stage's sounds report ready.
  rig.stage.WriteLoops({GameStyle::Horror});
  rig.PickTheme("SingleHorrorBeat - 2");
  // Puts a figure on the stage, so the empty list expected after going home shows a real clean-up.
  rig.stage.PlaceAt(rig.FreeIds()[0], 0);
  engine::SceneObject* home = rig.ui.game->Object().Find("BtnHome");
  ASSERT_NE(home, nullptr);
  rig.Tap(rig.ScreenOf(*home));
  rig.runner.RunSeconds(1.5);
  EXPECT_EQ(rig.ui.canvasSystem->ScreenID, CanvasSystem::kHome);
  EXPECT_EQ(rig.stage.game->State, GameState::Stop);
  EXPECT_TRUE(rig.stage.spawn->CreateObjects.empty());
  rig.PickTheme("SingleHorrorBeat - 2");
  // The record is a running list and not a set: the same mode played twice stays in it twice.
  EXPECT_EQ(RuntimeStorageData::Player->Modes,
            (std::vector<std::string>{"SingleHorrorBeat - 2", "SingleHorrorBeat - 2"}));
}

TEST(ScreensHome, RateOpensTheStorePageFromTheSettings) {
  ScreensRig rig;
  std::vector<std::string> opened;
  // Replaces the opener with a recorder, so no browser is started. The view is copied into a
  // string because its text need not outlive the call.
  rig.ui.home->openUrl = [&](std::string_view url) {
    opened.emplace_back(url);
    return true;
  };
  engine::SceneObject* rate = rig.ui.home->Object().Find("BtnRate");
  ASSERT_NE(rate, nullptr);
  rig.Tap(rig.ScreenOf(*rate));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], rig.stage.settings.storePageUrl);
  // Without this, an unset address in the settings would match an equally empty one and pass.
  EXPECT_FALSE(opened[0].empty());
}

TEST(ScreensHome, StoredSwitchesAreAppliedAtLaunch) {
  // The callback runs after the records are created and before the screens are built, which is
  // when a loaded save would already be in place.
  ScreensRig rig(0, [](ScreensRig&) { RuntimeStorageData::Sound->isMusic = false; });
  MusicManager* music = rig.stage.music;
  SoundManager* sound = rig.stage.soundManager;
  EXPECT_TRUE(music->audioSource->Mute());
  // Sound keeps its default, which shows that the music switch mutes its own source and leaves the
  // other alone.
  EXPECT_FALSE(sound->audioSourceNormal->Mute());
}

TEST(ScreensHome, ThemeCaptionsReadAsWordsInsideTheirCardsAndEveryIconIsNamed) {
  ScreensRig rig;
  std::vector<std::string> modes, captions;
  for (const engine::SceneObject* button : rig.ui.home->_btnModes) {
    SCOPED_TRACE(button->Name());
    modes.push_back(button->Name());
    const engine::SceneObject* band = button->Find("Caption");
    ASSERT_NE(band, nullptr);
    captions.push_back(band->Find("Label")->GetComponent<engine::Text>()->text);
    // Each corner of the band lies on the card: the picture is opaque under it.
    const auto* picture = button->GetComponent<engine::Image>();
    ASSERT_TRUE(picture && picture->sprite);
    const engine::Texture& art = *picture->sprite->GetTexture();
    const engine::Rect drawn = picture->DrawnRect();
    const auto& rect = *band->GetComponent<engine::RectTransform>();
    // The anchored position is taken as the band's centre, in the same space as the drawn picture.
    const engine::Vec2 at = rect.AnchoredPosition(), half = rect.Size() * 0.5f;
    for (const engine::Vec2 corner : {engine::Vec2{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}) {
      // Pulled in by one unit so a corner exactly on the edge does not fall outside the picture:
      // with a centre of 0 and a half width of 100, x is tested at -99 and 99.
      const engine::Vec2 p{at.x + corner.x * (half.x - 1), at.y + corner.y * (half.y - 1)};
      const int x =
          static_cast<int>((p.x - drawn.x) / drawn.width * static_cast<float>(art.Width()));
      // Flipped because the rectangle's y grows upwards while pixel rows count from the top: a
      // point a quarter of the way up a picture 400 pixels high lands on row 300.
      const int y =
          static_cast<int>((1 - (p.y - drawn.y) / drawn.height) * static_cast<float>(art.Height()));
      EXPECT_GT(art.PixelAt(x, y).a, 0.5f) << "corner " << corner.x << "," << corner.y;
    }
  }
  // The words a player reads; the modes keep their identifiers.
  EXPECT_EQ(captions,
            (std::vector<std::string>{"Normal", "Horror", "Battle Single", "Battle", "Monster",
                                      "Monstrous", "Italian Brainrot", "Kpop", "Poppy Playtime"}));
  // Compares order as well as content, which ties each caption in the list above to its mode.
  EXPECT_EQ(modes, rig.stage.settings.homeUICanvas._btnModes);

  // The screen is part of the key because both screens have a BtnHelp. The game screen's buttons
  // are examined while home is showing.
  struct Icon {
    engine::SceneObject* screen;
    const char* button;
    const char* name;
  };
  engine::SceneObject* home = &rig.ui.home->Object();
  engine::SceneObject* game = &rig.ui.game->Object();
  const Icon icons[] = {{home, "BtnSetting", "Settings"}, {home, "BtnCheckin", "Daily"},
                        {home, "BtnRate", "Rate"},        {home, "BtnHelp", "Help"},
                        {game, "BtnHome", "Home"},        {game, "BtnReset", "Reset"},
                        {game, "BtnAuto", "Auto"},        {game, "BtnUnlock", "Unlock all"},
                        {game, "BtnAdd", "Add slot"},     {game, "BtnRecord", "Record"},
                        {game, "BtnHelp", "Help"}};
  std::array<engine::Vec3, 4> screen;
  rig.ui.canvas->Object().GetComponent<engine::RectTransform>()->GetWorldCorners(screen);
  for (const Icon& icon : icons) {
    SCOPED_TRACE(icon.button);
    const engine::SceneObject* button = icon.screen->Find(icon.button);
    ASSERT_NE(button, nullptr);
    const engine::SceneObject* tag = button->Find("Tag");
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->Find("Label")->GetComponent<engine::Text>()->text, icon.name);
    std::array<engine::Vec3, 4> c;
    tag->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
    // Corner 0 serves as the left edge and corner 2 as the right, so a long name that runs off
    // either side of the canvas fails here.
    EXPECT_GE(c[0].x, screen[0].x);
    EXPECT_LE(c[2].x, screen[2].x);
  }
}

TEST(ScreensHome, SettingsTogglesFollowTheRecord) {
  ScreensRig rig;
  MusicManager& music = *rig.stage.music;
  // Changed behind the screens' back, after they were built: the source stays unmuted until the
  // panel opens and reads the record.
  RuntimeStorageData::Sound->isMusic = false;
  ASSERT_FALSE(music.audioSource->Mute());
  engine::SceneObject* gear = rig.ui.home->Object().Find("BtnSetting");
  rig.Tap(rig.ScreenOf(*gear));
  rig.runner.RunSeconds(0.5);
  SettingUICanvas* setting = rig.ui.setting;
  ASSERT_TRUE(setting->IsActive);
  EXPECT_TRUE(music.audioSource->Mute());  // the first opening applies the record
  // Labels built before the first opening are translated too.
  auto label = [](engine::SceneObject* node) {
    return node->Find("Label")->GetComponent<engine::Text>()->text;
  };
  EXPECT_EQ(label(setting->Music), "Music");
  EXPECT_EQ(label(setting->panel->Object().Find("Title")), "Settings");
  // The mark that shows a switch is on is a child with the same name as the toggle itself, active
  // while the switch is on.
  auto indicator = [](engine::SceneObject* toggle) { return toggle->Find(toggle->Name()); };
  EXPECT_FALSE(indicator(setting->Music)->ActiveSelf());
  EXPECT_TRUE(indicator(setting->Sound)->ActiveSelf());

  rig.Tap(rig.ScreenOf(*setting->Music));
  EXPECT_TRUE(RuntimeStorageData::Sound->isMusic);
  EXPECT_FALSE(music.audioSource->Mute());
  EXPECT_TRUE(indicator(setting->Music)->ActiveSelf());

  // A copy, not a reference: it must keep the values from before the tap to show that the
  // vibration switch leaves the other two untouched.
  const SoundSerializable before = *RuntimeStorageData::Sound;
  rig.Tap(rig.ScreenOf(*setting->Vibration));
  EXPECT_FALSE(RuntimeStorageData::Sound->isVibrate);
  EXPECT_FALSE(indicator(setting->Vibration)->ActiveSelf());
  EXPECT_EQ(RuntimeStorageData::Sound->isMusic, before.isMusic);
  EXPECT_EQ(RuntimeStorageData::Sound->isSound, before.isSound);
  EXPECT_FALSE(music.audioSource->Mute());

  rig.ui.home->BtnSetting();  // already open: not replayed
  EXPECT_TRUE(setting->IsActive);
  engine::SceneObject* close = setting->panel->Object().Find("BtnClose");
  rig.Tap(rig.ScreenOf(*close));
  // Closing is animated too, so the object goes inactive some time after the tap.
  rig.runner.RunSeconds(0.5);
  EXPECT_FALSE(setting->Object().ActiveSelf());
}

}  // namespace

namespace {
TEST(ScreensLoading, TheStartUpBarFillsAndFadesOutThenShowsTheBanner) {
  screens_test::ScreensRig rig;
  LoadingCanvas* startup = rig.ui.loadingCanvas;
  ASSERT_NE(startup, nullptr);
  bool filled = false;
  // Fills from 0 to 0.9 over 15 seconds at an even rate, so after 7.5 seconds the bar stands at
  // 0.9 * 7.5 / 15 = 0.45.
  startup->Show([&] { filled = true; }, 0, 0.9f, 15);
  EXPECT_TRUE(startup->Object().ActiveSelf());
  rig.runner.RunSeconds(7.5);
  EXPECT_NEAR(startup->progress->fillAmount, 0.45f, 0.01f);
  // Starts while the first fill is only half done. Its own callback hides the canvas once the last
  // tenth has filled.
  startup->Show([startup] { startup->Hide(); }, 0.9f, 1, 1);
  EXPECT_TRUE(filled);  // the cut-short fill still completes
  // One second for the fill, which leaves half a second for the fade before the canvas must be
  // inactive.
  rig.runner.RunSeconds(1.5);
  EXPECT_FALSE(startup->Object().ActiveSelf());
  // Stops the test here on an empty list, since back() on an empty vector is undefined.
  ASSERT_FALSE(rig.ads.banner.empty());
  EXPECT_EQ(rig.ads.banner.back(), "show");
}
}  // namespace
