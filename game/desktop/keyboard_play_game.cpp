// The game screen's keys: the bar, placing, and the selected figure.
#include <algorithm>
#include <string_view>

#include "base/event/game_event.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_rect.h"
#include "game/desktop/keyboard_play.h"
#include "game/screens/character_ui_handle.h"
#include "game/screens/game_ui_canvas.h"
#include "game/screens/screen_lookup.h"
#include "game/stage/character.h"
#include "game/stage/game_spawn.h"
#include "game/stage/sound_spawn.h"

namespace {
using engine::KeyCode;
using engine::SceneObject;

// A placeholder whose figure is on its way in carries this suffix until it goes back to the pool.
constexpr std::string_view kReplacing = "_animation";

// Compares addresses and never reads the object, so it can be asked about a figure that may
// already have been removed.
bool Contains(const std::vector<SceneObject*>& list, const SceneObject* object) {
  return std::find(list.begin(), list.end(), object) != list.end();
}
}  // namespace

// Hidden children are left out, so an index counts visible items only and has meaning only against
// a list built at that moment.
std::vector<SceneObject*> KeyboardPlay::BarItems() const {
  std::vector<SceneObject*> items;
  if (!game || !game->Content) return items;
  for (SceneObject* child : game->Content->Children())
    if (child->ActiveSelf()) items.push_back(child);
  return items;
}

// RuntimeDataObjects gives the order and CreateObjects serves as the filter. The order of
// CreateObjects itself would not do, since its last entry is taken as the newest figure by
// PlaceFocused.
std::vector<SceneObject*> KeyboardPlay::Figures() {
  std::vector<SceneObject*> figures;
  auto* spawn = Existing<GameSpawn>();
  if (!spawn) return figures;
  for (SceneObject* slot : spawn->RuntimeDataObjects)
    if (slot && Contains(spawn->CreateObjects, slot)) figures.push_back(slot);
  return figures;
}

SceneObject* KeyboardPlay::NearestFreeSlot(engine::Vec2 target) {
  auto* spawn = Existing<GameSpawn>();
  if (!spawn) return nullptr;
  SceneObject* best = nullptr;
  float bestDistance = 0;
  for (SceneObject* slot : spawn->BaseObjects) {
    // A slot is free while its placeholder is active and does not carry the suffix; without the
    // name test a second figure could be sent to a slot that is already being filled.
    if (!slot || !slot->ActiveSelf() || slot->Name().ends_with(kReplacing)) continue;
    const float d = engine::Vec2::Distance(slot->WorldPosition().XY(), target);
    // The strict comparison lets the earlier slot win when two are equally far away.
    if (!best || d < bestDistance) {
      best = slot;
      bestDistance = d;
    }
  }
  return best;
}

// selected_ can outlive its figure's stay on the stage, for instance when it is removed with the
// pointer. Each call therefore checks it against the placed figures, and other methods should ask
// here instead of reading selected_.
SceneObject* KeyboardPlay::SelectedFigure() const {
  auto* spawn = Existing<GameSpawn>();
  if (!selected_ || !spawn || !Contains(spawn->CreateObjects, selected_)) return nullptr;
  return selected_;
}

