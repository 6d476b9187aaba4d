/*
 * Checks how the pool hands out copies of a template and takes them back. A copy counts as free
 * once it is inactive, whether PushToPool or its user switched it off, and a free copy is reused
 * before a new one is made. The fixture is built anew for each test, so the copy counts start from
 * nothing.
 */
#include "game/stage/pool_by_id.h"

#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/core/resources.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

struct PoolFixture : ::testing::Test {
  engine::HeadlessRunner runner;
  PoolByID* pool = nullptr;
  SceneObject* figure = nullptr;
  SceneObject* stage = nullptr;

  void SetUp() override {
    auto& scene = runner.GetScene();
    pool = &scene.CreateObject("Pool").AddComponent<PoolByID>();
    figure = &scene.CreateTemplate("Figure");
    stage = &scene.CreateObject("Stage");
    // Off the origin, so that world and local positions under this parent differ.
    stage->localPosition = {5, 0, 0};
  }
};

TEST_F(PoolFixture, PutBackCopyIsReusedBeforeANewOne) {
  SceneObject* a = pool->GetPrefab(figure, stage);
  SceneObject* b = pool->GetPrefab(figure, stage);
  ASSERT_NE(a, b);
  EXPECT_EQ(a->Name(), "Figure");  // "(Clone)" removed
  pool->PushToPool(a);
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_EQ(pool->GetPrefab(figure, stage), a);
  EXPECT_EQ(a->Parent(), stage);
  // Three takes but two copies: the third take got the first one back.
  EXPECT_EQ(pool->CopiesOf(figure).size(), 2u);
}

TEST_F(PoolFixture, CopySwitchedOffByItsUserIsHandedOutUnderItsOldParent) {
  SceneObject* a = pool->GetPrefab(figure, stage);
  // Unlike PushToPool, this leaves the parent in place, and the next take names no parent to
  // replace it.
  a->SetActive(false);
  SceneObject* again = pool->GetPrefab(figure);
  EXPECT_EQ(again, a);
  EXPECT_EQ(again->Parent(), stage);
  EXPECT_TRUE(again->ActiveSelf());
}

TEST_F(PoolFixture, TakingInactiveLeavesTheCopyFreeForTheNextTake) {
  SceneObject* a = pool->GetPrefab(figure);
  pool->PushToPool(a);
  // Taken with false, the copy stays inactive and so still counts as free.
  EXPECT_EQ(pool->GetPrefab(figure, false), a);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_EQ(pool->GetPrefab(figure), a);
  pool->PushToPool(nullptr);  // nothing happens
  EXPECT_EQ(pool->CopiesOf(figure).size(), 1u);
}

TEST_F(PoolFixture, PositionedTakeKeepsWorldPlacementUnderTheParent) {
  SceneObject* a = pool->GetPrefab(figure, Vec3{1, 2, 0}, Vec3{0, 0, 30}, stage);
  EXPECT_EQ(a->Parent(), stage);
  EXPECT_NEAR(a->WorldPosition().x, 1, 1e-5);
  // The parent stands at x = 5, so world 1 becomes local 1 - 5 = -4.
  EXPECT_NEAR(a->localPosition.x, -4, 1e-5);
  pool->PushToPool(a);
  SceneObject* b = pool->GetPrefab(figure, Vec3{-2, 1, 0}, Vec3{}, stage);
  EXPECT_EQ(b, a);
  EXPECT_NEAR(b->WorldPosition().x, -2, 1e-5);
  EXPECT_NEAR(b->WorldPosition().y, 1, 1e-5);
}

TEST_F(PoolFixture, DelayedPutBackWaitsGameTime) {
  SceneObject* a = pool->GetPrefab(figure, stage);
  pool->PushToPool(a, 0.5f);
  // At 60 frames a second, 29 frames make about 0.483 s and the 30th reaches 0.5 s.
  runner.Frames(29);
  EXPECT_TRUE(a->ActiveSelf());
  runner.Frames(1);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_EQ(a->Parent(), nullptr);
}

TEST_F(PoolFixture, PathTakesTheRegisteredTemplateOnce) {
  auto& resources = runner.GetEngine().AddService<engine::Resources>();
  resources.Register("Prefabs/Figure", figure);
  SceneObject* a = pool->GetPrefab("Prefabs/Figure");
  ASSERT_NE(a, nullptr);
  // The path leads to the same template object, so the copy is listed under figure.
  EXPECT_EQ(pool->CopiesOf(figure).size(), 1u);
  EXPECT_EQ(pool->GetPrefab("Prefabs/Missing"), nullptr);
}

}  // namespace
