// Keyboard-only play over the whole headless scene: keys injected into the engine's input
// service, the fixed-step clock moving the frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>

#include "base/screenshot/screen_shot_manager.h"
#include "engine/input/window_control.h"
#include "engine/platform/paths.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/desktop/help_overlay.h"
#include "game/desktop/keyboard_keys.h"
#include "game/desktop/keyboard_play.h"
#include "game/desktop/mix_recording.h"
#include "game/screens/loading_canvas.h"
#include "screens_rig.h"
#include "tests/engine/platform_test_support.h"

namespace {
using engine::KeyCode;
using screens_test::ScreensRig;
namespace fs = std::filesystem;

void Key(ScreensRig& rig, KeyCode key, bool shift = false) {
  if (shift) rig.input.KeyDown(KeyCode::LeftShift);
  rig.input.KeyDown(key);
  rig.runner.Frames(1);
  rig.input.KeyUp(key);
  if (shift) rig.input.KeyUp(KeyCode::LeftShift);
  rig.runner.Frames(1);
}

int IndexOf(const std::vector<engine::SceneObject*>& list, const std::string& name) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]->Name() == name) return static_cast<int>(i);
  return -1;
}

// The focus frame sits centred on `node`.
void ExpectFramed(const ScreensRig& rig, const engine::SceneObject& node) {
  const engine::SceneObject* frame = rig.ui.canvas->Object().Find("KeyboardFocus");
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->ActiveSelf());
  const engine::Vec2 at = rig.ui.canvas->WorldToScreen(frame->WorldPosition());
  const engine::Vec2 want = rig.ScreenOf(node);
  EXPECT_NEAR(at.x, want.x, 1.0f);
  EXPECT_NEAR(at.y, want.y, 1.0f);
}

// On the home screen, walks the highlight to the theme button `modeName` and plays it.
void PickThemeByKeys(ScreensRig& rig, const std::string& modeName) {
  KeyboardPlay& keys = *rig.ui.keyboard;
  const int target = IndexOf(rig.ui.home->_btnModes, modeName);
  ASSERT_GE(target, 0) << modeName;
  rig.runner.RunSeconds(1.0);     // the buttons' pop-in animation
  Key(rig, KeyCode::RightArrow);  // the first key shows the highlight where it is
  ASSERT_TRUE(keys.FocusVisible());
  ASSERT_EQ(keys.HomeIndex(), 0);
  for (int row = 0; row < target / 3; ++row) Key(rig, KeyCode::DownArrow);
  for (int column = 0; column < target % 3; ++column) Key(rig, KeyCode::RightArrow);
  ASSERT_EQ(keys.HomeIndex(), target);
  ExpectFramed(rig, *rig.ui.home->_btnModes[static_cast<size_t>(target)]);
  Key(rig, KeyCode::Return);
  rig.stage.RunUntil([&rig] {
    return rig.ui.canvasSystem->ScreenID == CanvasSystem::kGame && rig.stage.sounds->IsReady();
  });
  rig.runner.Frames(30);
}

// Moves the bar's highlight onto the item of `id`.
void FocusItem(ScreensRig& rig, const std::string& id) {
  KeyboardPlay& keys = *rig.ui.keyboard;
  std::vector<engine::SceneObject*> items = rig.ui.game->Content->Children();
  const int target = IndexOf(items, id);
  ASSERT_GE(target, 0) << id;
  if (!keys.FocusVisible()) Key(rig, KeyCode::RightArrow);
  while (keys.BarIndex() < target) Key(rig, KeyCode::RightArrow);
  while (keys.BarIndex() > target) Key(rig, KeyCode::LeftArrow);
  ASSERT_EQ(keys.Focused(), rig.Item(id));
}

// The free slot nearest the item's stage point, worked out here from the slots themselves.
engine::SceneObject* ExpectedSlot(const ScreensRig& rig, const std::string& id) {
  const engine::Vec2 probe = GameUICanvas::StageProbe(rig.Item(id)->WorldPosition());
  engine::SceneObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (engine::SceneObject* slot : rig.FreeSlots()) {
    const float d = engine::Vec2::Distance(slot->WorldPosition().XY(), probe);
    if (d < bestDistance) {
      bestDistance = d;
      best = slot;
    }
  }
  return best;
}

SoundPrefab& LoopOf(engine::SceneObject* figure) {
  return *figure->GetComponent<Character>()->GetSoundData();
}

