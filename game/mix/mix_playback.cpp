/*
 * Replays a mix by calling the handlers of the game's own buttons when the actions fall due. Play
 * opens the theme and notes the keeper's session number; Update waits for a newer session, tops up
 * the slots and then hands due actions to Apply. Apply checks that the stage allows the action,
 * announces it to the keeper and then makes the change. An action the keeper was not told to
 * expect sets tookOver_, which ends the replay at the next update. The keeper must be set before
 * Play.
 */
#include "game/mix/mix_playback.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/platform/log.h"
#include "game/mix/mix_keeper.h"
#include "game/screens/canvas_system.h"
#include "game/screens/game_ui_canvas.h"
#include "game/screens/home_ui_canvas.h"
#include "game/screens/screen_lookup.h"
#include "game/session/game_manager.h"
#include "game/stage/character.h"
#include "game/stage/game_spawn.h"

namespace {

// The slot limit of the add-slot button.
constexpr int kMostSlots = 10;

// A theme without a row here cannot be opened, and so not replayed. The size has to match the
// rows: with fewer rows than it says, the rest would hold null handlers.
constexpr std::array<std::pair<GameStyle, void (HomeUICanvas::*)()>, 9> kThemeButtons{{
    {GameStyle::Normal, &HomeUICanvas::BtnSingle},
    {GameStyle::Horror, &HomeUICanvas::BtnSingleHorror},
    {GameStyle::Battle_Single, &HomeUICanvas::BtnSingleHuman},
    {GameStyle::Battle, &HomeUICanvas::BtnBatteBeat},
    {GameStyle::Monster, &HomeUICanvas::BtnSingleMonster},
    {GameStyle::Monstrous, &HomeUICanvas::BtnSingleMonstrous},
    {GameStyle::ItalianBrainrot, &HomeUICanvas::BtnSingleItalianBrainrot},
    {GameStyle::Kpop, &HomeUICanvas::BtnSingleKpop},
    {GameStyle::PoppyPlaytime, &HomeUICanvas::BtnSinglePoppyPlaytime},
}};

// Gives whatever stands in the slot, a free place or a figure; null for a number outside the
// stage.
engine::SceneObject* InSlot(int slot) {
  auto* spawn = Existing<GameSpawn>();
  if (!spawn || slot < 0 || static_cast<size_t>(slot) >= spawn->RuntimeDataObjects.size())
    return nullptr;
  return spawn->RuntimeDataObjects[static_cast<size_t>(slot)];
}

// Null for a free slot, since only objects that CreateObjects lists count as figures.
Character* FigureIn(int slot) {
  auto* spawn = Existing<GameSpawn>();
  engine::SceneObject* object = InSlot(slot);
  if (!spawn || !object) return nullptr;
  const auto& figures = spawn->CreateObjects;
  if (std::find(figures.begin(), figures.end(), object) == figures.end()) return nullptr;
  return object->GetComponent<Character>();
}

// The bar's icon of `id` goes, as it does when the icon is dropped on the stage.
void HideBarIcon(const std::string& id) {
  auto* canvas = Existing<CanvasSystem>();
  GameUICanvas* game = canvas ? canvas->_gameUICanvas : nullptr;
  if (!game || !game->Content) return;
  for (engine::SceneObject* item : game->Content->Children())
    if (item->Name() == id)
      if (engine::SceneObject* icon = item->Find("Icon")) icon->SetActive(false);
}

}  // namespace

bool MixPlayback::OpenTheme(GameStyle theme) {
  auto* canvas = Existing<CanvasSystem>();
  HomeUICanvas* home = canvas ? canvas->_homeUICanvas : nullptr;
  if (!home) return false;
  const auto* found = std::ranges::find_if(
      kThemeButtons, [theme](const auto& entry) { return entry.first == theme; });
  if (found == kThemeButtons.end()) return false;
  (home->*found->second)();
  return true;
}

bool MixPlayback::Play(MixDocument mix) {
  if (!keeper) return false;
  // Copied out because the mix is moved away on the next line.
  const GameStyle theme = mix.theme;
  mix_ = std::move(mix);
  next_ = 0;
  started_ = false;
  tookOver_ = false;
  // Must be read before the theme opens. If opening it began the session at once, a number read
  // afterwards would already be the new one and Update would wait for yet another session.
  session_ = keeper->SessionNumber();
  if (!OpenTheme(theme)) {
    // Without a mix Playing is false again, as if the replay had never been asked for.
    mix_.reset();
    return false;
  }
  engine::Log::Info("[MixPlayback] replaying a {} mix of {:.1f} s ({} actions)",
                    GameStyleName(theme), mix_->Seconds(), mix_->actions.size());
  return true;
}

// Ends the replay without calling onEnded. The handler goes too, since it holds a pointer to this
// component.
void MixPlayback::Stop() {
  mix_.reset();
  started_ = false;
  if (keeper) keeper->onPlayerAction = nullptr;
}

double MixPlayback::Progress() const {
  if (!mix_ || !started_ || !keeper) return 0;
  // A mix without length counts as finished and avoids a division by zero. Otherwise Now 240000 of
  // 480000 gives 0.5.
  if (mix_->length <= 0) return 1;
  return std::clamp(static_cast<double>(keeper->Now()) / static_cast<double>(mix_->length), 0.0,
                    1.0);
}