void KeyboardPlay::HandleGame(const engine::Input::KeyPress& press) {
  const int items = static_cast<int>(BarItems().size());
  switch (press.key) {
    case KeyCode::LeftArrow:
    case KeyCode::RightArrow:
    case KeyCode::Tab: {
      if (Reveal()) {
        // Moving to the present index changes nothing but still clamps it and scrolls the item
        // into view, so the highlight is not revealed off screen.
        MoveBar(barIndex_);
        return;
      }
      const bool back =
          press.key == KeyCode::LeftArrow || (press.key == KeyCode::Tab && press.shift);
      MoveBar(barIndex_ + (back ? -1 : 1));
      return;
    }
    case KeyCode::Home:
      // Reveal's answer is ignored, unlike for the arrows: the target is the same wherever the
      // hidden highlight stood, so one press both shows and moves it.
      Reveal();
      MoveBar(0);
      return;
    case KeyCode::End:
      Reveal();
      // An empty bar passes -1 here, which MoveBar turns into index 0.
      MoveBar(items - 1);
      return;
    case KeyCode::Return:
    case KeyCode::KeypadEnter:
    case KeyCode::Space:
      // Without this, holding Enter would go on to the steps after placing, such as selecting the
      // figure just placed.
      if (press.repeat) return;
      if (Reveal()) {
        MoveBar(barIndex_);
        return;
      }
      PlaceFocused();
      return;
    case KeyCode::UpArrow:
      StepFigure(-1);
      return;
    case KeyCode::DownArrow:
      StepFigure(1);
      return;
    case KeyCode::Escape:
      if (!press.repeat && game) game->BtnHome();
      return;
    default:
      break;
  }
  if (const int digit = engine::DigitOf(press.key); digit >= 0) {
    const auto figures = Figures();
    // Key 1 is index 0, key 9 is index 8, and 0 stands for the tenth figure, index 9. A number
    // beyond the last figure leaves the selection alone.
    const auto index = static_cast<size_t>(digit == 0 ? 9 : digit - 1);
    if (index < figures.size()) SelectFigure(figures[index]);
    return;
  }
  // Repeats are dropped, because a held M would flip the mute back and forth and a held Delete
  // would empty the stage.
  if (!press.repeat) ActOnFigure(press);
}

void KeyboardPlay::MoveBar(int to) {
  const auto items = BarItems();
  if (items.empty()) {
    barIndex_ = 0;
    return;
  }
  // The bar stops at its ends, where the home screen's Left and Right wrap round.
  barIndex_ = std::clamp(to, 0, static_cast<int>(items.size()) - 1);
  ScrollIntoView(*items[static_cast<size_t>(barIndex_)]);
}

void KeyboardPlay::ScrollIntoView(SceneObject& item) const {
  SceneObject* content = game ? game->Content : nullptr;
  SceneObject* bar = content ? content->Parent() : nullptr;
  auto* contentRect = content ? content->GetComponent<engine::RectTransform>() : nullptr;
  auto* viewRect = bar ? bar->GetComponent<engine::RectTransform>() : nullptr;
  auto* itemRect = item.GetComponent<engine::RectTransform>();
  if (!contentRect || !viewRect || !itemRect) return;
  // Movement left over from a drag would carry the content away from the position set below.
  if (auto* scroll = bar->GetComponent<engine::ScrollRect>()) scroll->StopMovement();
  // In the content's own units: the item's edges against the viewport's, with a margin so the
  // neighbour peeks in.
  const float view = viewRect->Size().x;
  // Half an item, or a tenth of the viewport where that is smaller.
  const float margin = std::min(itemRect->Size().x * 0.5f, view * 0.1f);
  const engine::Vec2 at = contentRect->AnchoredPosition();
  const float left = at.x + itemRect->AnchoredPosition().x - itemRect->Size().x * 0.5f;
  const float right = left + itemRect->Size().x;
  // With a view of 1000, content of 3000 at x = 0 and a 200 wide item at 1500, the margin is 100
  // and the item spans 1400 to 1600. Its right edge should be at 900, so x becomes 0 - (1600 -
  // 900) = -700.
  float x = at.x;
  if (left < margin) x += margin - left;
  if (right > view - margin) x -= right - (view - margin);
  // Clamped as the scroll view clamps: the content never leaves a gap at either end.
  const float lowest = std::min(0.0f, view - contentRect->Size().x);
  // Content narrower than the view makes lowest 0 as well, so the bar then stays at 0.
  x = std::clamp(x, lowest, 0.0f);
  contentRect->SetAnchoredPosition({x, at.y});
}

