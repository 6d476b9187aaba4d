/*
 * Swaps placeholders and figures in and out of the stage slots. A theme event clears the stage and
 * puts one placeholder on each grid position; a spawn puts a pooled figure in the placeholder's
 * slot and shows it once the closing animation ends; a removal puts a placeholder back.
 * RuntimeDataObjects keeps the slot order through these swaps, while BaseObjects and CreateObjects
 * serve the searches. A closing placeholder is marked only by a suffix on its name. OnTheme just
 * reads grid positions, so GridInCamera must have laid them out by then.
 */
#include "game/stage/game_spawn.h"

#include <algorithm>
#include <cmath>

#include "base/event/game_event.h"
#include "engine/core/resources.h"
#include "engine/platform/log.h"
#include "engine/render/renderer_component.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/canvas.h"
#include "game/scene/stage_templates.h"
#include "game/session/game_manager.h"
#include "game/stage/character.h"
#include "game/stage/grid_in_camera.h"
#include "game/stage/pool_by_id.h"
#include "game/stage/sound_spawn.h"

namespace {

// Slots whose feet stand closer than this in height are one row.
constexpr float kSameRow = 0.25f;

constexpr float kNearestSlot = 1.3f;
constexpr float kPlaceholderSeconds = 0.3f;
constexpr std::string_view kReplacing = "_animation";

// Strips the closing mark: "Gray_animation" gives "Gray", and a name without an underscore comes
// back whole because substr then runs to the end. A placeholder's own name must hold no
// underscore, or it would be cut there too.
std::string BeforeFirstUnderscore(const std::string& name) {
  return name.substr(0, name.find('_'));
}

// Swaps in place, so the slot keeps its index.
void Replace(std::vector<engine::SceneObject*>& list, engine::SceneObject* from,
             engine::SceneObject* to) {
  std::replace(list.begin(), list.end(), from, to);
}

// Looks at direct children only, whether or not they are switched on.
engine::SceneObject* ChildNamed(engine::SceneObject& parent, std::string_view name) {
  for (size_t i = 0; i < parent.ChildCount(); ++i)
    if (parent.GetChild(i)->Name() == name) return parent.GetChild(i);
  return nullptr;
}

}  // namespace

void GameSpawn::OnEnable() {
  subs_.Add(GameEvent::OnUITheme, UITheme(this, &GameSpawn::OnTheme));
}

void GameSpawn::OnDisable() {
  subs_.Clear();
}

// Only the camera is remapped; the catalog and the placeholder template stay the ones the source
// uses.
void GameSpawn::OnCloned(const engine::CloneMap& map) {
  GameCamera = map.Map(GameCamera);
}

const std::vector<CharacterSO>& GameSpawn::GetAllCharacter() const {
  // Gives the returned reference something to refer to when there is no catalog.
  static const std::vector<CharacterSO> kNone;
  return CharacterData ? CharacterData->Characters : kNone;
}

const CharacterSO* GameSpawn::FindCharacterData(const std::string& id) const {
  return CharacterData ? CharacterData->Find(id) : nullptr;
}

// An inactive placeholder is back in the pool, and one with the suffix is still closing over a
// figure that already owns the slot.
bool GameSpawn::IsFree(const SceneObject* placeholder) {
  return placeholder && placeholder->ActiveSelf() && !placeholder->Name().ends_with(kReplacing);
}

engine::SceneObject* GameSpawn::CheckingNearPositionInPool(engine::Vec2 target) const {
  // Over a placeholder's figure beats merely near its feet; the nearest wins within each.
  SceneObject* best = nullptr;
  bool bestOver = false;
  // The 1.3 limit binds only placeholders the target is merely near. The first one the target is
  // over replaces any near one whatever its distance: a near one at 0.4 loses to an over one at
  // 1.1. From then on near ones match neither branch below, and only a closer over one can win.
  float bestDistance = kNearestSlot;
  for (SceneObject* placeholder : BaseObjects) {
    if (!IsFree(placeholder)) continue;
    const engine::Vec2 feet = placeholder->WorldPosition().XY();
    // The box reaches half the figure's width to each side of the feet and starts kFigureBelowFeet
    // under them.
    const bool over = std::abs(target.x - feet.x) <= kFigureSize.x / 2 &&
                      target.y >= feet.y - kFigureBelowFeet &&
                      target.y <= feet.y - kFigureBelowFeet + kFigureSize.y;
    const float d = engine::Vec2::Distance(feet, target);
    if (over && !bestOver) {
      best = placeholder;
      bestOver = true;
      bestDistance = d;
    } else if (over == bestOver && d < bestDistance) {
      best = placeholder;
      bestDistance = d;
    }
  }
  return best;
}

