/*
 * Creates the parts that keep, replay and control mixes, and hangs their notice, buttons and
 * window on the screens already built. The keeper, playback and controls share one object and are
 * wired to each other first; the interface then refers to the controls and the panel.
 */
#include "game/scene/mix_screens_builder.h"

#include "engine/ui/ui_kit.h"
#include "game/desktop/keyboard_play.h"
#include "game/mix/mix_controls.h"
#include "game/mix/mix_keeper.h"
#include "game/mix/mix_playback.h"
#include "game/mix/my_mixes_panel.h"
#include "game/screens/game_ui_canvas.h"
#include "game/screens/home_ui_canvas.h"

using engine::Place;

BuiltMixScreens MixScreensBuilder::Build(engine::Scene& scene, const BuiltScreens& screens,
                                         const std::filesystem::path& mediaDir) {
  const engine::UiKit kit{scene, mediaDir};
  BuiltMixScreens out;
  engine::SceneObject& holder = scene.CreateObject("Mixes");
  out.keeper = &holder.AddComponent<MixKeeper>();
  out.playback = &holder.AddComponent<MixPlayback>();
  out.playback->keeper = out.keeper;
  auto& controls = holder.AddComponent<MixControls>();
  out.controls = &controls;
  controls.keeper = out.keeper;
  controls.playback = out.playback;
  controls.recording = screens.recording;
  // `controls` is captured by reference, which works because it names the component, not a local
  // of this function.
  out.playback->onEnded = [&controls](bool tookOver) {
    controls.ShowNotice(tookOver ? "You took over: this is a new mix (Save keeps it)"
                                 : "The replay is over: play on, Save keeps it as a new mix");
  };
  // Without a canvas the three components are still wired and returned, but there is no notice,
  // button or panel.
  if (!screens.canvas) return out;
  engine::SceneObject& canvas = screens.canvas->Object();

  // The notice stands low in the middle, over both screens (MixControls moves it per screen).
  engine::RectTransform& notice = kit.Node(
      "MixNotice", &canvas, Place::At({0, MixControls::kNoticeGameY}, {1400, 70}, {0.5f, 0}));
  engine::RectTransform& back =
      kit.Node("Background", &notice.Object(), Place::At({0, 0}, {400, 70}));
  controls.noticeBackground = &engine::UiKit::Fill(back.Object(), {0, 0, 0, 0.6f}, false);
  controls.notice = &kit.Caption(back.Object(), "", {.fontSize = 34});
  // The background starts hidden and takes its caption with it, as the caption is its child.
  back.Object().SetActive(false);

  if (screens.game)
    kit.ColourButton("BtnSaveMix", &screens.game->Object(),
                     Place::At({-370, -90}, {120, 120}, {1, 1}), {0.1f, 0.55f, 0.5f, 1}, "Save",
                     {.fontSize = 34})
        .button.onClick.AddListener([&controls] { controls.BtnSave(); });

  out.panel = &MyMixesPanel::Build(kit, canvas, controls);
  if (screens.home)
    kit.ColourButton("BtnMyMixes", &screens.home->Object(),
                     Place::At({200, -90}, {320, 110}, {0, 1}), {0.5f, 0.3f, 0.7f, 1}, "My mixes",
                     {.fontSize = 40})
        .button.onClick.AddListener([panel = out.panel] { panel->Show(); });
  // The panel is asked at each call, so the keyboard counts as taken only while the window is
  // open.
  if (screens.keyboard)
    screens.keyboard->keyboardTaken = [panel = out.panel] { return panel->TakesKeyboard(); };
  return out;
}
