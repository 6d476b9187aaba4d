/*
 * Runs a headless engine frame by frame and checks callback order, template copying, transform
 * composition, posted actions and teardown hooks. Recorder turns the callbacks it overrides into
 * strings in a vector owned by the test. The lifecycle tests compare the whole vector, so a
 * missing, extra or misplaced call fails them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/headless_runner.h"

namespace engine {
namespace {

struct Recorder : Cloneable<Recorder> {
  std::vector<std::string>* events = nullptr;
  std::string label;
  // While events is null the call is dropped, so a recorder stays silent until a test hands it a
  // vector.
  void Push(const std::string& what) {
    if (events) events->push_back(label + ":" + what);
  }
  void Awake() override { Push("awake"); }
  void OnEnable() override { Push("enable"); }
  void Start() override { Push("start"); }
  void Update() override { Push("update"); }
  void OnDisable() override { Push("disable"); }
  void OnDestroy() override { Push("destroy"); }
  void OnApplicationPause(bool p) override { Push(p ? "pause" : "resume"); }
  void OnApplicationQuit() override { Push("quit"); }
};

TEST(SceneObject, LifecycleRunsInEngineOrder) {
  std::vector<std::string> events;  // outlives the runner, which destroys the scene
  HeadlessRunner runner;
  auto& obj = runner.GetScene().CreateObject("A");
  auto& r = obj.AddComponent<Recorder>();
  r.events = &events;
  r.label = "a";
  // Awake and OnEnable ran inside AddComponent, before the fields were set.
  events.clear();
  // Start comes once, ahead of the first update; switching the object off and on later brings only
  // disable and enable.
  runner.Frames(2);
  obj.SetActive(false);
  obj.SetActive(true);
  runner.Pause(true);
  runner.GetScene().Destroy(&obj);
  // The expected list ends at destroy with no a:quit, so the destroyed object must be gone before
  // components hear of the quit.
  runner.Quit();
  EXPECT_EQ(events,
            (std::vector<std::string>{"a:start", "a:update", "a:update", "a:disable", "a:enable",
                                      "a:pause", "a:update", "a:disable", "a:destroy"}));
}

TEST(SceneObject, InactiveParentKeepsChildAsleepUntilActivated) {
  std::vector<std::string> events;  // outlives the runner, which destroys the scene
  HeadlessRunner runner;
  auto& parent = runner.GetScene().CreateObject("P");
  parent.SetActive(false);
  auto& child = runner.GetScene().CreateObject("C", &parent);
  auto& r = child.AddComponent<Recorder>();
  // The parent is inactive, so Awake has not run yet and will be recorded once these fields are
  // set.
  r.events = &events;
  r.label = "c";
  child.SetActive(false);
  child.SetActive(true);  // own flag on, still inactive in the hierarchy
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(events.empty());
  // No frame runs in this test, so awake and enable come from SetActive itself and start is
  // absent.
  parent.SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"c:awake", "c:enable"}));
}

TEST(SceneObject, InstantiateCopiesTreeAndAppendsClone) {
  HeadlessRunner runner;
  auto& tmpl = runner.GetScene().CreateTemplate("Bass");
  tmpl.AddComponent<Recorder>().label = "t";
  auto& part = runner.GetScene().CreateObject("Head", &tmpl);
  part.localPosition = {1, 2, 0};
  auto& holder = runner.GetScene().CreateObject("Stage");
  holder.localPosition = {10, 0, 0};

  // The clone wakes while its template stays asleep, and the type search below must skip the
  // template. Head lands at {10 + 1, 0 + 2, 0} under the holder.
  SceneObject& copy = runner.GetScene().Instantiate(tmpl, &holder);
  EXPECT_EQ(copy.Name(), "Bass(Clone)");
  ASSERT_NE(copy.Find("Head"), nullptr);
  EXPECT_EQ(copy.Find("Head")->WorldPosition(), (Vec3{11, 2, 0}));
  EXPECT_TRUE(copy.GetComponent<Recorder>()->HasAwoken());
  EXPECT_FALSE(tmpl.GetComponent<Recorder>()->HasAwoken());
  EXPECT_EQ(runner.GetScene().FindObjectOfType<Recorder>(), copy.GetComponent<Recorder>());
}

TEST(SceneObject, WorldTransformComposesRotationAndScale) {
  HeadlessRunner runner;
  auto& parent = runner.GetScene().CreateObject("P");
  parent.localPosition = {1, 0, 0};
  parent.localEulerAngles = {0, 0, 90};
  parent.localScale = {2, 2, 1};
  auto& child = runner.GetScene().CreateObject("C", &parent);
  child.localPosition = {1, 0, 0};
  // Scale, then rotation, then translation: {1, 0} doubles to {2, 0}, turns 90 degrees to {0, 2}
  // and moves to {1, 2}.
  const Vec3 w = child.WorldPosition();
  EXPECT_NEAR(w.x, 1, 1e-5);
  EXPECT_NEAR(w.y, 2, 1e-5);
  // Passing true keeps the world position, so without a parent the local y becomes the world y of
  // 2.
  child.SetParent(nullptr, true);
  EXPECT_NEAR(child.localPosition.y, 2, 1e-5);
}

TEST(Dispatcher, PostedActionRunsInALaterFrame) {
  HeadlessRunner runner;
  auto& engine = runner.GetEngine();
  std::vector<int64_t> ranAt;
  engine.Dispatcher().Post([&] {
    ranAt.push_back(engine.GetClock().FrameCount());
    // Posted while the queue is being run in frame 1, so it must wait for frame 2.
    engine.Dispatcher().Post([&] { ranAt.push_back(engine.GetClock().FrameCount()); });
  });
  engine.Dispatcher().PostAtFrame(5, [&] { ranAt.push_back(engine.GetClock().FrameCount()); });
  runner.Frames(6);
  EXPECT_EQ(ranAt, (std::vector<int64_t>{1, 2, 5}));
}

TEST(Engine, TeardownHooksRunOnceEachNewestFirstAfterTheSceneIsGone) {
  std::vector<std::string> events;
  // Only the addresses matter, as keys that tell the two listeners apart.
  const int storeA = 0;
  const int storeB = 0;
  {
    HeadlessRunner runner;
    auto& obj = runner.GetScene().CreateObject("A");
    auto& recorder = obj.AddComponent<Recorder>();
    recorder.events = &events;
    recorder.label = "a";
    Engine& engine = runner.GetEngine();
    engine.AddTeardownListener(&storeA, [&] { events.push_back("reset A"); });
    engine.AddTeardownListener(&storeB, [&] { events.push_back("reset B"); });
    // A second listener under a key already in use is ignored: the first one for storeA runs, and
    // this text never appears.
    engine.AddTeardownListener(&storeA, [&] { events.push_back("reset A again"); });
    events.clear();
  }
  EXPECT_EQ(events,
            (std::vector<std::string>{"a:quit", "a:disable", "a:destroy", "reset B", "reset A"}));
}

}  // namespace
}  // namespace engine
