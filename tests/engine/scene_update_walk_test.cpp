/*
 * Checks two things that the scene's update walk depends on: the structure version moves when the
 * object tree or its components change, and components get Start and Update only while they
 * should. The version check is one parameterised test that applies each Change to a small tree of
 * a parent, a child and another object. The update tests step frames and compare the counts kept
 * by Counter and StartOnly, so each expected number is a sum of the frames in which the component
 * was active.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_runner.h"

namespace engine {
namespace {

// Sleep passes its flag on to SetUpdatesAsleep, so that a test can put the component to sleep from
// outside.
struct Counter : Cloneable<Counter> {
  int updates = 0;
  int starts = 0;
  void Start() override { ++starts; }
  void Update() override { ++updates; }
  void Sleep(bool asleep) { SetUpdatesAsleep(asleep); }
};

// Has no Update of its own: only Start is seen.
struct StartOnly : Cloneable<StartOnly> {
  int starts = 0;
  void Start() override { ++starts; }
};

// apply receives the scene and the child under "Parent". The name serves both as the failure
// message and as the source of the test's name.
struct Change {
  const char* name;
  std::function<void(Scene&, SceneObject&)> apply;
};

class SceneStructure : public ::testing::TestWithParam<Change> {};

TEST_P(SceneStructure, EveryChangeOfTheTreeMovesTheVersion) {
  HeadlessRunner runner;
  Scene& scene = runner.GetScene();
  SceneObject& parent = scene.CreateObject("Parent");
  SceneObject& child = scene.CreateObject("Child", &parent);
  scene.CreateObject("Other");
  // One frame runs before the version is read, so that work done only in the first frame cannot
  // blur the comparison that follows.
  runner.Frames(1);
  const uint64_t before = scene.StructureVersion();
  runner.Frames(3);
  EXPECT_EQ(scene.StructureVersion(), before) << "frames alone change nothing";
  GetParam().apply(scene, child);
  EXPECT_NE(scene.StructureVersion(), before) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SceneStructure,
    ::testing::Values(
        Change{"create", [](Scene& s, SceneObject& c) { s.CreateObject("New", &c); }},
        Change{"destroy", [](Scene& s, SceneObject& c) { s.Destroy(&c); }},
        Change{"switch off", [](Scene&, SceneObject& c) { c.SetActive(false); }},
        Change{"add component", [](Scene&, SceneObject& c) { c.AddComponent<Counter>(); }},
        Change{"destroy component",
               [](Scene& s, SceneObject& c) { s.Destroy(&c.AddComponent<Counter>()); }},
        Change{"reparent",
               [](Scene& s, SceneObject& c) { c.SetParent(s.FindObject("Other"), false); }},
        Change{"instantiate", [](Scene& s, SceneObject& c) { s.Instantiate(c); }},
        Change{"sibling order",
               [](Scene& s, SceneObject& c) {
                 // A second child is needed, since moving an only child to the end would change
                 // nothing. Creating it already moves the version, so the reorder is measured
                 // against its own value v.
                 s.CreateObject("Second", c.Parent());
                 const uint64_t v = s.StructureVersion();
                 c.SetAsLastSibling();
                 EXPECT_NE(s.StructureVersion(), v);
               }}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "switch off"
      // becomes "switch_off".
      std::string n = info.param.name;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

TEST(SceneUpdates, AComponentAsleepIsNotUpdatedUntilItWakes) {
  HeadlessRunner runner;
  auto& counter = runner.GetScene().CreateObject("A").AddComponent<Counter>();
  runner.Frames(3);
  EXPECT_EQ(counter.updates, 3);
  // The five frames asleep are not made up for later: the count stays at 3, and two frames awake
  // bring it to 5.
  counter.Sleep(true);
  runner.Frames(5);
  EXPECT_EQ(counter.updates, 3);
  counter.Sleep(false);
  runner.Frames(2);
  EXPECT_EQ(counter.updates, 5);
}

TEST(SceneUpdates, ComponentsWithoutUpdateStillStartAndOthersKeepUpdating) {
  HeadlessRunner runner;
  Scene& scene = runner.GetScene();
  SceneObject& object = scene.CreateObject("A");
  auto& quiet = object.AddComponent<StartOnly>();
  auto& counter = object.AddComponent<Counter>();
  runner.Frames(4);
  EXPECT_EQ(quiet.starts, 1);
  EXPECT_EQ(counter.starts, 1);
  EXPECT_EQ(counter.updates, 4);
  // A component added later, and one on an object switched back on, join the walk.
  auto& late = object.AddComponent<Counter>();
  // The object goes off before late has had a frame, so its Start waits until the object is on
  // again. counter goes from 4 to 4 + 3 = 7, while late sees just the last three frames.
  object.SetActive(false);
  runner.Frames(2);
  EXPECT_EQ(counter.updates, 4);
  object.SetActive(true);
  runner.Frames(3);
  EXPECT_EQ(counter.updates, 7);
  EXPECT_EQ(late.updates, 3);
  EXPECT_EQ(late.starts, 1);
}

TEST(SceneUpdates, ADisabledComponentIsSkippedAndResumesWhenEnabled) {
  HeadlessRunner runner;
  auto& counter = runner.GetScene().CreateObject("A").AddComponent<Counter>();
  runner.Frames(2);
  // Being disabled acts like a gap: 2 updates before, none in three frames, and one more after
  // enabling makes 3.
  counter.SetEnabled(false);
  runner.Frames(3);
  EXPECT_EQ(counter.updates, 2);
  counter.SetEnabled(true);
  runner.Frames(1);
  EXPECT_EQ(counter.updates, 3);
}

}  // namespace
}  // namespace engine