engine::SceneObject* GameSpawn::GetOncePositionInPool() const {
  GameManager* game = GameManager::Get();
  // Outside Battle the first free placeholder in list order will do; the sides count only in
  // Battle.
  if (!game || game->Style != GameStyle::Battle) {
    for (SceneObject* placeholder : BaseObjects)
      if (IsFree(placeholder)) return placeholder;
    return nullptr;
  }
  int leftFigures = 0;
  int rightFigures = 0;
  for (const SceneObject* figure : CreateObjects) {
    const float x = figure->WorldPosition().x;
    if (x < 0) ++leftFigures;
    if (x > 0) ++rightFigures;
  }
  SceneObject* left = nullptr;
  SceneObject* right = nullptr;
  for (SceneObject* placeholder : BaseObjects) {
    if (!IsFree(placeholder)) continue;
    const float x = placeholder->WorldPosition().x;
    if (x < 0 && !left) left = placeholder;
    if (x > 0 && !right) right = placeholder;
  }
  // Two figures on the left and one on the right prefer the right; a tie prefers the left. If the
  // preferred side has no free slot, the other side's is used. Anything exactly at x = 0 belongs
  // to neither side.
  const bool preferRight = leftFigures > rightFigures;
  SceneObject* preferred = preferRight ? right : left;
  SceneObject* other = preferRight ? left : right;
  return preferred ? preferred : other;
}

// Unlike the free-slot searches this ignores the name suffix, so a placeholder that is still
// closing counts.
engine::SceneObject* GameSpawn::IsReadyBaseObject() const {
  for (SceneObject* placeholder : BaseObjects)
    if (placeholder && placeholder->ActiveSelf()) return placeholder;
  return nullptr;
}

void GameSpawn::OnTheme(const std::string& /*theme*/) {
  NumberofCharacter = 0;
  // Runs before the checks below, so the old stage is emptied even if no new one can be laid out.
  // It also returns the old placeholders to the pool, where the loop can take them again.
  RemoveAllCharacter();
  GameManager* game = GameManager::Get();
  GridInCamera* grid = GridInCamera::Get();
  PoolByID* pool = PoolByID::Get();
  if (!game || !grid || !pool) return;
  for (int index = 0; index < game->NumberOfCharacter; ++index) {
    engine::Vec3 at = grid->GetPosition(index);
    at.z = 0;
    SceneObject* placeholder = pool->GetPrefab(GrayPrefab, at, {}, &Object());
    if (!placeholder) continue;
    BaseObjects.push_back(placeholder);
    RuntimeDataObjects.push_back(placeholder);
    PlaceholderOpening(*placeholder);
  }
  StackRows();
}

void GameSpawn::StackRows() const {
  std::vector<float> rows;
  for (const SceneObject* slot : RuntimeDataObjects)
    if (slot) rows.push_back(slot->WorldPosition().y);
  std::sort(rows.begin(), rows.end());
  // The sort has to come first because std::unique merges only neighbours: feet at 0.7, 0.7, 3.5
  // and 3.5 leave the rows 0.7 and 3.5.
  rows.erase(std::unique(rows.begin(), rows.end(),
                         [](float a, float b) { return std::abs(a - b) < kSameRow; }),
             rows.end());
  for (SceneObject* slot : RuntimeDataObjects) {
    if (!slot) continue;
    const float y = slot->WorldPosition().y;
    // The kSameRow margin keeps a slot's own row out of the count. With rows 0.7 and 3.5, a front
    // slot has one row behind it and gets order 1, a back slot gets 0, and the panels get 2.
    const auto behind =
        std::count_if(rows.begin(), rows.end(), [y](float row) { return row > y + kSameRow; });
    for (engine::RendererComponent* renderer :
         slot->GetComponentsInChildren<engine::RendererComponent>(true))
      renderer->sortingOrder = static_cast<int>(behind);
    // The controls stand over every row: a front-row body never hides a mute or remove button.
    for (engine::Canvas* panel : slot->GetComponentsInChildren<engine::Canvas>(true))
      panel->sortingOrder = static_cast<int>(rows.size());
  }
}