TEST(KeyboardPlay, FromTheHomeScreenToAPlacedSoloedAndRemovedCharacter) {
  ScreensRig rig;
  rig.stage.WriteLoops({GameStyle::Normal});
  KeyboardPlay& keys = *rig.ui.keyboard;
  EXPECT_FALSE(keys.FocusVisible());
  PickThemeByKeys(rig, "SingleNormalBeat - 1");
  ASSERT_EQ(rig.ui.canvasSystem->ScreenID, CanvasSystem::kGame);
  EXPECT_EQ(rig.stage.game->Style, GameStyle::Normal);

  rig.stage.CountDrops();
  const std::string first = rig.FreeIds().at(2);
  const std::string second = rig.FreeIds().at(0);
  FocusItem(rig, first);
  ExpectFramed(rig, *rig.Item(first));
  engine::SceneObject* firstSlot = ExpectedSlot(rig, first);
  ASSERT_NE(firstSlot, nullptr);
  const auto& slots = rig.stage.spawn->RuntimeDataObjects;
  const auto slotIndex = std::find(slots.begin(), slots.end(), firstSlot) - slots.begin();
  Key(rig, KeyCode::Return);
  rig.runner.Frames(20);
  ASSERT_EQ(rig.stage.spawn->CreateObjects.size(), 1u);
  engine::SceneObject* a = rig.stage.spawn->CreateObjects[0];
  EXPECT_EQ(a->Name(), first);
  EXPECT_EQ(slots.at(static_cast<size_t>(slotIndex)), a);  // in the nearest free slot
  EXPECT_FALSE(rig.IconOf(first)->ActiveSelf());           // as after a drop
  EXPECT_EQ(rig.IconOf(first)->Parent(), rig.Item(first));
  EXPECT_EQ(rig.ui.game->DraggedIcon(), nullptr);
  EXPECT_EQ(rig.stage.drops, 1);  // the drop sound: the same path a drag ends in
  EXPECT_EQ(keys.SelectedFigure(), a);

  FocusItem(rig, second);
  Key(rig, KeyCode::Space);
  rig.runner.Frames(20);
  ASSERT_EQ(rig.stage.spawn->CreateObjects.size(), 2u);
  engine::SceneObject* b = rig.stage.spawn->CreateObjects[1];
  EXPECT_EQ(b->Name(), second);
  EXPECT_EQ(keys.SelectedFigure(), b);

  // Number keys pick figures in slot order, Up and Down walk through them.
  const auto figures = KeyboardPlay::Figures();
  ASSERT_EQ(figures.size(), 2u);
  Key(rig, KeyCode::Alpha2);
  EXPECT_EQ(keys.SelectedFigure(), figures[1]);
  Key(rig, KeyCode::DownArrow);
  EXPECT_EQ(keys.SelectedFigure(), figures[0]);
  Key(rig, KeyCode::UpArrow);
  EXPECT_EQ(keys.SelectedFigure(), figures[1]);
  const engine::SceneObject* marker = rig.ui.canvas->Object().Find("KeyboardFigure");
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(marker->ActiveSelf());

  // Solo the first figure: it plays, the other is muted.
  Key(rig, a == figures[0] ? KeyCode::Alpha1 : KeyCode::Alpha2);
  ASSERT_EQ(keys.SelectedFigure(), a);
  Key(rig, KeyCode::S);
  rig.runner.RunSeconds(0.3);
  EXPECT_TRUE(LoopOf(a).IsHeadphone);
  EXPECT_FALSE(LoopOf(a).Mute());
  EXPECT_TRUE(LoopOf(b).Mute());

  // Remove it: its icon is back in the bar and the selection moves on to the other figure.
  Key(rig, KeyCode::Delete);
  rig.runner.Frames(30);
  ASSERT_EQ(rig.stage.spawn->CreateObjects.size(), 1u);
  EXPECT_EQ(rig.stage.spawn->CreateObjects[0], b);
  EXPECT_TRUE(rig.IconOf(first)->ActiveSelf());
  EXPECT_EQ(keys.SelectedFigure(), b);
  Key(rig, KeyCode::Backspace);
  rig.runner.Frames(30);
  EXPECT_TRUE(rig.stage.spawn->CreateObjects.empty());
  EXPECT_EQ(keys.SelectedFigure(), nullptr);
  EXPECT_FALSE(marker->ActiveSelf());
}