void MixPlayback::End(bool tookOver) {
  const double at = keeper ? static_cast<double>(keeper->Now()) / MixDocument::kSampleRate : 0;
  if (tookOver)
    engine::Log::Info("[MixPlayback] the player took over at {:.2f} s: this is a new mix", at);
  else
    engine::Log::Info("[MixPlayback] the replay reached its end at {:.2f} s", at);
  // Stopped before the callback, so a callback that starts another replay does not have it cleared
  // again here.
  Stop();
  if (onEnded) onEnded(tookOver);
}

void MixPlayback::Update() {
  if (!mix_ || !keeper) return;
  if (!started_) {
    // The old number means that the session found by Play is still the latest one; the replay
    // waits for its own.
    if (!keeper->InSession() || keeper->SessionNumber() == session_) return;
    started_ = true;
    // Heard at the end of a frame; the replay ends at the next update, before it acts again.
    keeper->onPlayerAction = [this](const MixAction&) { tookOver_ = true; };
    // The stage starts with the mix's slot count (a theme lays out its own; a mix made after
    // added slots, or by hand, may hold more).
    auto* game = Existing<GameManager>();
    // With 7 slots on the stage and 9 in the mix this adds two; a mix asking for 14 stops at 10. A
    // refused slot ends the loop, which would otherwise never finish.
    while (game && game->NumberOfCharacter < std::min(mix_->slots, kMostSlots))
      if (!Apply(MixAction::Of(0, MixActionKind::AddSlot))) break;
  }
  if (tookOver_) {
    End(true);
    return;
  }
  // The player left the stage: the replay is dropped without telling onEnded.
  if (!keeper->InSession()) {
    Stop();
    return;
  }
  const int64_t now = keeper->Now();
  // Catches up on everything due by now, which may be several actions in one frame. The mix is
  // tested each time round because Stop empties it, should an action lead there.
  while (mix_ && next_ < mix_->actions.size() && mix_->actions[next_].at <= now) {
    // A copy, with the index already moved on: a refused action is logged and skipped, not tried
    // again.
    const MixAction action = mix_->actions[next_++];
    if (!Apply(action))
      engine::Log::Info("[MixPlayback] {} on slot {} at frame {} does nothing here",
                        MixActionName(action.kind), action.slot, action.at);
  }
  // The sound after the last action plays out too: with that action at 96000 and a length of
  // 240000, the replay runs on for 144000 frames.
  if (mix_ && next_ >= mix_->actions.size() && now >= mix_->length) End(false);
}

bool MixPlayback::Apply(const MixAction& action) {
  auto* spawn = Existing<GameSpawn>();
  if (!spawn) return false;
  // Called once all checks have passed. An announced action that then did not happen could hide an
  // equal one by the player in the same frame.
  auto expect = [this, &action] {
    if (keeper) keeper->ExpectFromReplay(action);
  };
  switch (action.kind) {
    case MixActionKind::Place: {
      engine::SceneObject* slot = InSlot(action.slot);
      const auto& free = spawn->BaseObjects;
      // The place must be free and switched on, and the character known to the spawner.
      if (!slot || std::find(free.begin(), free.end(), slot) == free.end() || !slot->ActiveSelf() ||
          !spawn->FindCharacterData(action.character))
        return false;
      expect();
      HideBarIcon(action.character);
      spawn->SpawnCharacterIntoPosition(action.character, slot);
      return true;
    }
    case MixActionKind::Remove: {
      Character* figure = FigureIn(action.slot);
      if (!figure) return false;
      expect();
      figure->BtnRemove();
      return true;
    }
    case MixActionKind::Mute:
    case MixActionKind::Unmute: {
      Character* figure = FigureIn(action.slot);
      const SoundPrefab* loop = figure ? figure->GetSoundData() : nullptr;
      // The button toggles, so it is pressed only when the state differs: a Mute for a loop that
      // is already muted would turn its sound back on.
      if (!loop || loop->Mute() == (action.kind == MixActionKind::Mute)) return false;
      expect();
      figure->BtnSound();
      return true;
    }
    case MixActionKind::Solo:
    case MixActionKind::Unsolo: {
      Character* figure = FigureIn(action.slot);
      const SoundPrefab* loop = figure ? figure->GetSoundData() : nullptr;
      // As with mute, a loop already in the wanted state is left alone, because the press would
      // reverse it.
      if (!loop || loop->IsHeadphone == (action.kind == MixActionKind::Solo)) return false;
      expect();
      figure->BtnHeadphone();
      return true;
    }
    case MixActionKind::AddSlot: {
      auto* game = Existing<GameManager>();
      if (!game || game->NumberOfCharacter >= kMostSlots) return false;
      expect();
      // The loop in Update that tops up the slots counts on this number going up.
      game->NumberOfCharacter += 1;
      spawn->CreateNewPositionCharacter();
      return true;
    }
    case MixActionKind::Reset: {
      auto* canvas = Existing<CanvasSystem>();
      if (!canvas || !canvas->_gameUICanvas) return false;
      expect();
      canvas->_gameUICanvas->BtnReset();
      return true;
    }
  }
  return false;
}
