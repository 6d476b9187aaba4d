/*
 * Turns what happens on the stage into a timed list of actions. A theme event opens a session; a
 * coroutine then compares the stage with the remembered slots at the end of a frame and records
 * the differences as places, removes and added slots. Mute and solo presses arrive over the event
 * bus and are judged against that same remembered state. Record appends them all to the mix and
 * tells a replay's actions from the player's by the expected list. Observe empties that list, so a
 * replay has to announce an action in the frame in which it performs it.
 */
#include "game/mix/mix_keeper.h"

#include <algorithm>

#include "base/event/game_event.h"
#include "engine/audio/audio_system.h"
#include "engine/platform/log.h"
#include "game/screens/canvas_system.h"
#include "game/screens/screen_lookup.h"
#include "game/session/game_manager.h"
#include "game/stage/character.h"
#include "game/stage/game_spawn.h"

namespace {

int64_t MixerFrames() {
  auto* audio = engine::AudioSystem::Current();
  return audio ? audio->Clock() : 0;
}

bool OnGameScreen() {
  auto* canvas = Existing<CanvasSystem>();
  return canvas && canvas->ScreenID == CanvasSystem::kGame;
}

// The time is left out on purpose: a replay announces the action with the mix's time, say 1000,
// while it is recorded at the current frame's time, say 1200.
bool SameAction(const MixAction& a, const MixAction& b) {
  return a.kind == b.kind && a.slot == b.slot && a.character == b.character;
}

}  // namespace

void MixKeeper::OnEnable() {
  subs_.Add(GameEvent::OnUITheme, UITheme(this, &MixKeeper::OnTheme));
  subs_.Add(GameEvent::OnCharacterUISetup, CharacterUISetup(this, &MixKeeper::OnFigureButton));
  watch_ = StartCoroutine(Watch());
}

void MixKeeper::OnDisable() {
  subs_.Clear();
  StopCoroutine(watch_);
  inSession_ = false;
}

int64_t MixKeeper::Now() const {
  return inSession_ ? MixerFrames() - start_ : 0;
}

MixDocument MixKeeper::Current() const {
  MixDocument mix = mix_;
  // Outside a session Now is 0, so the length falls back to the last action. With that action at
  // 96000 and Now at 120000 the length is 120000, and 96000 once the session is over.
  mix.length = std::max(Now(), mix.actions.empty() ? int64_t{0} : mix.actions.back().at);
  return mix;
}

void MixKeeper::OnTheme(const std::string& /*theme*/) {
  if (!OnGameScreen()) return;
  // A theme laid out again during a session is a reset, and the same mix goes on.
  if (inSession_) {
    Record(MixAction::Of(Now(), MixActionKind::Reset));
    // The next look takes the stage as it is. Otherwise the figures cleared by the reset would be
    // recorded as removes after it.
    baseline_ = true;
    return;
  }
  auto* game = Existing<GameManager>();
  inSession_ = true;
  baseline_ = true;
  ++sessions_;
  start_ = MixerFrames();
  mix_ = {};
  mix_.theme = game ? game->Style : GameStyle::Normal;
  // A first count; Observe replaces it with the number of slots really on the stage.
  mix_.slots = game ? game->NumberOfCharacter : 0;
  expected_.clear();
  engine::Log::Info("[MixKeeper] keeping a {} mix from frame {}", GameStyleName(mix_.theme),
                    start_);
}

// A slot's number is its index in RuntimeDataObjects; -1 means the object is in none of them.
int MixKeeper::SlotOf(const engine::SceneObject* figure) {
  auto* spawn = Existing<GameSpawn>();
  if (!spawn || !figure) return -1;
  const auto& slots = spawn->RuntimeDataObjects;
  const auto found = std::find(slots.begin(), slots.end(), figure);
  return found == slots.end() ? -1 : static_cast<int>(found - slots.begin());
}

