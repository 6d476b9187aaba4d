/*
 * Exercises the two singleton bases inside headless engines: registration, duplicates, lookup,
 * scene changes and quitting. Tests that need an engine build their own runner, and LogCapture is
 * made before it, so lines logged from engine start on are counted too. Because Instance() is a
 * static call, a pointer left by one engine or cleared scene could be answered later, and several
 * tests check that it isn't.
 */
#include "base/pattern/mono_singleton.h"

#include <gtest/gtest.h>

#include <string>

#include "base/pattern/mono_singleton_global.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"

// Test managers live in the global namespace, as the game's do, so their full names are plain.
struct TestSceneManager : engine::Cloneable<TestSceneManager, MonoSingleton<TestSceneManager>> {
  // Counts only the awakes that got past the duplicate check below.
  int awakes = 0;
  void Awake() override {
    MonoSingleton<TestSceneManager>::Awake();
    // The base Awake destroys a duplicate, so this test must come after that call; a rejected
    // component leaves without being counted.
    if (IsDestroyed()) return;
    ++awakes;
  }
};

struct TestAppManager : engine::Cloneable<TestAppManager, MonoSingletonGlobal<TestAppManager>> {
  bool heardQuit = false;
  // Null both before the quit and after a failed lookup; heardQuit tells the two cases apart.
  TestSceneManager* sceneManagerAtQuit = nullptr;
  TestAppManager* selfAtQuit = nullptr;
  // A derived manager keeps its own quit notification; singletons still answer during it.
  void OnApplicationQuit() override {
    // The base version is not called here, yet lookups after Quit() are still expected to answer
    // null, so that shutdown mark must not depend on this override.
    heardQuit = true;
    // Looked up inside the notification because the same calls answer null once Quit() has
    // returned.
    sceneManagerAtQuit = TestSceneManager::Instance();
    selfAtQuit = TestAppManager::Instance();
  }
};

// A type of its own, since the test below switches IsAutoCreate on for it and doesn't switch it
// back, while TestAppManager must go on answering null.
struct TestAutoManager : engine::Cloneable<TestAutoManager, MonoSingletonGlobal<TestAutoManager>> {
};

namespace {

const std::string kDuplicate =
    "Another instance of TestSceneManager is already exist! Destroying self...";

TEST(MonoSingleton, FirstComponentRegistersAndADuplicateDestroysItsObject) {
  engine::LogCapture logs;
  engine::HeadlessRunner runner;
  auto& first = runner.GetScene().CreateObject("First").AddComponent<TestSceneManager>();
  auto& secondObject = runner.GetScene().CreateObject("Second");
  // A child under the duplicate's object shows that the whole hierarchy goes, not just the
  // component.
  auto& child = runner.GetScene().CreateObject("Child", &secondObject);
  // The object is active, so Awake runs within this call and the duplicate is gone before any
  // frame is run.
  secondObject.AddComponent<TestSceneManager>();
  EXPECT_EQ(logs.Count(engine::LogLevel::Error, kDuplicate), 1);
  EXPECT_TRUE(secondObject.IsDestroyed());
  EXPECT_TRUE(child.IsDestroyed());
  EXPECT_EQ(TestSceneManager::Instance(), &first);
  EXPECT_EQ(TestSceneManager::Get(), &first);
  EXPECT_EQ(first.awakes, 1);
  // The plain base leaves its object to go with the scene; only the global one marks it to be
  // kept.
  EXPECT_FALSE(first.Object().KeepAcrossSceneChange());
}

TEST(MonoSingleton, LookupFindsAnActiveComponentWithoutWarning) {
  engine::LogCapture logs;
  engine::HeadlessRunner runner;
  auto& parent = runner.GetScene().CreateObject("Parent");
  // An inactive parent makes the holder inactive too, which puts off the manager's Awake until the
  // parent is switched on.
  parent.SetActive(false);
  auto& manager =
      runner.GetScene().CreateObject("Holder", &parent).AddComponent<TestSceneManager>();
  // Not awake yet, so not registered: an inactive component is not found either.
  parent.SetActive(true);
  EXPECT_EQ(TestSceneManager::Instance(), &manager);
  // An empty log rules out a temporary instance, which would have brought a warning with it.
  EXPECT_TRUE(logs.Lines().empty());
}

TEST(MonoSingleton, LookupWithoutAnyCreatesANamedTemporaryInstance) {
  engine::LogCapture logs;
  engine::HeadlessRunner runner;
  TestSceneManager* created = TestSceneManager::Instance();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->Object().Name(), "Temp Instance of TestSceneManager");
  EXPECT_EQ(logs.Count(engine::LogLevel::Warning,
                       "No instance of TestSceneManager, a temporary one is created."),
            1);
  // The temporary instance counts as the registered one: the second lookup returns it, and the log
  // stays at one line.
  EXPECT_EQ(TestSceneManager::Instance(), created);
  EXPECT_EQ(logs.Lines().size(), 1u);
  EXPECT_EQ(runner.GetScene().FindObject("Temp Instance of TestSceneManager"), &created->Object());
}

