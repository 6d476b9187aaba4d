/*
 * Checks an orthographic camera's mapping between world and screen, and ray casts against box
 * colliders, on a headless scene with no window. Each test builds its own World, whose runner
 * holds the scene and whose camera gets a fixed screen size, so the expected values can be worked
 * out by hand. The ray tests put boxes into that scene and query it directly, without running a
 * frame.
 */
#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/render/camera.h"
#include "engine/render/collider.h"
#include "engine/render/physics.h"

namespace engine {
namespace {

struct World {
  HeadlessRunner runner;
  Camera* camera = nullptr;
  World() {
    auto& o = runner.GetScene().CreateObject("Main Camera");
    o.localPosition = {1, 2, -10};
    camera = &o.AddComponent<Camera>();
    // Half the view height in world units: 1080 pixels show 10 units, so one unit is 108 pixels.
    camera->orthographicSize = 5;
    camera->SetScreenSize(1920, 1080);
  }
  BoxCollider& Box(const char* name, Vec3 at, Vec3 size = {1, 1, 1}, int layer = 0) {
    auto& o = runner.GetScene().CreateObject(name);
    o.localPosition = at;
    o.layer = layer;
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    return box;
  }
};

TEST(RenderCamera, ProjectsAndUnprojectsAroundItsPosition) {
  World w;
  EXPECT_FLOAT_EQ(w.camera->Aspect(), 1920.0f / 1080.0f);
  const Vec3 centre = w.camera->WorldToScreenPoint({1, 2, 0});
  EXPECT_FLOAT_EQ(centre.x, 960);
  EXPECT_FLOAT_EQ(centre.y, 540);
  const Vec3 top = w.camera->WorldToScreenPoint({1, 7, 0});
  EXPECT_FLOAT_EQ(top.y, 1080);
  const Vec3 back = w.camera->ScreenToWorldPoint({960 + 108, 540, 0});
  EXPECT_NEAR(back.x, 2, 1e-4);
  const Ray ray = w.camera->ScreenPointToRay({0, 0, 0});
  // The bottom left pixel lies half a view away from the camera: 5 * 16/9 = 8.89 units left of x =
  // 1, and 5 below y = 2.
  EXPECT_NEAR(ray.origin.x, 1 - 5 * 1920.0f / 1080.0f, 1e-4);
  EXPECT_NEAR(ray.origin.y, -3, 1e-4);
  EXPECT_EQ(ray.direction, (Vec3{0, 0, 1}));
}

TEST(RenderCamera, MainCameraPrefersTheTaggedOne) {
  World w;
  auto& other = w.runner.GetScene().CreateObject("Other");
  auto& tagged = other.AddComponent<Camera>();
  // Neither camera is tagged yet, so the first one created is returned; the tag then outranks that
  // order.
  EXPECT_EQ(Camera::Main(w.runner.GetScene()), w.camera);
  other.tag = "MainCamera";
  EXPECT_EQ(Camera::Main(w.runner.GetScene()), &tagged);
}

TEST(RenderRaycast, HitsTheNearestColliderWithDistance) {
  World w;
  // The far box is created first, so returning the first collider found would fail the test.
  w.Box("Far", {0, 0, 5});
  auto& near = w.Box("Near", {0, 0, 1});
  const Ray ray{{0, 0, -10}, {0, 0, 1}};
  auto hit = Physics::Raycast(w.runner.GetScene(), ray, 1000);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->transform, near.ObjectPtr());
  EXPECT_EQ(hit->collider, &near);
  // The near box is 1 deep around z = 1, so its front face is at 0.5, which is 10.5 from the
  // origin at -10.
  EXPECT_NEAR(hit->distance, 10.5f, 1e-4);
  EXPECT_EQ(hit->normal, (Vec3{0, 0, -1}));
}

TEST(RenderRaycast, RespectsMaxDistanceLayerMaskAndActivity) {
  World w;
  auto& box = w.Box("Figure", {0, 0, 0}, {1, 1, 1}, 5);
  const Ray ray{{0, 0, -10}, {0, 0, 1}};
  // The front face at z = -0.5 is 9.5 away, just out of reach of 9.
  EXPECT_FALSE(Physics::Raycast(w.runner.GetScene(), ray, 9));
  EXPECT_TRUE(Physics::Raycast(w.runner.GetScene(), ray, 1000));
  // The mask has one bit per layer: clearing bit 5 skips the box, and bit 5 alone still finds it.
  EXPECT_FALSE(Physics::Raycast(w.runner.GetScene(), ray, 1000, ~(1 << 5)));
  EXPECT_TRUE(Physics::Raycast(w.runner.GetScene(), ray, 1000, 1 << 5));
  box.Object().SetActive(false);
  EXPECT_FALSE(Physics::Raycast(w.runner.GetScene(), ray, 1000));
}

TEST(RenderRaycast, BoxFollowsScaleAndParent) {
  World w;
  auto& parent = w.runner.GetScene().CreateObject("Parent");
  parent.localPosition = {3, 0, 0};
  parent.localScale = {2, 2, 1};
  auto& child = w.runner.GetScene().CreateObject("Child", &parent);
  child.AddComponent<BoxCollider>();
  // The box spans 2..4 in x after the parent's scale.
  EXPECT_TRUE(Physics::Raycast(w.runner.GetScene(), {{3.9f, 0, -10}, {0, 0, 1}}, 100));
  EXPECT_FALSE(Physics::Raycast(w.runner.GetScene(), {{4.1f, 0, -10}, {0, 0, 1}}, 100));
  // A ray from the screen point over the box hits it.
  const Vec3 screen = w.camera->WorldToScreenPoint({3, 0, 0});
  auto hit = Physics::Raycast(w.runner.GetScene(), w.camera->ScreenPointToRay(screen), 1000);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->transform, &child);
}

}  // namespace
}  // namespace engine