void GameSpawn::PlaceholderOpening(SceneObject& placeholder) {
  if (SceneObject* normal = ChildNamed(placeholder, "Normal")) normal->SetActive(false);
  SceneObject* horror = ChildNamed(placeholder, "Horror");
  if (!horror) return;
  horror->SetActive(true);
  // Grows the look from flat to full height. The full height is taken from the x scale, since y is
  // overwritten here, so a look must be authored with equal x and y scales.
  horror->localScale.y = 0;
  auto* tweens = GetEngine().GetService<engine::TweenManager>();
  if (!tweens) {
    horror->localScale.y = horror->localScale.x;
    return;
  }
  // An older scale tween on this look would otherwise compete with the new one.
  engine::KillTweens(*tweens, *horror);
  engine::Vec3 end = horror->localScale;
  end.y = end.x;
  engine::TweenLocalScale(*tweens, *horror, end, kPlaceholderSeconds);
}

void GameSpawn::SpawnCharacterIntoPosition(const std::string& id, SceneObject* target) {
  const CharacterSO* entry = FindCharacterData(id);
  if (!entry) {
    engine::Log::Info("Data " + id + " not found");
    return;
  }
  if (!target) return;
  auto* resources = GetEngine().GetService<engine::Resources>();
  const SceneObject* figureTemplate = resources ? resources->Load(entry->Prefab.path) : nullptr;
  PoolByID* pool = PoolByID::Get();
  SceneObject* figure =
      pool && figureTemplate
          ? pool->GetPrefab(figureTemplate, target->WorldPosition(), {}, &Object())
          : nullptr;
  if (figure) {
    // The target stays active while it closes, so this suffix is what makes IsFree refuse it to a
    // second figure.
    target->SetName(target->Name() + std::string(kReplacing));
    figure->SetActive(false);
    // The name carries the character's ID from here on; RemoveCharacter hands it to
    // reloadCharacterUIButton.
    figure->SetName(id);
    if (auto* character = figure->GetComponent<Character>()) character->CreateCharacter(GameCamera);
    // Read before the count rises, so the sounds reload for the first figure on an empty stage and
    // not for later ones.
    const bool wasEmpty = NumberofCharacter == 0;
    NumberofCharacter += 1;
    if (wasEmpty)
      if (SoundSpawn* sounds = SoundSpawn::Get()) sounds->Reload();
    // Must come before PlaceholderClosing, whose finish step may run at once and switches on only
    // a figure it finds in this list.
    CreateObjects.push_back(figure);
    // Looked up before Replace, after which the target is no longer in the list.
    const auto slot = std::find(RuntimeDataObjects.begin(), RuntimeDataObjects.end(), target);
    engine::Log::Info("[GameSpawn] placed {} in slot {}", id, slot - RuntimeDataObjects.begin());
    Replace(RuntimeDataObjects, target, figure);
    // Runs after the swap so that the new figure gets the drawing order of its row.
    StackRows();
  }
  PlaceholderClosing(target, figure);
}

void GameSpawn::PlaceholderClosing(SceneObject* placeholder, SceneObject* figure) {
  SceneObject* horror = ChildNamed(*placeholder, "Horror");
  SceneObject* visual =
      horror && horror->ActiveSelf() ? horror : ChildNamed(*placeholder, "Normal");
  // The figure comes on only while it still stands on the stage: a clear-out during the
  // animation has already sent it back to the pool.
  auto finish = [this, placeholder, figure, visual] {
    if (PoolByID::Get()) PoolByID::PushToPool(placeholder);
    // The pool hands this object out again, so it must go back with its plain name and, below, its
    // full height. It stays listed in BaseObjects, where being inactive keeps it from counting as
    // free.
    placeholder->SetName(BeforeFirstUnderscore(placeholder->Name()));
    if (visual) visual->localScale.y = visual->localScale.x;
    if (figure &&
        std::find(CreateObjects.begin(), CreateObjects.end(), figure) != CreateObjects.end())
      figure->SetActive(true);
  };
  auto* tweens = GetEngine().GetService<engine::TweenManager>();
  // With nothing to animate, the figure appears before this call returns.
  if (!visual || !tweens) {
    finish();
    return;
  }
  engine::KillTweens(*tweens, *visual);
  engine::Vec3 end = visual->localScale;
  end.y = 0;
  engine::TweenLocalScale(*tweens, *visual, end, kPlaceholderSeconds).OnComplete(finish);
}