void KeyboardPlay::PlaceFocused() {
  const auto items = BarItems();
  if (barIndex_ < 0 || barIndex_ >= static_cast<int>(items.size()) || !game) return;
  SceneObject* item = items[static_cast<size_t>(barIndex_)];
  auto* handle = item->GetComponent<CharacterUIHandle>();
  if (handle && handle->locked && handle->locked->ActiveSelf()) {
    // As a tap on the badge: the unlock offer.
    if (auto* badge = handle->locked->GetComponent<engine::Button>()) badge->Press();
    return;
  }
  SceneObject* icon = item->Find("Icon");
  auto* spawn = Existing<GameSpawn>();
  if (!icon || !spawn) return;
  if (!icon->ActiveSelf()) {
    // Already on the stage: the key picks its figure instead.
    for (SceneObject* figure : Figures())
      if (figure->Name() == item->Name()) SelectFigure(figure);
    return;
  }
  auto* sounds = Existing<SoundSpawn>();
  // Checked after the branch above, so a figure already on the stage can be selected while the
  // sounds are not ready.
  if (!sounds || !sounds->IsReady()) return;
  // Nearness is measured from the item's place on the bar, converted to a stage point, so the
  // choice depends on how far the bar is scrolled.
  SceneObject* slot = NearestFreeSlot(GameUICanvas::StageProbe(item->WorldPosition()));
  if (!slot) {
    engine::Log::Info("[KeyboardPlay] no free slot for {}", item->Name());
    return;
  }
  // The drop path, as a drag would run it: picked up, held over the slot, let go.
  const std::string name = item->Name();
  GameEvent::OnUIDragDownMethod(name);
  // The press event returns nothing, so the dragged icon shows whether it was accepted; moving the
  // icon without this check would disturb the other drag.
  if (game->DraggedIcon() != icon) return;  // another drag has the bar
  const engine::Vec3 over = slot->WorldPosition();
  icon->SetWorldPosition({over.x - GameUICanvas::kStageOffset.x,
                          over.y - GameUICanvas::kStageOffset.y, icon->WorldPosition().z});
  GameEvent::OnUIDragMethod(name);
  GameEvent::OnUIDragUpMethod(name);
  // The release event gives no result either. The drop counts as done when the newest figure bears
  // the item's name, and only then does the selection move to it.
  if (!spawn->CreateObjects.empty() && spawn->CreateObjects.back()->Name() == name)
    SelectFigure(spawn->CreateObjects.back());
}

void KeyboardPlay::SelectFigure(SceneObject* figure) {
  selected_ = figure;
  if (!figure) return;
  if (auto* character = figure->GetComponent<Character>()) character->ShowCharacterCanvas();
}

void KeyboardPlay::StepFigure(int step) {
  const auto figures = Figures();
  if (figures.empty()) {
    selected_ = nullptr;
    return;
  }
  const auto count = static_cast<int>(figures.size());
  // With nothing selected this finds no match, and Down starts at the first figure, Up at the
  // last. Otherwise the step wraps: with three figures, Up from index 0 gives (0 - 1 + 3) % 3 = 2.
  const auto found = std::find(figures.begin(), figures.end(), SelectedFigure());
  int index = 0;
  if (found == figures.end())
    index = step > 0 ? 0 : count - 1;
  else
    index = (static_cast<int>(found - figures.begin()) + step + count) % count;
  SelectFigure(figures[static_cast<size_t>(index)]);
}

void KeyboardPlay::ActOnFigure(engine::Input::KeyPress press) {
  SceneObject* figure = SelectedFigure();
  auto* character = figure ? figure->GetComponent<Character>() : nullptr;
  if (!character) return;
  switch (press.key) {
    case KeyCode::M:
      character->BtnSound();
      break;
    case KeyCode::S:
      character->BtnHeadphone();
      break;
    case KeyCode::Delete:
    case KeyCode::Backspace: {
      // The next figure along takes the selection, so Delete can clear the stage one by one.
      const auto figures = Figures();
      // The neighbour is picked before the removal, while the figure still has a place in the
      // list. With three figures, removing the second selects the third, removing the third
      // selects the second, and removing a lone figure selects none.
      const auto found = std::find(figures.begin(), figures.end(), figure);
      SceneObject* next = nullptr;
      if (found != figures.end() && found + 1 != figures.end())
        next = *(found + 1);
      else if (found != figures.begin() && found != figures.end())
        next = *(found - 1);
      character->BtnRemove();
      // Set directly and not through SelectFigure, so the neighbour's character canvas is not
      // opened by a removal.
      selected_ = next;
      break;
    }
    default:
      break;
  }
}