TEST(KeyboardPlay, MTogglesTheSelectedFiguresMuteAndEscapeGoesHome) {
  ScreensRig rig;
  rig.stage.WriteLoops({GameStyle::Normal});
  PickThemeByKeys(rig, "SingleNormalBeat - 1");
  FocusItem(rig, rig.FreeIds().at(0));
  Key(rig, KeyCode::KeypadEnter);
  rig.runner.Frames(20);
  ASSERT_EQ(rig.stage.spawn->CreateObjects.size(), 1u);
  engine::SceneObject* figure = rig.stage.spawn->CreateObjects[0];
  ASSERT_FALSE(LoopOf(figure).Mute());
  Key(rig, KeyCode::M);
  EXPECT_TRUE(LoopOf(figure).Mute());
  Key(rig, KeyCode::M);
  EXPECT_FALSE(LoopOf(figure).Mute());

  // Enter on an item whose character is on the stage selects that figure instead.
  rig.input.KeyDown(KeyCode::Alpha9);  // no ninth figure: nothing changes
  rig.runner.Frames(1);
  rig.input.KeyUp(KeyCode::Alpha9);
  Key(rig, KeyCode::Return);
  EXPECT_EQ(rig.stage.spawn->CreateObjects.size(), 1u);
  EXPECT_EQ(rig.ui.keyboard->SelectedFigure(), figure);

  Key(rig, KeyCode::Escape);
  rig.runner.RunSeconds(1.5);
  EXPECT_EQ(rig.ui.canvasSystem->ScreenID, CanvasSystem::kHome);
  EXPECT_TRUE(rig.stage.spawn->CreateObjects.empty());
}

TEST(KeyboardPlay, TheBarScrollsTheHighlightedItemIntoView) {
  ScreensRig rig;
  rig.stage.WriteLoops({GameStyle::Normal});
  PickThemeByKeys(rig, "SingleNormalBeat - 1");
  KeyboardPlay& keys = *rig.ui.keyboard;
  const auto items = rig.ui.game->Content->Children();
  ASSERT_GT(items.size(), 12u) << "the bar must be wider than the screen for this test";
  auto onScreen = [&rig](const engine::SceneObject* item) {
    const engine::Vec2 at = rig.ScreenOf(*item);
    return at.x > 0 && at.x < 1920;
  };
  Key(rig, KeyCode::RightArrow);
  ASSERT_FALSE(onScreen(items.back()));
  Key(rig, KeyCode::End);
  EXPECT_EQ(keys.BarIndex(), static_cast<int>(items.size()) - 1);
  EXPECT_TRUE(onScreen(items.back()));
  EXPECT_FALSE(onScreen(items.front()));
  ExpectFramed(rig, *items.back());
  // The content ends at the bar's right edge, never beyond.
  const auto* content = rig.ui.game->Content->GetComponent<engine::RectTransform>();
  EXPECT_NEAR(content->AnchoredPosition().x, 1920 - content->Size().x, 1.0f);

  // Step by step back to the start, every highlighted item in view on the way.
  for (int i = static_cast<int>(items.size()) - 2; i >= 0; --i) {
    Key(rig, KeyCode::Tab, true);
    ASSERT_EQ(keys.BarIndex(), i);
    EXPECT_TRUE(onScreen(items[static_cast<size_t>(i)])) << i;
  }
  EXPECT_NEAR(content->AnchoredPosition().x, 0, 1.0f);
  Key(rig, KeyCode::LeftArrow);  // already at the first: stays
  EXPECT_EQ(keys.BarIndex(), 0);
}

TEST(KeyboardPlay, TheHelpOverlayListsEveryKeyAndTogglesWithHAndF1) {
  ScreensRig rig;
  HelpOverlay& help = *rig.ui.help;
  EXPECT_FALSE(help.IsShown());
  Key(rig, KeyCode::H);
  ASSERT_TRUE(help.IsShown());
  // One row per line of the table, in its order, each naming its keys and what they do.
  std::vector<std::string> keysShown, actionsShown;
  for (const engine::Text* text : help.Object().GetComponentsInChildren<engine::Text>()) {
    const std::string& parent = text->Object().Parent()->Name();
    if (parent == "Keys") keysShown.push_back(text->text);
    if (parent == "Action") actionsShown.push_back(text->text);
  }
  ASSERT_EQ(keysShown.size(), kKeyHelp.size());
  ASSERT_EQ(actionsShown.size(), kKeyHelp.size());
  for (size_t i = 0; i < kKeyHelp.size(); ++i) {
    EXPECT_EQ(keysShown[i], kKeyHelp[i].keys);
    EXPECT_EQ(actionsShown[i], kKeyHelp[i].action);
  }
  // Drawn above everything else on the canvas.
  EXPECT_EQ(help.Object().SiblingIndex(),
            static_cast<int>(rig.ui.canvas->Object().ChildCount()) - 1);

  // While it is up the screen below does not hear the keys.
  rig.runner.RunSeconds(1.0);
  Key(rig, KeyCode::RightArrow);
  Key(rig, KeyCode::Return);
  rig.runner.RunSeconds(1.5);
  EXPECT_EQ(rig.ui.canvasSystem->ScreenID, CanvasSystem::kHome);
  EXPECT_FALSE(rig.ui.keyboard->FocusVisible());

  Key(rig, KeyCode::F1);
  EXPECT_FALSE(help.IsShown());
  Key(rig, KeyCode::F1);
  EXPECT_TRUE(help.IsShown());
  Key(rig, KeyCode::Escape);
  EXPECT_FALSE(help.IsShown());

  // The help buttons open it; a click on the dimmed backdrop closes it.
  engine::SceneObject* button = rig.ui.home->Object().Find("BtnHelp");
  ASSERT_NE(button, nullptr);
  rig.Tap(rig.ScreenOf(*button));
  EXPECT_TRUE(help.IsShown());
  rig.Tap({30, 30});
  EXPECT_FALSE(help.IsShown());
}