void GameSpawn::RemoveCharacter(SceneObject* figure) {
  if (!figure) return;
  engine::Log::Info("Remove Character");
  // Dropping the figure from the list first also stops a closing animation still under way from
  // switching it back on.
  CreateObjects.erase(std::remove(CreateObjects.begin(), CreateObjects.end(), figure),
                      CreateObjects.end());
  PoolByID* pool = PoolByID::Get();
  if (pool) PoolByID::PushToPool(figure);
  if (reloadCharacterUIButton) reloadCharacterUIButton(figure->Name());
  // The figure is already in the pool, but its position still tells where the slot is.
  SceneObject* placeholder =
      pool ? pool->GetPrefab(GrayPrefab, figure->WorldPosition(), {}, &Object()) : nullptr;
  if (placeholder) {
    // Placeholders that finished closing stay listed, and the pool may return one of them; adding
    // it again would list it twice.
    if (std::find(BaseObjects.begin(), BaseObjects.end(), placeholder) == BaseObjects.end())
      BaseObjects.push_back(placeholder);
    PlaceholderOpening(*placeholder);
    Replace(RuntimeDataObjects, figure, placeholder);
    StackRows();
  }
  NumberofCharacter -= 1;
}

// Returns everything to the pool and forgets the slots. NumberofCharacter is not touched here;
// OnTheme resets it before calling.
void GameSpawn::RemoveAllCharacter() {
  PoolByID* pool = PoolByID::Get();
  auto* tweens = GetEngine().GetService<engine::TweenManager>();
  for (SceneObject* placeholder : BaseObjects) {
    // A placeholder still closing over a new figure stops here, so its late completion cannot
    // pull a reused copy off the stage.
    if (tweens)
      for (SceneObject* look : placeholder->Children()) engine::KillTweens(*tweens, *look);
    // A closing that was stopped never reaches its finish step, so the name and the height are
    // restored here instead.
    placeholder->SetName(BeforeFirstUnderscore(placeholder->Name()));
    for (SceneObject* look : placeholder->Children()) look->localScale.y = look->localScale.x;
    if (pool) PoolByID::PushToPool(placeholder);
  }
  BaseObjects.clear();
  for (SceneObject* figure : CreateObjects)
    if (pool) PoolByID::PushToPool(figure);
  CreateObjects.clear();
  RuntimeDataObjects.clear();
}

void GameSpawn::CreateNewPositionCharacter() {
  GridInCamera* grid = GridInCamera::Get();
  if (!grid) return;
  grid->CreatePosition();
  // Occupants keep their slot index and move to wherever the new layout puts it. Going from 8 to 9
  // slots gives rows of 5 and 4: the eight occupants take markers 0 to 7, and the new placeholder
  // takes marker 8, the last one shown.
  for (size_t i = 0; i < RuntimeDataObjects.size(); ++i) {
    engine::Vec3 at = grid->GetPosition(static_cast<int>(i));
    at.z = 0;
    RuntimeDataObjects[i]->SetWorldPosition(at);
  }
  engine::Vec3 last = grid->GetLastPosition();
  last.z = 0;
  CreateBaseCharacter(last);
  StackRows();
}

void GameSpawn::CreateBaseCharacter(engine::Vec3 position) {
  engine::Log::Info("Create Character");
  PoolByID* pool = PoolByID::Get();
  SceneObject* placeholder = pool ? pool->GetPrefab(GrayPrefab, position, {}, &Object()) : nullptr;
  if (!placeholder) return;
  BaseObjects.push_back(placeholder);
  // The new slot goes at the end, so existing slot indices do not shift.
  RuntimeDataObjects.push_back(placeholder);
  PlaceholderOpening(*placeholder);
}

void GameSpawn::CharacterMessage(const std::vector<std::string>& args) {
  // Messages that differ in one of the first three words are ignored; further arguments are
  // allowed.
  if (args.size() < 3 || args[0] != "Character" || args[1] != "CharacterUICanvas" ||
      args[2] != "Show")
    return;
  for (SceneObject* figure : CreateObjects)
    if (auto* character = figure->GetComponent<Character>()) character->ShowCharacterCanvas();
}