TEST(MonoSingletonGlobal, LookupWithoutAnyAnswersNoneWithTheWarning) {
  engine::LogCapture logs;
  engine::HeadlessRunner runner;
  // With IsAutoCreate untouched the warning is logged but no object is made, as the FindObject
  // check confirms.
  EXPECT_EQ(TestAppManager::Instance(), nullptr);
  EXPECT_EQ(logs.Count(engine::LogLevel::Warning,
                       "No instance of TestAppManager, a temporary one is created."),
            1);
  EXPECT_EQ(runner.GetScene().FindObject("Temp Instance of TestAppManager"), nullptr);
}

TEST(MonoSingletonGlobal, IsAutoCreateCreatesOneThatSurvivesSceneChanges) {
  MonoSingletonGlobal<TestAutoManager>::IsAutoCreate = true;
  engine::HeadlessRunner runner;
  TestAutoManager* created = TestAutoManager::Instance();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->Object().Name(), "Temp Instance of TestAutoManager");
  EXPECT_TRUE(created->Object().KeepAcrossSceneChange());
  // Stands in for a scene change; the temporary object stays because it was marked when it was
  // created.
  runner.GetScene().UnloadNonPersistent();
  EXPECT_FALSE(created->IsDestroyed());
  EXPECT_EQ(TestAutoManager::Instance(), created);
}

TEST(MonoSingletonGlobal, RegisteredObjectSurvivesAndDuplicateIsNotMarked) {
  engine::LogCapture logs;
  engine::HeadlessRunner runner;
  auto& root = runner.GetScene().CreateObject("Root");
  auto& manager = runner.GetScene().CreateObject("Managers", &root).AddComponent<TestAppManager>();
  // The manager sits on a child, but the mark is expected on the root, since a kept child would be
  // lost along with an unkept parent.
  EXPECT_TRUE(root.KeepAcrossSceneChange());
  auto& other = runner.GetScene().CreateObject("Other");
  other.AddComponent<TestAppManager>();
  EXPECT_TRUE(other.IsDestroyed());
  // The duplicate check has to come before the marking, or a rejected object would carry the mark
  // as well.
  EXPECT_FALSE(other.KeepAcrossSceneChange());
  EXPECT_EQ(logs.Count(engine::LogLevel::Error,
                       "Another instance of TestAppManager is already exist! Destroying self..."),
            1);
  runner.GetScene().UnloadNonPersistent();
  EXPECT_EQ(TestAppManager::Instance(), &manager);
}

TEST(MonoSingleton, DestroyDeregistersSoTheNextLookupSearchesAgain) {
  engine::LogCapture logs;
  engine::HeadlessRunner runner;
  auto& first = runner.GetScene().CreateObject("First").AddComponent<TestSceneManager>();
  auto& second = runner.GetScene().CreateObject("Second");
  // Kept inactive so that the spare doesn't awake while the first is registered and get destroyed
  // as a duplicate.
  second.SetActive(false);
  auto& spare = second.AddComponent<TestSceneManager>();
  runner.GetScene().Destroy(&first.Object());
  runner.Frames(1);  // the destroyed object's memory goes
  second.SetActive(true);
  EXPECT_EQ(TestSceneManager::Instance(), &spare);
  // Neither the duplicate error nor the temporary warning appeared, so the spare took over by
  // itself.
  EXPECT_TRUE(logs.Lines().empty());
}