TEST(KeyboardPlay, EscapeClosesAnOpenPopupBeforeAnythingElse) {
  ScreensRig rig;
  rig.ui.popups->ShowPopup(Popup::Setting);
  rig.runner.RunSeconds(0.5);
  ASSERT_TRUE(rig.ui.popups->IsCanvas());
  Key(rig, KeyCode::RightArrow);  // not for the home screen under the popup
  EXPECT_FALSE(rig.ui.keyboard->FocusVisible());
  Key(rig, KeyCode::Escape);
  rig.runner.RunSeconds(1.0);
  EXPECT_FALSE(rig.ui.popups->IsCanvas());
  EXPECT_EQ(rig.ui.canvasSystem->ScreenID, CanvasSystem::kHome);
}

TEST(KeyboardPlay, TheHighlightStepsAsideWhenThePointerIsUsed) {
  ScreensRig rig;
  rig.runner.RunSeconds(1.0);
  Key(rig, KeyCode::Tab);
  Key(rig, KeyCode::Tab);
  EXPECT_EQ(rig.ui.keyboard->HomeIndex(), 1);
  Key(rig, KeyCode::Tab, true);
  Key(rig, KeyCode::Tab, true);  // Shift+Tab wraps round to the last theme
  EXPECT_EQ(rig.ui.keyboard->HomeIndex(), static_cast<int>(rig.ui.home->_btnModes.size()) - 1);
  const engine::SceneObject* frame = rig.ui.canvas->Object().Find("KeyboardFocus");
  ASSERT_TRUE(frame->ActiveSelf());
  rig.Tap({30, 30});
  EXPECT_FALSE(rig.ui.keyboard->FocusVisible());
  EXPECT_FALSE(frame->ActiveSelf());
}

TEST(KeyboardPlay, KeysWaitWhileALoadingScreenCoversTheScreens) {
  ScreensRig rig;
  rig.runner.RunSeconds(1.0);
  rig.ui.loadingCanvas->Object().SetActive(true);
  Key(rig, KeyCode::RightArrow);
  Key(rig, KeyCode::R);
  EXPECT_FALSE(rig.ui.keyboard->FocusVisible());
  EXPECT_FALSE(rig.ui.recording->Recording());
  rig.ui.loadingCanvas->Object().SetActive(false);
  Key(rig, KeyCode::RightArrow);
  EXPECT_TRUE(rig.ui.keyboard->FocusVisible());
}

TEST(KeyboardPlay, FullscreenScreenshotAndRecordKeysReachTheirServices) {
  const fs::path data = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "keyboard_play" / "data";
  fs::remove_all(data.parent_path());
  const fs::path pictures = data.parent_path() / "Pictures";
  // The player's, as the session exports it.
  const engine::testing::ScopedEnv picturesEnv("XDG_PICTURES_DIR", pictures.c_str());
  ScreensRig rig;
  rig.engine.AddService<engine::Paths>(data);
  // Headless: no window is attached, F11 is a no-op.
  Key(rig, KeyCode::F11);
  bool fullscreen = false;
  engine::WindowControl::Of(rig.engine)
      .Attach({[&] { return fullscreen; }, [&](bool on) { fullscreen = on; }});
  Key(rig, KeyCode::F11);
  EXPECT_TRUE(fullscreen);
  Key(rig, KeyCode::F11);
  EXPECT_FALSE(fullscreen);

  for (KeyCode key : {KeyCode::F12, KeyCode::P}) {
    fs::remove_all(data.parent_path());
    fs::create_directories(data);
    Key(rig, key);
    ScreenShotManager* shots = ScreenShotManager::Get();
    ASSERT_NE(shots, nullptr);
    ASSERT_FALSE(shots->LastPath().empty()) << engine::KeyName(key);
    EXPECT_TRUE(fs::exists(shots->LastPath())) << shots->LastPath();
    EXPECT_EQ(fs::path(shots->LastPath()).parent_path(), pictures / "Loopstage");
  }

  rig.ui.recording->folder = data.parent_path() / "music";
  Key(rig, KeyCode::R);
  EXPECT_TRUE(rig.ui.recording->Recording());
  rig.runner.Frames(30);
  Key(rig, KeyCode::R);
  EXPECT_FALSE(rig.ui.recording->Recording());
  EXPECT_TRUE(fs::exists(rig.ui.recording->LastFile()));
}

}  // namespace