void MixKeeper::OnFigureButton(const std::string& msg, engine::SceneObject* target) {
  if (!inSession_) return;
  const int slot = SlotOf(target);
  if (slot < 0 || static_cast<size_t>(slot) >= slots_.size()) return;
  // The state from the last look, not the live one, which this press may already have changed.
  const SlotState& before = slots_[static_cast<size_t>(slot)];
  if (before.character.empty()) return;
  if (msg == "Mute")
    Record(MixAction::Of(Now(), before.muted ? MixActionKind::Unmute : MixActionKind::Mute, slot));
  else if (msg == "Headphone")
    Record(MixAction::Of(Now(), before.solo ? MixActionKind::Unsolo : MixActionKind::Solo, slot));
}

std::vector<MixKeeper::SlotState> MixKeeper::ReadStage() {
  std::vector<SlotState> out;
  auto* spawn = Existing<GameSpawn>();
  if (!spawn) return out;
  for (engine::SceneObject* object : spawn->RuntimeDataObjects) {
    SlotState state;
    const auto& figures = spawn->CreateObjects;
    // A slot's object is a figure when CreateObjects holds it too. Anything else gives an empty
    // state, so the indexes still match the slots.
    if (object && std::find(figures.begin(), figures.end(), object) != figures.end()) {
      state.character = object->Name();
      const auto* character = object->GetComponent<Character>();
      const SoundPrefab* loop = character ? character->GetSoundData() : nullptr;
      state.muted = loop && loop->Mute();
      state.solo = loop && loop->IsHeadphone;
    }
    out.push_back(std::move(state));
  }
  return out;
}

engine::Task MixKeeper::Watch() {
  for (;;) {
    co_await engine::NextFrame{};
    co_await engine::EndOfFrame{};
    Observe();
  }
}

void MixKeeper::Observe() {
  // Leaving the screen is noticed here by polling. The mix stays readable until the next session
  // replaces it.
  if (inSession_ && !OnGameScreen()) {
    inSession_ = false;
    engine::Log::Info("[MixKeeper] the {} session ended after {} actions",
                      GameStyleName(mix_.theme), mix_.actions.size());
  }
  if (!inSession_) return;
  std::vector<SlotState> now = ReadStage();
  if (baseline_) {
    baseline_ = false;
    // At the start the stage may have been given more slots than its theme lays out (a replay
    // opens with its mix's count).
    if (mix_.actions.empty()) mix_.slots = static_cast<int>(now.size());
    slots_ = std::move(now);
    expected_.clear();
    return;
  }
  const int64_t at = Now();
  // Slots come before figures: going from 7 to 8 slots with a figure in the new one gives AddSlot,
  // then Place on slot 7, which a replay can follow.
  for (size_t i = slots_.size(); i < now.size(); ++i) {
    Record(MixAction::Of(at, MixActionKind::AddSlot));
    slots_.push_back({});
  }
  // A figure swapped within one frame gives Remove, then Place, because a replay can place only
  // into a free slot.
  for (size_t i = 0; i < now.size() && i < slots_.size(); ++i) {
    const int slot = static_cast<int>(i);
    if (slots_[i].character == now[i].character) continue;
    if (!slots_[i].character.empty()) Record(MixAction::Of(at, MixActionKind::Remove, slot));
    if (!now[i].character.empty())
      Record(MixAction::Of(at, MixActionKind::Place, slot, now[i].character));
  }
  // This also takes over the mute and solo states, without recording an action for them.
  slots_ = std::move(now);
  // What a replay expected and did not happen this frame is not carried into the next.
  expected_.clear();
}

void MixKeeper::Record(MixAction action) {
  const auto expected = std::find_if(expected_.begin(), expected_.end(),
                                     [&](const MixAction& e) { return SameAction(e, action); });
  const bool fromReplay = expected != expected_.end();
  // One match is used up per action, so a second, equal action in the same frame counts as the
  // player's.
  if (fromReplay) expected_.erase(expected);
  mix_.actions.push_back(action);
  if (!fromReplay && onPlayerAction) onPlayerAction(action);
}
