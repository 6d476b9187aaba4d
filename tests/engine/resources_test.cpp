#include "engine/core/resources.h"

#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"

namespace engine {
namespace {

// A template registered to be built later is built by the first Load that asks for it, once,
// and not before; a build that gives nothing is not tried again.
TEST(Resources, ALazyTemplateIsBuiltOnceByItsFirstLoad) {
  HeadlessRunner runner;
  Scene& scene = runner.GetScene();
  Resources resources;
  int builds = 0, failures = 0;
  resources.RegisterLazy("Prefabs/Bongo", [&] {
    ++builds;
    return &scene.CreateTemplate("Bongo");
  });
  resources.RegisterLazy("Prefabs/Broken", [&]() -> SceneObject* {
    ++failures;
    return nullptr;
  });
  EXPECT_EQ(builds, 0);
  SceneObject* first = resources.Load("Prefabs/Bongo");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Name(), "Bongo");
  EXPECT_EQ(resources.Load("Prefabs/Bongo"), first);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(resources.Load("Prefabs/Broken"), nullptr);
  EXPECT_EQ(resources.Load("Prefabs/Broken"), nullptr);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(resources.Load("Prefabs/Unknown"), nullptr);
}

// Registering a path again replaces what it held, built or waiting.
TEST(Resources, RegisteringAgainReplacesBuiltAndWaitingTemplates) {
  HeadlessRunner runner;
  Scene& scene = runner.GetScene();
  Resources resources;
  SceneObject& made = scene.CreateTemplate("Made");
  int builds = 0;
  resources.RegisterLazy("a", [&] {
    ++builds;
    return &scene.CreateTemplate("Lazy");
  });
  resources.Register("a", &made);
  EXPECT_EQ(resources.Load("a"), &made);
  resources.RegisterLazy("a", [&] {
    ++builds;
    return &scene.CreateTemplate("Lazy");
  });
  ASSERT_NE(resources.Load("a"), nullptr);
  EXPECT_EQ(resources.Load("a")->Name(), "Lazy");
  EXPECT_EQ(builds, 1);
}

}  // namespace
}  // namespace engine