TEST(MonoSingleton, AfterQuitInstanceIsNoneWithoutSearching) {
  engine::LogCapture logs;
  TestAppManager* manager = nullptr;
  {
    engine::HeadlessRunner runner;
    auto& sceneManager = runner.GetScene().CreateObject("S").AddComponent<TestSceneManager>();
    manager = &runner.GetScene().CreateObject("A").AddComponent<TestAppManager>();
    runner.Quit();
    EXPECT_TRUE(manager->heardQuit);
    // During the notification both lookups still answer with the live components.
    EXPECT_EQ(manager->sceneManagerAtQuit, &sceneManager);
    EXPECT_EQ(manager->selfAtQuit, manager);
    // The components are still in the scene, but lookups neither find nor create.
    EXPECT_EQ(TestSceneManager::Instance(), nullptr);
    EXPECT_EQ(TestAppManager::Instance(), nullptr);
    EXPECT_EQ(runner.GetScene().FindObject("Temp Instance of TestSceneManager"), nullptr);
  }
  // A later engine in the same process sees no stale instance and carries no shutdown mark:
  // a lookup searches and creates again, as in a first engine...
  {
    engine::HeadlessRunner next;
    // Asked before Instance(), which would create a new object and so hide a stale pointer.
    EXPECT_EQ(TestSceneManager::RegisteredIfActive(), nullptr);
    TestSceneManager* created = TestSceneManager::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(logs.Contains("No instance of"));
  }
  // ...and a manager placed in the one after registers itself when it awakes.
  engine::HeadlessRunner last;
  // The temporary instance made in the previous engine must be gone by now, or this component
  // would be destroyed as a duplicate.
  auto& placed = last.GetScene().CreateObject("S").AddComponent<TestSceneManager>();
  EXPECT_EQ(TestSceneManager::Instance(), &placed);
}

TEST(MonoSingleton, ClearedSceneLeavesNoDanglingInstance) {
  engine::HeadlessRunner runner;
  runner.GetScene().CreateObject("S").AddComponent<TestSceneManager>();
  // Makes sure a pointer is registered before the scene is cleared; otherwise the test would prove
  // nothing.
  ASSERT_NE(TestSceneManager::Instance(), nullptr);
  runner.GetScene().Clear();  // destroys and frees every object, as engine shutdown does
  // A stale pointer would be answered here (and caught by the address sanitizer on use).
  TestSceneManager* fresh = TestSceneManager::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->IsDestroyed());
  // The name tells a new object from the freed "S"; comparing addresses would not, as memory can
  // be reused.
  EXPECT_EQ(fresh->Object().Name(), "Temp Instance of TestSceneManager");
}

TEST(MonoSingleton, NoEngineMeansNoLookup) {
  engine::LogCapture logs;
  // No runner exists here, so both lookups must give up quietly, without the usual warning.
  EXPECT_EQ(TestSceneManager::Instance(), nullptr);
  EXPECT_EQ(TestAppManager::Instance(), nullptr);
  EXPECT_TRUE(logs.Lines().empty());
}

}  // namespace

namespace {

TEST(MonoSingleton, ACopiedTemplateIsADuplicateAndDestroysItself) {
  engine::LogCapture logs;
  engine::HeadlessRunner runner;
  auto& prefab = runner.GetScene().CreateTemplate("Prefab");
  // Adding the component to a template must not register it, or the first copy would already be a
  // duplicate and two errors would be logged.
  prefab.AddComponent<TestSceneManager>();
  auto& first = runner.GetScene().Instantiate(prefab);
  auto& second = runner.GetScene().Instantiate(prefab);
  EXPECT_EQ(TestSceneManager::Instance(), first.GetComponent<TestSceneManager>());
  EXPECT_TRUE(second.IsDestroyed());
  EXPECT_EQ(logs.Count(engine::LogLevel::Error, kDuplicate), 1);
}

}  // namespace
