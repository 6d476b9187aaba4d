/*
 * Drives figures on the stage through taps, panel buttons and stepped frames, and checks what the
 * player would see and hear of them. Each test places figures through the rig, acts on them, then
 * reads back the look, tint, icons and panel together with the mute and solo state of the loop
 * bound to the figure. Mutes and icons change with the press itself, while a headphone press flips
 * the solo flag about 0.1 s later, so tests step frames wherever the next action depends on that
 * flag. Frames last a sixtieth of a second, which makes the frame counts exact times.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/frame_order.h"
#include "engine/render/skeleton_animation.h"
#include "engine/render/sorting_layers.h"
#include "engine/ui/canvas.h"
#include "stage_rig.h"

namespace {

using stage_test::StageRig;

// A stage with a session already running, plus short ways to press a figure's buttons and read its
// state. The readers go through the loop bound to the figure, so they need one that found its
// look.
struct CharacterRig : StageRig {
  explicit CharacterRig(GameStyle style = GameStyle::Horror, int slots = 8) : StageRig(6) {
    // Three themes of loops cover every style started here: Battle_Single plays the Battle loop,
    // and the two sides of a battle play Normal and Battle.
    WriteLoops({GameStyle::Horror, GameStyle::Normal, GameStyle::Battle});
    StartSession(style, slots);
  }
  static SoundPrefab* Loop(engine::SceneObject* f) { return Of(f).GetSoundData(); }
  static CharacterCanvasHandle* Panel(engine::SceneObject* f) { return Of(f).CanvasHandle(); }
  static bool Muted(engine::SceneObject* f) { return Loop(f)->Mute(); }
  static bool Solo(engine::SceneObject* f) { return Loop(f)->IsHeadphone; }
  static void Press(engine::Button* button) {
    // A failed assertion returns from this helper only; the test that called it runs on.
    ASSERT_NE(button, nullptr);
    button->Press();
  }
  // Index of the one active child, or -1 when none is. For the mute button 0 means muted and 1
  // audible; for the headphone button 0 means solo off and 1 on.
  static int Shown(engine::SceneObject* indicator) {
    int shown = -1;
    for (size_t i = 0; i < indicator->ChildCount(); ++i)
      if (indicator->GetChild(i)->ActiveSelf()) {
        EXPECT_EQ(shown, -1) << "two icon states shown";
        shown = static_cast<int>(i);
      }
    return shown;
  }
  static int MuteIcon(engine::SceneObject* f) { return Shown(Panel(f)->MuteParent); }
  static int SoloIcon(engine::SceneObject* f) { return Shown(Panel(f)->HeadphoneParent); }
  // Colour of the first active child that is not the panel, which is the figure's look as long as
  // a single look is shown.
  static engine::Color Tint(engine::SceneObject* f) {
    for (auto* look : f->Children())
      if (look->ActiveSelf() && look->Name() != "CharacterCanvas")
        return look->GetComponent<engine::SkeletonAnimation>()->GetSkeleton()->GetColor();
    ADD_FAILURE() << "no look shown";
    return {};
  }
  void Headphone(engine::SceneObject* f) { Press(Panel(f)->HeadphoneButton()); }
  void Mute(engine::SceneObject* f) { Press(Panel(f)->MuteButton()); }
  // Seven frames are 0.117 s, just past the 0.1 s delay of the solo flag.
  void AfterSoloFlip() { runner.Frames(7); }
};

// Where a back-row figure's feet meet a front-row head, the front row is drawn over it, in
// whichever order they were placed.
TEST(Character, AFrontRowFigureIsDrawnOverTheBackRowOne) {
  CharacterRig rig;
  const auto& slots = rig.spawn->RuntimeDataObjects;
  // The front slot and the back slot nearest above it.
  size_t front = 0;
  // The lowest slot on the screen counts as the front one.
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i]->WorldPosition().y < slots[front]->WorldPosition().y) front = i;
  size_t back = front;
  // The margin of 0.5 keeps slots of the front row out. While back still equals front nothing has
  // been found, so the first candidate is taken whatever its x; later ones must be closer in x.
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i]->WorldPosition().y > slots[front]->WorldPosition().y + 0.5f &&
        (back == front ||
         std::abs(slots[i]->WorldPosition().x - slots[front]->WorldPosition().x) <
             std::abs(slots[back]->WorldPosition().x - slots[front]->WorldPosition().x)))
      back = i;
  ASSERT_NE(back, front);
  // The front figure goes first, so drawing by order of placement alone would put the back one on
  // top and fail the test.
  engine::SceneObject* a = rig.PlaceAt(rig.Id(0), front);
  engine::SceneObject* b = rig.PlaceAt(rig.Id(1), back);
  rig.runner.Frames(30);
  engine::FrameOrder order;
  order.Build(rig.scene, rig.engine.GetService<engine::SortingLayers>(), 1920, 1080);
  // The index counts items across all passes in drawing order, so a higher one is drawn later and
  // lies on top.
  int lastBack = -1, firstFront = -1, index = 0;
  for (const engine::CameraPass& pass : order.Passes())
    for (const engine::FrameItem& item : pass.items) {
      if (item.renderer) {
        // Parts are matched by walking up the parents to one of the two figures; the walk ends at
        // null for anything else.
        const engine::SceneObject* owner = &item.renderer->Object();
        while (owner && owner != a && owner != b) owner = owner->Parent();
        if (owner == b) lastBack = index;
        if (owner == a && firstFront < 0) firstFront = index;
      }
      ++index;
    }
  // Without this guard a back figure that was never drawn would leave -1 here and pass the
  // comparison below.
  ASSERT_GE(lastBack, 0);
  ASSERT_GE(firstFront, 0);
  // The last part of the back figure is held against the first of the front one, so interleaved
  // parts fail too.
  EXPECT_LT(lastBack, firstFront) << "the back row is drawn over the front row";
}

// Every figure's controls (its panel's canvas) are drawn after the bodies of every figure, in
// whichever row: a front-row body never hides its own or a neighbour's mute or remove button.
TEST(Character, EveryPanelIsDrawnOverEveryFigure) {
  CharacterRig rig;
  const auto& slots = rig.spawn->RuntimeDataObjects;
  std::vector<engine::SceneObject*> figures;
  for (size_t i = 0; i < slots.size() && figures.size() < 4; ++i)
    figures.push_back(rig.PlaceAt(rig.Id(static_cast<int>(figures.size())), i));
  rig.runner.Frames(30);
  engine::FrameOrder order;
  order.Build(rig.scene, rig.engine.GetService<engine::SortingLayers>(), 1920, 1080);
  // True for anything at or below a placed figure. That includes its panel, so the loop below
  // tells the two apart by kind of item: renderers are bodies, canvas batches are panels.
  const auto ownerOf = [&figures](const engine::SceneObject* object) {
    for (; object; object = object->Parent())
      if (std::find(figures.begin(), figures.end(), object) != figures.end()) return true;
    return false;
  };
  int lastBody = -1, firstPanel = -1, panels = 0, index = 0;
  for (const engine::CameraPass& pass : order.Passes())
    for (const engine::FrameItem& item : pass.items) {
      if (item.renderer && ownerOf(&item.renderer->Object())) lastBody = index;
      if (item.batch && ownerOf(&item.batch->canvas->Object())) {
        ++panels;
        if (firstPanel < 0) firstPanel = index;
      }
      ++index;
    }
  ASSERT_GE(lastBody, 0);
  ASSERT_GE(panels, 1);
  EXPECT_GT(firstPanel, lastBody) << "a figure's body is drawn over a panel";
}

TEST(Character, SetUpShowsTheThemeLookBindsTheLoopAndPlaysTheDropSound) {
  CharacterRig rig;
  // Counting starts before the figure is placed, so that its own drop sound is included.
  rig.CountDrops();
  engine::SceneObject* f = rig.PlaceAt(rig.Id(0), 0);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Find("Horror")->ActiveSelf());
  for (const char* other : {"Normal", "Battle", "Kpop", "PoppyPlaytime"})
    EXPECT_FALSE(f->Find(other)->ActiveSelf()) << other;
  EXPECT_FLOAT_EQ(f->Find("Horror")->localScale.y, 1.0f);
  // Loops are keyed by character id and look name, joined with an underscore.
  EXPECT_EQ(CharacterRig::Loop(f), rig.sounds->Find(rig.Id(0) + "_Horror"));
  EXPECT_FALSE(CharacterRig::Muted(f));
  EXPECT_EQ(rig.drops, 1);
  EXPECT_EQ(CharacterRig::MuteIcon(f), 1);  // audible
  EXPECT_EQ(CharacterRig::SoloIcon(f), 0);  // solo off
  EXPECT_EQ(CharacterRig::Tint(f), StageRig::Of(f)._activeColor);
  auto* panel = CharacterRig::Panel(f);
  EXPECT_TRUE(panel->IsShown());
  // Child 0 is the life gauge, hidden outside the battle; children 2 and 3 are shown here and
  // hidden there.
  EXPECT_FALSE(panel->PanelChild(0)->ActiveSelf());  // no life gauge
  EXPECT_TRUE(panel->PanelChild(2)->ActiveSelf());
  EXPECT_TRUE(panel->PanelChild(3)->ActiveSelf());
  auto* canvas = panel->Object().GetComponent<engine::Canvas>();
  EXPECT_EQ(canvas->worldCamera, rig.camera);
  EXPECT_TRUE(canvas->overrideSorting);
  EXPECT_EQ(canvas->sortingLayerName, "Character");
}

TEST(Character, BattleSingleUsesTheBattleLookAndLoop) {
  CharacterRig rig(GameStyle::Battle_Single);
  engine::SceneObject* f = rig.PlaceAt(rig.Id(1), 2);
  EXPECT_TRUE(f->Find("Battle")->ActiveSelf());
  // The figure has no look of that name, so the style has to be mapped to Battle for the look as
  // well as for the loop.
  EXPECT_FALSE(f->Find("Battle_Single"));
  EXPECT_EQ(CharacterRig::Loop(f), rig.sounds->Find(rig.Id(1) + "_Battle"));
}

TEST(Character, NoLookForTheThemeLeavesTheFigureWithoutPanelAndSound) {
  CharacterRig rig;
  // The template registered under the character's path lacks the session's Horror look, and this
  // happens before the figure is placed.
  FigureTemplateRecipe recipe;
  recipe.id = rig.Id(3);
  recipe.lookNames = {"Normal", "Battle"};
  rig.resources.Register(rig.catalog.Characters[3].Prefab.path,
                         &BuildFigureTemplate(rig.scene, recipe));
  rig.CountDrops();
  engine::LogCapture log;
  engine::SceneObject* f = rig.PlaceAt(rig.Id(3), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Not found " + rig.Id(3)), 1);
  EXPECT_EQ(StageRig::Of(f).GetSoundData(), nullptr);
  // Nothing was bound to the figure, so the loop is looked up by its key; it has to stay silent.
  EXPECT_TRUE(rig.sounds->Find(rig.Id(3) + "_Horror")->Mute());
  EXPECT_EQ(rig.drops, 0);
}

TEST(Character, PanelHidesAfterFiveSecondsAndEveryButtonPressRestartsThem) {
  CharacterRig rig;
  engine::SceneObject* f = rig.PlaceAt(rig.Id(0), 0);  // placed 20 frames ago
  auto* panel = CharacterRig::Panel(f);
  // With the 20 frames of placing, about 4.3 s of the five have passed.
  rig.runner.RunSeconds(4.0);
  ASSERT_TRUE(panel->IsShown());
  rig.Mute(f);
  EXPECT_FLOAT_EQ(panel->Delay, 5.0f);
  rig.runner.RunSeconds(4.9);
  EXPECT_TRUE(panel->IsShown());
  // The second press comes 4.9 s after the first. The next check is then 9.8 s after the first
  // press, long past five seconds, so only a restart keeps the panel up; 0.2 s more makes 5.1 s
  // since the second.
  rig.Mute(f);
  rig.runner.RunSeconds(4.9);
  EXPECT_TRUE(panel->IsShown());
  rig.runner.RunSeconds(0.2);
  EXPECT_FALSE(panel->IsShown());
}

TEST(Character, TwoTapsPointOneFiveApartRemoveTheFigure) {
  CharacterRig rig;
  engine::SceneObject* f = rig.PlaceAt(rig.Id(0), 0);
  // Taken now because the checks on the loop come after the figure has left the stage.
  SoundPrefab* loop = CharacterRig::Loop(f);
  engine::LogCapture log;
  StageRig::Tap(f);
  rig.runner.Frames(9);  // 0.15 s
  StageRig::Tap(f);
  EXPECT_EQ(log.Count("Handle double click"), 1);
  EXPECT_FALSE(f->ActiveSelf());
  EXPECT_TRUE(rig.spawn->CreateObjects.empty());
  EXPECT_TRUE(loop->Mute());
  EXPECT_TRUE(rig.spawn->RuntimeDataObjects[0]->ActiveSelf());  // a placeholder again
  // The single-tap action was cancelled with the figure.
  rig.runner.Frames(30);
  EXPECT_FALSE(f->ActiveSelf());
}

TEST(Character, TwoTapsPointTwoFiveApartShowAllPanelsThenHideTheOwnOne) {
  CharacterRig rig;
  engine::SceneObject* a = rig.PlaceAt(rig.Id(0), 0);
  engine::SceneObject* b = rig.PlaceAt(rig.Id(1), 1);
  // Long enough for both panels to run out their five seconds and hide.
  rig.runner.RunSeconds(5.5);
  ASSERT_FALSE(CharacterRig::Panel(a)->IsShown());
  ASSERT_FALSE(CharacterRig::Panel(b)->IsShown());
  StageRig::Tap(a);
  // Eleven frames are 0.18 s, still inside the wait during which a second tap would make it a
  // double tap.
  rig.runner.Frames(11);
  EXPECT_FALSE(CharacterRig::Panel(a)->IsShown()) << "the action waits 0.2 s";
  rig.runner.Frames(4);  // 0.25 s after the first tap
  EXPECT_TRUE(CharacterRig::Panel(a)->IsShown());
  EXPECT_TRUE(CharacterRig::Panel(b)->IsShown());
  // This tap comes 0.25 s after the first, too late for a double tap. It counts as a new single
  // tap, and since the figure's own panel is up it hides that one alone.
  StageRig::Tap(a);
  rig.runner.Frames(15);
  EXPECT_FALSE(CharacterRig::Panel(a)->IsShown());
  EXPECT_TRUE(CharacterRig::Panel(b)->IsShown());
  EXPECT_TRUE(a->ActiveSelf());
}

TEST(Character, TapsOnAnotherObjectOrBeforeTheFigureIsOnAreIgnored) {
  CharacterRig rig;
  engine::SceneObject* a = rig.PlaceAt(rig.Id(0), 0);
  rig.runner.RunSeconds(5.5);
  StageRig::Tap(rig.spawn->RuntimeDataObjects[1]);
  rig.runner.Frames(20);
  EXPECT_FALSE(CharacterRig::Panel(a)->IsShown());
  // A figure still under its closing placeholder hears nothing.
  rig.spawn->SpawnCharacterIntoPosition(rig.Id(1), rig.spawn->RuntimeDataObjects[1]);
  engine::SceneObject* b = rig.spawn->CreateObjects.back();
  // Two taps three frames apart, 0.05 s, would remove the figure if it heard them. No frame has
  // run since the spawn, so it is still waiting to come on.
  StageRig::Tap(b);
  rig.runner.Frames(3);
  StageRig::Tap(b);
  rig.runner.Frames(20);
  EXPECT_TRUE(b->ActiveSelf());
}

TEST(Character, HeadphoneSolosThenEndsTheSolo) {
  CharacterRig rig;
  auto* a = rig.PlaceAt(rig.Id(0), 0);
  auto* b = rig.PlaceAt(rig.Id(1), 1);
  auto* c = rig.PlaceAt(rig.Id(2), 2);
  // One press mutes every other loop and changes icons and tints before any frame runs; only the
  // flag on the soloist's loop waits.
  rig.Headphone(a);
  EXPECT_FALSE(CharacterRig::Muted(a));
  EXPECT_TRUE(CharacterRig::Muted(b));
  EXPECT_TRUE(CharacterRig::Muted(c));
  EXPECT_EQ(CharacterRig::SoloIcon(a), 1);
  EXPECT_EQ(CharacterRig::MuteIcon(b), 0);
  EXPECT_EQ(CharacterRig::Tint(b), StageRig::Of(b)._inactiveColor);
  EXPECT_EQ(CharacterRig::Tint(a), StageRig::Of(a)._activeColor);
  EXPECT_FALSE(CharacterRig::Solo(a)) << "flipped 0.1 s later";
  // Five frames are 0.083 s, short of the delay; two more make 0.117 s and pass it.
  rig.runner.Frames(5);
  EXPECT_FALSE(CharacterRig::Solo(a));
  rig.runner.Frames(2);
  EXPECT_TRUE(CharacterRig::Solo(a));

  // With the flag set, the same button now ends the solo. The loops are audible at once, while the
  // flag again lags behind by 0.1 s.
  rig.Headphone(a);
  for (auto* f : {a, b, c}) EXPECT_FALSE(CharacterRig::Muted(f));
  EXPECT_EQ(CharacterRig::SoloIcon(a), 0);
  EXPECT_EQ(CharacterRig::Tint(b), StageRig::Of(b)._activeColor);
  EXPECT_TRUE(CharacterRig::Solo(a));
  rig.AfterSoloFlip();
  EXPECT_FALSE(CharacterRig::Solo(a));
}

TEST(Character, SoloingAMutedFigureShowsItAudibleAgain) {
  CharacterRig rig;
  auto* a = rig.PlaceAt(rig.Id(0), 0);
  auto* b = rig.PlaceAt(rig.Id(1), 1);
  // Muted by its own button, then soloed.
  rig.Mute(a);
  ASSERT_EQ(CharacterRig::MuteIcon(a), 0);
  rig.Headphone(a);
  EXPECT_FALSE(CharacterRig::Muted(a));
  EXPECT_EQ(CharacterRig::MuteIcon(a), 1) << "heard, yet its mute button says muted";
  EXPECT_EQ(CharacterRig::SoloIcon(a), 1);
  rig.AfterSoloFlip();
  // Silenced by that solo, then soloed itself.
  ASSERT_EQ(CharacterRig::MuteIcon(b), 0);
  rig.Headphone(b);
  EXPECT_FALSE(CharacterRig::Muted(b));
  EXPECT_EQ(CharacterRig::MuteIcon(b), 1) << "heard, yet its mute button says muted";
  EXPECT_EQ(CharacterRig::Tint(b), StageRig::Of(b)._activeColor);
}

TEST(Character, TheSoloFlipRunsInRealTimeWhileTheGameIsFrozen) {
  CharacterRig rig;
  auto* a = rig.PlaceAt(rig.Id(0), 0);
  // A time scale of zero stops game time, so the flag can only flip if its delay is counted in
  // real time.
  rig.engine.GetClock().SetTimeScale(0);
  rig.Headphone(a);
  rig.AfterSoloFlip();
  EXPECT_TRUE(CharacterRig::Solo(a));
}

TEST(Character, MutingOneFigureWhileAnotherSolosMakesEveryOtherLoopAudible) {
  CharacterRig rig;
  auto* a = rig.PlaceAt(rig.Id(0), 0);
  auto* b = rig.PlaceAt(rig.Id(1), 1);
  auto* c = rig.PlaceAt(rig.Id(2), 2);
  rig.Headphone(b);
  rig.AfterSoloFlip();
  ASSERT_TRUE(CharacterRig::Solo(b));
  ASSERT_TRUE(CharacterRig::Muted(a));
  // A was silenced by B's solo, so toggling its loop makes it audible. Pressing mute during a solo
  // also ends that solo for everybody.
  rig.Mute(a);
  EXPECT_FALSE(CharacterRig::Muted(a)) << "A's own loop toggles";
  EXPECT_FALSE(CharacterRig::Muted(b));
  EXPECT_FALSE(CharacterRig::Muted(c));
  for (auto* f : {a, b, c}) {
    // No frame has run since the press: here the flag is cleared at once, without the delay of a
    // headphone press.
    EXPECT_FALSE(CharacterRig::Solo(f));
    EXPECT_EQ(CharacterRig::SoloIcon(f), 0);
    EXPECT_EQ(CharacterRig::MuteIcon(f), 1);
  }
  // With no solo left the same button is a plain toggle and touches A alone.
  rig.Mute(a);
  EXPECT_TRUE(CharacterRig::Muted(a));
  EXPECT_EQ(CharacterRig::MuteIcon(a), 0);
  EXPECT_EQ(CharacterRig::Tint(a), StageRig::Of(a)._inactiveColor);
  EXPECT_FALSE(CharacterRig::Muted(b));
}

TEST(Character, HeadphoneOnAnotherFigureWhileOneSolosMovesTheSolo) {
  CharacterRig rig;
  auto* a = rig.PlaceAt(rig.Id(0), 0);
  auto* b = rig.PlaceAt(rig.Id(1), 1);
  auto* c = rig.PlaceAt(rig.Id(2), 2);
  rig.Headphone(a);
  rig.AfterSoloFlip();
  // The solo moves by muting everything but B. Both flags end up set, so a set flag does not prove
  // that its figure is the one being heard.
  rig.Headphone(b);
  EXPECT_FALSE(CharacterRig::Muted(b));
  EXPECT_TRUE(CharacterRig::Muted(a));
  EXPECT_TRUE(CharacterRig::Muted(c));
  EXPECT_TRUE(CharacterRig::Solo(a)) << "A keeps its own flag";
  rig.AfterSoloFlip();
  EXPECT_TRUE(CharacterRig::Solo(b));
  EXPECT_TRUE(CharacterRig::Solo(a));
  // A's next press reads as ending its solo.
  rig.Headphone(a);
  EXPECT_EQ(CharacterRig::SoloIcon(a), 0);
  EXPECT_FALSE(CharacterRig::Muted(a));
  EXPECT_FALSE(CharacterRig::Muted(b));
  EXPECT_FALSE(CharacterRig::Muted(c));
  rig.AfterSoloFlip();
  EXPECT_FALSE(CharacterRig::Solo(a));
}

TEST(Character, AFigurePlacedDuringASoloStartsAudible) {
  CharacterRig rig;
  auto* a = rig.PlaceAt(rig.Id(0), 0);
  auto* b = rig.PlaceAt(rig.Id(1), 1);
  rig.Headphone(a);
  rig.AfterSoloFlip();
  ASSERT_TRUE(CharacterRig::Muted(b));
  // A newcomer does not end the solo: it plays beside the soloist while B stays silent.
  auto* c = rig.PlaceAt(rig.Id(2), 2);
  EXPECT_FALSE(CharacterRig::Muted(c));
  EXPECT_EQ(CharacterRig::MuteIcon(c), 1);
  EXPECT_FALSE(CharacterRig::Muted(a));
  EXPECT_TRUE(CharacterRig::Muted(b));
}

TEST(Character, RemoveButtonSendsTheFigureBackAndMutesItsLoop) {
  CharacterRig rig;
  auto* a = rig.PlaceAt(rig.Id(0), 0);
  SoundPrefab* loop = CharacterRig::Loop(a);
  CharacterRig::Press(CharacterRig::Panel(a)->RemoveButton());
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_TRUE(loop->Mute());
  // Placed again, the pooled figure is set up afresh.
  auto* again = rig.PlaceAt(rig.Id(0), 3);
  // The same object comes back from the pool, now in slot 3 instead of 0, so anything left over
  // from its first stay would show below.
  EXPECT_EQ(again, a);
  EXPECT_FALSE(loop->Mute());
  StageRig::Tap(again);
  // Six frames are 0.1 s, near enough for a double tap.
  rig.runner.Frames(6);
  StageRig::Tap(again);
  EXPECT_FALSE(again->ActiveSelf()) << "taps heard again after the double tap that removed it";
}

// A battle figure takes its look and loop from the side it stands on: Normal at negative x, Battle
// otherwise.
struct BattleSide {
  bool left;
  const char* look;
};

class CharacterBattle : public ::testing::TestWithParam<BattleSide> {};

TEST_P(CharacterBattle, LookLoopGaugeAndSelfRemovalAfterTwentyFiveSeconds) {
  CharacterRig rig(GameStyle::Battle, 10);
  // Searches for the first slot on the wanted side. The search has no upper end, so the ten slots
  // must include one on either side.
  size_t slot = 0;
  while ((rig.spawn->RuntimeDataObjects[slot]->WorldPosition().x < 0) != GetParam().left) ++slot;
  // Spawned directly instead of through PlaceAt, whose extra frames would already use up some of
  // the life counted below.
  rig.spawn->SpawnCharacterIntoPosition(rig.Id(0), rig.spawn->RuntimeDataObjects[slot]);
  auto* f = rig.spawn->CreateObjects.back();
  // The life counts while the panel is shown, from the moment the figure comes on.
  rig.RunUntil([f] { return f->ActiveSelf(); });
  EXPECT_TRUE(f->Find(GetParam().look)->ActiveSelf());
  EXPECT_FALSE(f->Find(GetParam().left ? "Battle" : "Normal")->ActiveSelf());
  EXPECT_EQ(CharacterRig::Loop(f), rig.sounds->Find(rig.Id(0) + "_" + GetParam().look));
  EXPECT_FALSE(CharacterRig::Muted(f));
  auto* panel = CharacterRig::Panel(f);
  EXPECT_TRUE(panel->IsShown());
  EXPECT_TRUE(panel->PanelChild(0)->ActiveSelf());
  EXPECT_FALSE(panel->PanelChild(2)->ActiveSelf());
  EXPECT_FALSE(panel->PanelChild(3)->ActiveSelf());
  EXPECT_FLOAT_EQ(panel->clipLenght, 25.0f);
  // The gauge shows the share of life left: 1 - 12.48 / 25 is about 0.5007, within the tolerance.
  rig.runner.Frames(749);  // 749 updates since it came on: 12.48 s of life
  EXPECT_NEAR(panel->clipTimeImage->fillAmount, 0.5f, 0.001f);
  // In all 1497 updates, leaving 0.05 s of 25, a fill of 0.002. Four more make 25.02 s and the
  // figure removes itself.
  rig.runner.Frames(748);  // 24.95 s of life
  EXPECT_TRUE(f->ActiveSelf());
  EXPECT_GT(panel->clipTimeImage->fillAmount, 0.0f);
  EXPECT_LT(panel->clipTimeImage->fillAmount, 0.003f);
  rig.runner.Frames(4);  // past 25 s
  EXPECT_FALSE(f->ActiveSelf());
  EXPECT_TRUE(rig.spawn->CreateObjects.empty());
  EXPECT_TRUE(rig.sounds->Find(rig.Id(0) + "_" + GetParam().look)->Mute());
}

INSTANTIATE_TEST_SUITE_P(Sides, CharacterBattle,
                         ::testing::Values(BattleSide{true, "Normal"},
                                           BattleSide{false, "Battle"}));

TEST(Character, ASingleTapOnABattleFigureHidesItsPanelAndStopsItsLife) {
  CharacterRig rig(GameStyle::Battle, 10);
  auto* f = rig.PlaceAt(rig.Id(0), 0);
  rig.runner.RunSeconds(2);
  StageRig::Tap(f);
  // Thirteen frames are 0.22 s, just past the wait for a second tap, so the single tap has taken
  // effect.
  rig.runner.Frames(13);
  auto* panel = CharacterRig::Panel(f);
  EXPECT_FALSE(panel->IsShown());
  // The life left is noted once the panel is hidden. Thirty seconds exceed a whole life, so a
  // figure that still stands with the same value proves that the count stops along with the panel.
  const float left = panel->clipCaculate;
  rig.runner.RunSeconds(30);
  EXPECT_TRUE(f->ActiveSelf());
  EXPECT_FLOAT_EQ(panel->clipCaculate, left);
  // A tap asks every panel to show, which the battle theme never does.
  StageRig::Tap(f);
  rig.runner.Frames(13);
  EXPECT_FALSE(panel->IsShown());
}

}  // namespace

// How the soloist leaves the stage, and what its loop carries into the next figure.
struct SoloExit {
  // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  bool flipSettled;  // the solo press's delayed flag flip has run before the exit
  bool byMute;       // the soloist is muted (true) or removed (false)
};

class SoloistLeaving : public ::testing::TestWithParam<SoloExit> {};

TEST_P(SoloistLeaving, TheOthersAreHeardAgainAndNoSoloFlagStaysBehind) {
  CharacterRig rig;
  auto* a = rig.PlaceAt(rig.Id(0), 0);
  auto* b = rig.PlaceAt(rig.Id(1), 1);
  auto* c = rig.PlaceAt(rig.Id(2), 2);
  // Kept because the soloist may be gone when the flag is checked.
  SoundPrefab* loop = CharacterRig::Loop(a);
  rig.Headphone(a);
  // Without this step the flip is still pending when the soloist leaves, and must not set the flag
  // afterwards.
  if (GetParam().flipSettled) rig.AfterSoloFlip();
  ASSERT_TRUE(CharacterRig::Muted(b));
  if (GetParam().byMute) {
    rig.Mute(a);
    // Gives a flip that is still pending the time to run, so that a late one is caught by the flag
    // check below.
    rig.AfterSoloFlip();
    // The soloist was audible, so its own toggle silences it, while the end of the solo brings the
    // others back.
    EXPECT_TRUE(CharacterRig::Muted(a));
    EXPECT_EQ(CharacterRig::MuteIcon(a), 0) << "muted";
    EXPECT_EQ(CharacterRig::SoloIcon(a), 0) << "solo off";
  } else {
    CharacterRig::Press(CharacterRig::Panel(a)->RemoveButton());
    rig.AfterSoloFlip();
    EXPECT_TRUE(loop->Mute());
  }
  for (auto* other : {b, c}) {
    EXPECT_FALSE(CharacterRig::Muted(other));
    EXPECT_EQ(CharacterRig::MuteIcon(other), 1);
    EXPECT_EQ(CharacterRig::Tint(other), StageRig::Of(other)._activeColor);
  }
  EXPECT_FALSE(loop->IsHeadphone);
  if (!GetParam().byMute) {
    // Placed again, the same loop starts as a plain audible figure: one press solos it.
    auto* again = rig.PlaceAt(rig.Id(0), 4);
    ASSERT_EQ(CharacterRig::Loop(again), loop);
    EXPECT_FALSE(loop->IsHeadphone);
    // A flag left over from the first stay would make this press end a solo instead of starting
    // one, and the icon would read 0.
    rig.Headphone(again);
    EXPECT_EQ(CharacterRig::SoloIcon(again), 1);
    EXPECT_TRUE(CharacterRig::Muted(b));
  }
}

INSTANTIATE_TEST_SUITE_P(Exits, SoloistLeaving,
                         ::testing::Values(SoloExit{"Removed", true, false},
                                           SoloExit{"RemovedAtOnce", false, false},
                                           SoloExit{"Muted", true, true},
                                           SoloExit{"MutedAtOnce", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Character, RemovingAFigureThatLostTheSoloKeepsTheNewSoloist) {
  CharacterRig rig;
  auto* a = rig.PlaceAt(rig.Id(0), 0);
  auto* b = rig.PlaceAt(rig.Id(1), 1);
  auto* c = rig.PlaceAt(rig.Id(2), 2);
  // After both turns each of the two loops carries the solo flag, yet B alone is heard.
  for (auto* soloist : {a, b}) {
    rig.Headphone(soloist);
    rig.AfterSoloFlip();
  }
  CharacterRig::Press(CharacterRig::Panel(a)->RemoveButton());
  EXPECT_FALSE(CharacterRig::Muted(b));
  // A leaves with its flag still set. If the flag alone decided, its removal would end the solo
  // and C would be heard.
  EXPECT_TRUE(CharacterRig::Muted(c)) << "B still solos";
}
