/*
 * Checks where the grid lays its slots and how the spawner fills, reflows, clears and reuses the
 * objects standing in them. The grid tests set style and count, call CreatePosition and read back
 * the active markers. Most spawner tests run a whole session first, because RuntimeDataObjects,
 * with one placeholder or figure per slot, is filled on the theme event from positions laid before
 * it. Placeholders open and close over engine frames, so tests step the runner before judging the
 * result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "stage_rig.h"

namespace {

using stage_test::StageRig;

// Keeps the grid's own order and skips inactive markers, so index i is the i-th shown slot and a
// smaller layout gives a shorter list.
std::vector<engine::Vec3> ShownSlots(const StageRig& rig) {
  std::vector<engine::Vec3> out;
  for (auto* marker : rig.grid->_objects)
    if (marker->ActiveSelf()) out.push_back(marker->WorldPosition());
  return out;
}

// In a row of five the third slot is compared with its own negative, which pins it to x = 0. When
// the list is too short the ASSERT leaves only this helper; the calling test goes on.
void ExpectRow(const std::vector<engine::Vec3>& slots, size_t first, size_t count, float y) {
  ASSERT_LE(first + count, slots.size());
  for (size_t i = 0; i < count; ++i) {
    EXPECT_FLOAT_EQ(slots[first + i].y, y) << "slot " << first + i;
    // Mirror image about x = 0, left to right.
    EXPECT_NEAR(slots[first + i].x, -slots[first + count - 1 - i].x, 1e-4f) << "slot " << first + i;
    if (i > 0) {
      EXPECT_LT(slots[first + i - 1].x, slots[first + i].x);
    }
  }
}

TEST(GridInCamera, EightSlotsAreTwoRowsOfFourSymmetricAboutTheCentre) {
  StageRig rig;
  engine::LogCapture log;
  rig.game->Style = GameStyle::Horror;
  rig.game->NumberOfCharacter = 8;
  rig.grid->CreatePosition();
  const auto slots = ShownSlots(rig);
  ASSERT_EQ(slots.size(), 8u);
  const float base = rig.grid->posYOffset;
  ExpectRow(slots, 0, 4, base + 0.7f);
  ExpectRow(slots, 4, 4, base + 3.5f);
  // Cells fill the camera's width: 2 * 5 * 16/9 wide, 0.2 between cells and at the edges.
  const float width = 2.0f * 5.0f * rig.camera->Aspect();
  // Four cells leave five gaps, counting both edges. At 16/9 that is (17.78 - 1.0) / 4 = 4.19, so
  // the first centre lies at 0.2 - 8.89 + 2.10 = -6.59.
  const float cell = (width - 0.2f * 5) / 4;
  EXPECT_NEAR(slots[0].x, 0.2f - width / 2 + cell / 2, 1e-4f);
  EXPECT_EQ(log.Count("Number of character 8"), 1);
}

// Rows stand in slot order, not by height: ten Battle slots start at 3.45 and go down to 0.66,
// while the other cases start with the low row.
struct LayoutCase {
  GameStyle style;
  int slots;
  std::vector<std::pair<int, float>> rows;  // columns at posYOffset + height
};

class GridLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(GridLayout, RowsFollowTheTable) {
  StageRig rig;
  rig.game->Style = GetParam().style;
  rig.game->NumberOfCharacter = GetParam().slots;
  rig.grid->CreatePosition();
  const auto slots = ShownSlots(rig);
  size_t total = 0;
  for (auto [columns, height] : GetParam().rows) {
    ExpectRow(slots, total, static_cast<size_t>(columns), rig.grid->posYOffset + height);
    total += static_cast<size_t>(columns);
  }
  // Catches markers still active beyond the table's rows, which ExpectRow does not look at.
  EXPECT_EQ(slots.size(), total);
}

// Among these cases only Battle with ten slots has three rows; with nine it shares the 5 + 4 of
// Horror. Seven slots still show 4 + 4, one marker more than the session asked for.
INSTANTIATE_TEST_SUITE_P(
    Table, GridLayout,
    ::testing::Values(LayoutCase{GameStyle::Normal, 10, {{5, 0.7f}, {5, 3.5f}}},
                      LayoutCase{GameStyle::Battle, 10, {{4, 3.45f}, {2, 1.9f}, {4, 0.66f}}},
                      LayoutCase{GameStyle::Horror, 9, {{5, 0.7f}, {4, 3.5f}}},
                      LayoutCase{GameStyle::Battle, 9, {{5, 0.7f}, {4, 3.5f}}},
                      LayoutCase{GameStyle::Kpop, 7, {{4, 0.7f}, {4, 3.5f}}}));

TEST(GridInCamera, TenSlotsOfAThemeInNeitherListLayNothingOut) {
  StageRig rig;
  rig.game->GameDefaults = {GameStyle::Normal};
  rig.game->Style = GameStyle::Kpop;
  rig.game->NumberOfCharacter = 10;
  rig.grid->CreatePosition();
  EXPECT_TRUE(ShownSlots(rig).empty());
  EXPECT_EQ(rig.grid->GetLastPosition(), engine::Vec3());
}

TEST(GridInCamera, BattleSidesHoldFiveSlotsEach) {
  StageRig rig;
  rig.game->Style = GameStyle::Battle;
  rig.game->NumberOfCharacter = 10;
  rig.grid->CreatePosition();
  const auto slots = ShownSlots(rig);
  // Rows of 4, 2 and 4 give each side 2 + 1 + 2 = 5. Both comparisons are strict, so a slot on the
  // centre line would count for neither side and break the sums.
  EXPECT_EQ(std::count_if(slots.begin(), slots.end(), [](auto p) { return p.x < 0; }), 5);
  EXPECT_EQ(std::count_if(slots.begin(), slots.end(), [](auto p) { return p.x > 0; }), 5);
}

TEST(GameSpawn, ThemeChangeOpensOnePlaceholderPerSlot) {
  StageRig rig(4);
  rig.WriteLoops({GameStyle::Horror});
  rig.StartSession(GameStyle::Horror);
  ASSERT_EQ(rig.spawn->BaseObjects.size(), 8u);
  ASSERT_EQ(rig.spawn->RuntimeDataObjects.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    engine::SceneObject* p = rig.spawn->RuntimeDataObjects[i];
    EXPECT_EQ(p->Parent(), &rig.spawn->Object());
    EXPECT_EQ(p->WorldPosition().XY(), rig.grid->GetPosition(static_cast<int>(i)).XY());
    EXPECT_FALSE(p->Find("Normal")->ActiveSelf());
    EXPECT_TRUE(p->Find("Horror")->ActiveSelf());
    EXPECT_FLOAT_EQ(p->Find("Horror")->localScale.y, 1.0f);  // opened
  }
  EXPECT_EQ(rig.spawn->IsReadyBaseObject(), rig.spawn->BaseObjects[0]);
}

// Takes the steps by hand because StartSession ends with twenty frames, enough to finish the
// opening. A frame is 800 samples at 48 kHz, or 1/60 s: nine frames reach 0.15 s, ten more reach
// 0.317 s.
TEST(GameSpawn, PlaceholderOpensOverThreeTenthsOfASecond) {
  StageRig rig(4);
  rig.WriteLoops({GameStyle::Horror});
  rig.game->Style = GameStyle::Horror;
  rig.game->NumberOfCharacter = 8;
  rig.grid->CreatePosition();
  GameEvent::OnUIThemeMethod("Horror");
  engine::SceneObject* horror = rig.spawn->BaseObjects[0]->Find("Horror");
  EXPECT_FLOAT_EQ(horror->localScale.y, 0.0f);
  rig.runner.Frames(9);
  EXPECT_GT(horror->localScale.y, 0.0f);
  EXPECT_LT(horror->localScale.y, 1.0f);
  rig.runner.Frames(10);
  EXPECT_FLOAT_EQ(horror->localScale.y, 1.0f);
}

TEST(GameSpawn, ADropExactlyOnePointThreeAwayFindsNothingAndOnePointTwoNineFindsTheSlot) {
  StageRig rig(4);
  rig.WriteLoops({GameStyle::Horror});
  rig.StartSession(GameStyle::Horror);
  // Leave exactly one free slot: fill the other seven.
  for (size_t slot = 1; slot < 8; ++slot) rig.PlaceAt(rig.Id(slot % 4), slot);
  engine::SceneObject* only = rig.spawn->RuntimeDataObjects[0];
  ASSERT_EQ(rig.ActivePlaceholders(), 1);
  // At the origin the distances below are exact in float arithmetic.
  only->SetWorldPosition({0, 0, 0});
  EXPECT_EQ(rig.spawn->CheckingNearPositionInPool({0, -1.3f}), nullptr);
  EXPECT_EQ(rig.spawn->CheckingNearPositionInPool({1.3f, 0}), nullptr);
  EXPECT_EQ(rig.spawn->CheckingNearPositionInPool({0, -1.29f}), only);
  EXPECT_EQ(rig.spawn->CheckingNearPositionInPool({-1.29f, 0}), only);
  EXPECT_EQ(rig.spawn->CheckingNearPositionInPool({0, 0}), only);
}

TEST(GameSpawn, NearestFreeSlotWinsAndTiesGoToTheEarlierSlot) {
  StageRig rig(4);
  rig.WriteLoops({GameStyle::Horror});
  rig.StartSession(GameStyle::Horror);
  auto* s1 = rig.spawn->RuntimeDataObjects[1];
  auto* s2 = rig.spawn->RuntimeDataObjects[2];
  // Two free slots one unit apart, at positions where the distances are exact.
  s1->SetWorldPosition({20, 0, 0});
  // The camera's half width is about 8.89, so out here the six other free slots are far beyond the
  // 1.3 reach and cannot answer instead.
  s2->SetWorldPosition({21, 0, 0});
  // Halfway, both are 0.5 away and the order decides; at 20.75 the distances are 0.75 and 0.25.
  EXPECT_EQ(rig.spawn->CheckingNearPositionInPool({20.5f, 0}), s1);
  EXPECT_EQ(rig.spawn->CheckingNearPositionInPool({20.75f, 0}), s2);
  EXPECT_EQ(rig.spawn->CheckingNearPositionInPool({20.25f, 0}), s1);
  const engine::Vec2 b{21, 0};
  // A slot being replaced is not free: the farther one is found.
  rig.spawn->SpawnCharacterIntoPosition(rig.Id(0), s2);
  // The point is exactly where slot 2 stands, and no frame has run since the spawn: a slot stops
  // being free at once. Slot 1 is one unit off, still within reach.
  EXPECT_EQ(rig.spawn->CheckingNearPositionInPool(b), s1);
}

TEST(GameSpawn, BattleAutomaticPlacementFillsTheWeakerSideLeftFirst) {
  StageRig rig(6);
  // Both themes are needed because in Battle the figures on the right play their Battle loop and
  // those on the left their Normal loop.
  rig.WriteLoops({GameStyle::Normal, GameStyle::Battle});
  rig.StartSession(GameStyle::Battle, 10);
  auto side = [](engine::SceneObject* o) { return o->WorldPosition().x < 0 ? 'L' : 'R'; };
  // First slot on a side that has no Character component. 99 means none: a stage of ten has no
  // such index, so the at() in PlaceAt throws instead of filling a wrong slot.
  auto freeOn = [&](char s) {
    for (size_t i = 0; i < rig.spawn->RuntimeDataObjects.size(); ++i) {
      auto* o = rig.spawn->RuntimeDataObjects[i];
      if (!o->GetComponent<Character>() && side(o) == s) return i;
    }
    return size_t{99};
  };
  // Empty stage: left.
  ASSERT_NE(rig.spawn->GetOncePositionInPool(), nullptr);
  EXPECT_EQ(side(rig.spawn->GetOncePositionInPool()), 'L');
  rig.PlaceAt(rig.Id(0), freeOn('L'));
  rig.PlaceAt(rig.Id(1), freeOn('R'));
  // 1 + 1: left.
  EXPECT_EQ(side(rig.spawn->GetOncePositionInPool()), 'L');
  rig.PlaceAt(rig.Id(2), freeOn('L'));
  // 2 + 1: right.
  engine::SceneObject* pick = rig.spawn->GetOncePositionInPool();
  EXPECT_EQ(side(pick), 'R');
  // The first free placeholder of that side.
  EXPECT_EQ(pick, rig.spawn->RuntimeDataObjects[freeOn('R')]);
}

TEST(GameSpawn, BattleAutomaticPlacementFallsBackToTheOtherSide) {
  StageRig rig(6);
  rig.WriteLoops({GameStyle::Normal, GameStyle::Battle});
  rig.StartSession(GameStyle::Battle, 10);
  // Six identifiers serve the whole stage, so the index wraps: 0 to 4 on the left, then 5, 0, 1, 2
  // on the right.
  size_t id = 0;
  for (size_t i = 0; i < rig.spawn->RuntimeDataObjects.size(); ++i)
    if (rig.spawn->RuntimeDataObjects[i]->WorldPosition().x < 0) rig.PlaceAt(rig.Id(id++ % 6), i);
  // Five left, none right: right preferred anyway. Fill the right too but one.
  EXPECT_GT(rig.spawn->GetOncePositionInPool()->WorldPosition().x, 0);
  std::vector<size_t> right;
  for (size_t i = 0; i < rig.spawn->RuntimeDataObjects.size(); ++i)
    if (rig.spawn->RuntimeDataObjects[i]->WorldPosition().x > 0) right.push_back(i);
  // Leaves the last index free. Written as k + 1 because size() - 1 would wrap around on an empty
  // list.
  for (size_t k = 0; k + 1 < right.size(); ++k) rig.PlaceAt(rig.Id(id++ % 6), right[k]);
  // 5 + 4: the left is preferred but full, so the right's last slot.
  EXPECT_EQ(rig.spawn->GetOncePositionInPool(), rig.spawn->RuntimeDataObjects[right.back()]);
  rig.PlaceAt(rig.Id(0), right.back());
  EXPECT_EQ(rig.spawn->GetOncePositionInPool(), nullptr);
}

TEST(GameSpawn, NinthSlotReflowsTheStage) {
  StageRig rig(4);
  rig.WriteLoops({GameStyle::Horror});
  rig.StartSession(GameStyle::Horror);
  // Figures stand among the placeholders so that the reflow has to move both kinds of object.
  rig.PlaceAt(rig.Id(0), 2);
  rig.PlaceAt(rig.Id(1), 5);
  const std::vector<engine::SceneObject*> before = rig.spawn->RuntimeDataObjects;
  engine::LogCapture log;
  rig.game->NumberOfCharacter = 9;
  rig.spawn->CreateNewPositionCharacter();
  const auto slots = ShownSlots(rig);
  ASSERT_EQ(slots.size(), 9u);
  ExpectRow(slots, 0, 5, rig.grid->posYOffset + 0.7f);
  ExpectRow(slots, 5, 4, rig.grid->posYOffset + 3.5f);
  ASSERT_EQ(rig.spawn->RuntimeDataObjects.size(), 9u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(rig.spawn->RuntimeDataObjects[i], before[i]) << "order kept";
    // No frame has run, so the move is immediate. Slot 4 shows the change best: first of the row
    // at 3.5 in the 4 + 4 layout, it is last of the row at 0.7 in 5 + 4.
    EXPECT_EQ(before[i]->WorldPosition(), slots[i]) << "slot " << i;
  }
  engine::SceneObject* added = rig.spawn->RuntimeDataObjects[8];
  EXPECT_EQ(added->WorldPosition(), slots[8]);
  EXPECT_EQ(rig.spawn->BaseObjects.back(), added);
  EXPECT_EQ(log.Count("Create Character"), 1);
  EXPECT_EQ(added->Find("Horror")->localScale.y, 0.0f);  // opening
  rig.runner.Frames(20);
  EXPECT_FLOAT_EQ(added->Find("Horror")->localScale.y, 1.0f);
}

TEST(GameSpawn, UnknownIdentifierChangesNothing) {
  StageRig rig(4);
  rig.WriteLoops({GameStyle::Horror});
  rig.StartSession(GameStyle::Horror);
  engine::LogCapture log;
  engine::SceneObject* slot = rig.spawn->RuntimeDataObjects[0];
  rig.spawn->SpawnCharacterIntoPosition("Nobody", slot);
  EXPECT_EQ(log.Count("Data Nobody not found"), 1);
  EXPECT_EQ(slot->Name(), "Slot");
  EXPECT_TRUE(rig.spawn->CreateObjects.empty());
  EXPECT_EQ(rig.spawn->NumberofCharacter, 0);
}

// The swap has two stages. The call itself puts the inactive figure into CreateObjects and into
// the slot's entry, and marks the placeholder by its name; when the closing ends, the figure goes
// on and the placeholder off.
TEST(GameSpawn, SpawnMarksTheSlotThenSwitchesTheFigureOnWhenThePlaceholderHasClosed) {
  StageRig rig(4);
  rig.WriteLoops({GameStyle::Horror});
  rig.StartSession(GameStyle::Horror);
  engine::SceneObject* slot = rig.spawn->RuntimeDataObjects[3];
  rig.spawn->SpawnCharacterIntoPosition(rig.Id(1), slot);
  EXPECT_EQ(slot->Name(), "Slot_animation");
  ASSERT_EQ(rig.spawn->CreateObjects.size(), 1u);
  engine::SceneObject* figure = rig.spawn->CreateObjects[0];
  EXPECT_EQ(figure->Name(), rig.Id(1));
  EXPECT_FALSE(figure->ActiveSelf());
  EXPECT_EQ(rig.spawn->RuntimeDataObjects[3], figure);
  EXPECT_EQ(figure->WorldPosition(), slot->WorldPosition());
  // Seventeen frames are 0.283 s and twenty are 0.333 s, so the two checks bracket the end of the
  // closing.
  rig.runner.Frames(17);
  EXPECT_FALSE(figure->ActiveSelf());
  rig.runner.Frames(3);
  EXPECT_TRUE(figure->ActiveSelf());
  EXPECT_FALSE(slot->ActiveSelf());
  // The switched-off placeholder has its plain name and full height back, so the closing leaves no
  // trace on an object that will be reused.
  EXPECT_EQ(slot->Name(), "Slot");
  EXPECT_FLOAT_EQ(slot->Find("Horror")->localScale.y, 1.0f);
}

TEST(GameSpawn, RepeatedRemoveAndPlaceOnOneSlotReusesPooledObjects) {
  StageRig rig(4);
  rig.WriteLoops({GameStyle::Horror});
  rig.StartSession(GameStyle::Horror);
  const size_t placeholders = rig.spawn->BaseObjects.size();
  // Two identifiers take turns, so each figure is asked for three times; the single copy counted
  // at the end shows that the later requests were met from the pool.
  for (int round = 0; round < 6; ++round) {
    engine::SceneObject* figure = rig.PlaceAt(rig.Id(static_cast<size_t>(round % 2)), 4);
    ASSERT_NE(figure, nullptr);
    rig.spawn->RemoveCharacter(figure);
    rig.runner.Frames(20);
    EXPECT_EQ(rig.spawn->BaseObjects.size(), placeholders) << "round " << round;
    EXPECT_EQ(rig.ActivePlaceholders(), 8);
  }
  // Two figure copies in all (one per identifier) and no more placeholders than slots + 1.
  EXPECT_EQ(rig.pool->CopiesOf(rig.resources.Load(rig.catalog.Characters[0].Prefab.path)).size(),
            1u);
  EXPECT_LE(rig.pool->CopiesOf(rig.spawn->GrayPrefab).size(), 9u);
  EXPECT_EQ(rig.spawn->NumberofCharacter, 0);
}

TEST(GameSpawn, RemoveOneResetsTheBarButtonAndPutsAPlaceholderBack) {
  StageRig rig(4);
  rig.WriteLoops({GameStyle::Horror});
  rig.StartSession(GameStyle::Horror);
  std::vector<std::string> reloaded;
  // Hooked up before the figure is placed, so the single entry expected below also shows that
  // placing does not call it.
  rig.spawn->reloadCharacterUIButton = [&](const std::string& id) { reloaded.push_back(id); };
  engine::SceneObject* figure = rig.PlaceAt(rig.Id(2), 6);
  engine::LogCapture log;
  rig.spawn->RemoveCharacter(figure);
  EXPECT_EQ(log.Count("Remove Character"), 1);
  EXPECT_EQ(reloaded, std::vector<std::string>{rig.Id(2)});
  EXPECT_FALSE(figure->ActiveSelf());
  EXPECT_TRUE(rig.spawn->CreateObjects.empty());
  engine::SceneObject* back = rig.spawn->RuntimeDataObjects[6];
  EXPECT_NE(back, figure);
  EXPECT_TRUE(back->ActiveSelf());
  EXPECT_EQ(back->WorldPosition().XY(), rig.grid->GetPosition(6).XY());
}

TEST(GameSpawn, RemoveAllSendsEverythingBackWithoutTouchingTheCount) {
  StageRig rig(4);
  rig.WriteLoops({GameStyle::Horror});
  rig.StartSession(GameStyle::Horror);
  // The pointers are kept because the clear-out empties the lists; the figures are only switched
  // off and can still be read afterwards.
  auto* a = rig.PlaceAt(rig.Id(0), 0);
  auto* b = rig.PlaceAt(rig.Id(1), 1);
  rig.spawn->RemoveAllCharacter();
  EXPECT_TRUE(rig.spawn->BaseObjects.empty());
  EXPECT_TRUE(rig.spawn->CreateObjects.empty());
  EXPECT_TRUE(rig.spawn->RuntimeDataObjects.empty());
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_FALSE(b->ActiveSelf());
  EXPECT_EQ(rig.spawn->NumberofCharacter, 2);
  // The next rebuild resets it and reuses the pooled placeholders.
  GameEvent::OnUIThemeMethod("Horror");
  EXPECT_EQ(rig.spawn->NumberofCharacter, 0);
  EXPECT_EQ(rig.spawn->BaseObjects.size(), 8u);
  EXPECT_LE(rig.pool->CopiesOf(rig.spawn->GrayPrefab).size(), 10u);
}

TEST(GameSpawn, ClearOutWhileAPlaceholderClosesLeavesThePooledFigureOff) {
  StageRig rig(4);
  rig.WriteLoops({GameStyle::Horror});
  rig.StartSession(GameStyle::Horror);
  rig.spawn->SpawnCharacterIntoPosition(rig.Id(0), rig.spawn->RuntimeDataObjects[0]);
  engine::SceneObject* figure = rig.spawn->CreateObjects[0];
  // Five frames, 0.083 s, stop in the middle of the closing. The thirty after the rebuild last 0.5
  // s, long enough for a leftover closing step to show itself by switching the figure on or
  // leaving a Slot_animation name.
  rig.runner.Frames(5);
  rig.spawn->RemoveAllCharacter();
  GameEvent::OnUIThemeMethod("Horror");
  rig.runner.Frames(30);
  EXPECT_FALSE(figure->ActiveSelf());
  EXPECT_EQ(rig.ActivePlaceholders(), 8);
  for (auto* p : rig.spawn->BaseObjects) EXPECT_EQ(p->Name(), "Slot");
}

TEST(GameSpawn, CharacterMessageShowsEveryPanelAndIgnoresOtherMessages) {
  StageRig rig(4);
  rig.WriteLoops({GameStyle::Horror});
  rig.StartSession(GameStyle::Horror);
  auto* a = rig.PlaceAt(rig.Id(0), 0);
  auto* b = rig.PlaceAt(rig.Id(1), 1);
  // By now the panels have hidden themselves. The asserts make sure of it, since a Show would
  // prove nothing on a panel already open.
  rig.runner.RunSeconds(5.5);
  ASSERT_FALSE(StageRig::Of(a).CanvasHandle()->IsShown());
  ASSERT_FALSE(StageRig::Of(b).CanvasHandle()->IsShown());
  // Differs from the working message in its last field alone, so that field has to be checked too.
  rig.spawn->CharacterMessage({"Character", "CharacterUICanvas", "Hide"});
  EXPECT_FALSE(StageRig::Of(a).CanvasHandle()->IsShown());
  rig.spawn->CharacterMessage({"Character", "CharacterUICanvas", "Show"});
  EXPECT_TRUE(StageRig::Of(a).CanvasHandle()->IsShown());
  EXPECT_TRUE(StageRig::Of(b).CanvasHandle()->IsShown());
}

}  // namespace
