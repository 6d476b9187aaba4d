/*
 * Checks the static event lists of GameEvent together with the handler objects and
 * EventSubscriptions that feed them. A test registers handlers with += or through
 * EventSubscriptions::Add, raises the event through one of the Method functions, and compares what
 * the handlers recorded in a log or in fields. Most handlers point at locals of the test body
 * while the lists outlive it, so registrations have to be gone before the next test raises
 * anything. The fixtures see to that by clearing the bus in TearDown. Later tests cover a scene
 * component that subscribes while enabled, and handler equality.
 */
#include "base/event/game_event.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/event/event_subscriptions.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/core/scene_object.h"

namespace {

// The separator tells which method ran: ":" for OnTheme, "+" for OnThemeAgain, "c" for
// OnThemeConst. log must be set before any of those three is called; a test that only compares
// handlers can leave it null.
struct Listener {
  std::string label;
  std::vector<std::string>* log = nullptr;
  void OnTheme(const std::string& msg) { log->push_back(label + ":" + msg); }
  void OnThemeAgain(const std::string& msg) { log->push_back(label + "+" + msg); }
  void OnThemeConst(const std::string& msg) const { log->push_back(label + "c" + msg); }
  // Leaves the log alone, so after a raise the log shows just the handlers that ran around this
  // one.
  void Throwing(const std::string&) { throw std::runtime_error("handler failed"); }
};

// The bus is static: every test here leaves it empty for the next, in any order.
class ClearsTheBus : public ::testing::Test {
 protected:
  // Runs after the test body has ended, also when an ASSERT left it early, so the lists may still
  // hold handlers whose targets are gone. Clearing has to drop them without calling them.
  void TearDown() override { GameEvent::ClearAll(); }
};
using GameEventBus = ClearsTheBus;
using EventSubscriptionsOnTheBus = ClearsTheBus;
using DelegateOnTheBus = ClearsTheBus;

// A free function has no target object to carry a log pointer, so FreeTheme finds its log here.
// Point it at a live vector before raising an event that FreeTheme is subscribed to.
std::vector<std::string>* g_freeLog = nullptr;
void FreeTheme(const std::string& msg) {
  g_freeLog->push_back("free:" + msg);
}

TEST_F(GameEventBus, RaiseWithNoSubscribersDoesNothing) {
  EXPECT_EQ(GameEvent::OnUITheme.Count(), 0u);
  EXPECT_NO_THROW(GameEvent::OnUIThemeMethod("Normal"));
  EXPECT_NO_THROW(GameEvent::OnChangeLanguageMethod());
  EXPECT_NO_THROW(GameEvent::OnSendMessageMethod("m", {"a"}));
  // Raising must not register anything either.
  EXPECT_EQ(GameEvent::OnUITheme.Count(), 0u);
}

TEST_F(GameEventBus, HandlersRunInSubscriptionOrder) {
  std::vector<std::string> log;
  g_freeLog = &log;
  Listener a{"a", &log}, b{"b", &log};
  // b goes in before a, so the expected order cannot come from the order of declaration or of the
  // labels.
  GameEvent::OnUITheme += UITheme(&b, &Listener::OnTheme);
  GameEvent::OnUITheme += UITheme(&FreeTheme);
  GameEvent::OnUITheme += UITheme(&a, &Listener::OnTheme);
  GameEvent::OnUITheme += UITheme(&a, &Listener::OnThemeConst);
  GameEvent::OnUIThemeMethod("Battle");
  // The last entry is "a" + "c" + "Battle", from the const method. Member, const member and free
  // function handlers share one list and one order.
  EXPECT_EQ(log, (std::vector<std::string>{"b:Battle", "free:Battle", "a:Battle", "acBattle"}));
}

// The list keeps duplicates: two += of one handler make two entries, and a -= takes away one of
// them.
TEST_F(GameEventBus, DoubleSubscriptionRunsTwiceAndOneUnsubscribeRemovesOne) {
  std::vector<std::string> log;
  Listener a{"a", &log};
  const UIDrag handler(&a, &Listener::OnTheme);
  GameEvent::OnUIDrag += handler;
  GameEvent::OnUIDrag += handler;
  GameEvent::OnUIDragMethod("cat");
  EXPECT_EQ(log, (std::vector<std::string>{"a:cat", "a:cat"}));
  log.clear();
  GameEvent::OnUIDrag -= UIDrag(&a, &Listener::OnTheme);  // an equal handler, built anew
  GameEvent::OnUIDragMethod("dog");
  EXPECT_EQ(log, (std::vector<std::string>{"a:dog"}));
  GameEvent::OnUIDrag -= handler;
  GameEvent::OnUIDragMethod("eel");
  // The log was not cleared after "dog", so finding it unchanged means that "eel" reached nobody.
  EXPECT_EQ(log, (std::vector<std::string>{"a:dog"}));
  EXPECT_EQ(GameEvent::OnUIDrag.Count(), 0u);
}

TEST_F(GameEventBus, UnsubscribeRemovesTheLastEqualRegistration) {
  std::vector<std::string> log;
  Listener a{"a", &log}, b{"b", &log};
  GameEvent::OnUIDragDown += UIDragDown(&a, &Listener::OnTheme);
  GameEvent::OnUIDragDown += UIDragDown(&b, &Listener::OnTheme);
  GameEvent::OnUIDragDown += UIDragDown(&a, &Listener::OnTheme);
  // The list is a, b, a at this point. Dropping the last a leaves a, b; dropping the first would
  // leave b, a, and the indexed checks below tell the two apart.
  GameEvent::OnUIDragDown -= UIDragDown(&a, &Listener::OnTheme);
  const auto handlers = GameEvent::OnUIDragDown.Handlers();
  // An ASSERT, since the indexing below would run past the end of a shorter list.
  ASSERT_EQ(handlers.size(), 2u);
  EXPECT_EQ(handlers[0], UIDragDown(&a, &Listener::OnTheme));
  EXPECT_EQ(handlers[1], UIDragDown(&b, &Listener::OnTheme));
}

// The parameters are built before the test body has its listeners, so a case stores a function
// that makes the handler once they exist. It is a plain function pointer, so the lambdas given for
// it must not capture.
struct UnknownCase {
  const char* name;
  UIDragUp (*make)(Listener& subscribed, Listener& other);
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UnknownCase. Without it a case would be printed as raw bytes.
void PrintTo(const UnknownCase& c, std::ostream* os) {
  *os << c.name;
}

// TEST_P needs a fixture that carries a parameter, which ClearsTheBus does not, so the clearing is
// repeated here.
class GameEventUnknownHandler : public ::testing::TestWithParam<UnknownCase> {
 protected:
  void TearDown() override { GameEvent::ClearAll(); }
};

TEST_P(GameEventUnknownHandler, LeavesTheListUnchanged) {
  std::vector<std::string> log;
  Listener a{"a", &log}, other{"o", &log};
  GameEvent::OnUIDragUp += UIDragUp(&a, &Listener::OnTheme);
  const auto before = GameEvent::OnUIDragUp.Handlers();
  GameEvent::OnUIDragUp -= GetParam().make(a, other);
  // The raise that follows adds to this check: the entry must not only be listed but still run,
  // and once.
  EXPECT_EQ(GameEvent::OnUIDragUp.Handlers(), before);
  GameEvent::OnUIDragUpMethod("x");
  EXPECT_EQ(log, (std::vector<std::string>{"a:x"}));
}

// The cases miss the subscribed handler in different ways: another target, another method, a
// function without a target, and no function at all. The last lambda names the tests, so the names
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Handlers, GameEventUnknownHandler,
    ::testing::Values(
        UnknownCase{"SameMethodOtherTarget",
                    [](Listener&, Listener& o) { return UIDragUp(&o, &Listener::OnTheme); }},
        UnknownCase{"SameTargetOtherMethod",
                    [](Listener& s, Listener&) { return UIDragUp(&s, &Listener::OnThemeAgain); }},
        UnknownCase{"FreeFunction", [](Listener&, Listener&) { return UIDragUp(&FreeTheme); }},
        UnknownCase{"Empty", [](Listener&, Listener&) { return UIDragUp(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The exception passes out of the raise to its caller. Handlers after the throwing one miss that
// raise but stay registered.
TEST_F(GameEventBus, ThrowingHandlerStopsTheRestOfThatRaise) {
  std::vector<std::string> log;
  Listener a{"a", &log}, b{"b", &log};
  GameEvent::OnUITheme += UITheme(&a, &Listener::OnTheme);
  GameEvent::OnUITheme += UITheme(&a, &Listener::Throwing);
  GameEvent::OnUITheme += UITheme(&b, &Listener::OnTheme);
  EXPECT_THROW(GameEvent::OnUIThemeMethod("Normal"), std::runtime_error);
  EXPECT_EQ(log, (std::vector<std::string>{"a:Normal"}));
  // With the throwing entry gone the list is a, b. b was skipped by the first raise and is still
  // in its place, so "Horror" reaches a and then b.
  GameEvent::OnUITheme -= UITheme(&a, &Listener::Throwing);
  GameEvent::OnUIThemeMethod("Horror");
  EXPECT_EQ(log, (std::vector<std::string>{"a:Normal", "a:Horror", "b:Horror"}));
}

// A handler that changes the list mid-raise does not change that raise.
struct SelfRemover {
  int calls = 0;
  void OnLanguage() {
    ++calls;
    // Taking itself out and back in moves the entry to the end: first, second becomes second,
    // first. A raise stepping by index through the live list would then call first again at index
    // 1 and never reach second.
    GameEvent::OnChangeLanguage -= ChangeLanguage(this, &SelfRemover::OnLanguage);
    GameEvent::OnChangeLanguage += ChangeLanguage(this, &SelfRemover::OnLanguage);
  }
};

TEST_F(GameEventBus, RaiseKeepsTheListItRead) {
  SelfRemover first, second;
  GameEvent::OnChangeLanguage += ChangeLanguage(&first, &SelfRemover::OnLanguage);
  GameEvent::OnChangeLanguage += ChangeLanguage(&second, &SelfRemover::OnLanguage);
  GameEvent::OnChangeLanguageMethod();
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 1);
  // Each handler took out one entry and put one back, so the changes did reach the list, only not
  // the raise under way.
  EXPECT_EQ(GameEvent::OnChangeLanguage.Count(), 2u);
}

// Each event gets fields of its own, so a raise that went to the wrong event leaves the expected
// field at its default. The object pointers are borrowed from the scene, not owned.
struct Payloads {
  engine::RaycastHit hit;
  engine::Vec2 began, pBegan, drag, ended, pauseMove, pauseEnd;
  engine::SceneObject *setupTarget = nullptr, *pauseBegan = nullptr, *created = nullptr,
                      *removed = nullptr;
  std::string setupMsg, message;
  std::vector<std::string> args;
  void Hit(const engine::RaycastHit& h) { hit = h; }
  void Setup(const std::string& m, engine::SceneObject* t) {
    setupMsg = m;
    setupTarget = t;
  }
  void PBegan(engine::Vec2 p) { pBegan = p; }
  void Drag(engine::Vec2 p) { drag = p; }
  void Ended(engine::Vec2 p) { ended = p; }
  void PauseBegan(engine::SceneObject* o) { pauseBegan = o; }
  void PauseMove(engine::Vec2 p) { pauseMove = p; }
  void PauseEnd(engine::Vec2 p) { pauseEnd = p; }
  void Created(engine::SceneObject* o) { created = o; }
  void Removed(engine::SceneObject* o) { removed = o; }
  void Message(const std::string& m, const std::vector<std::string>& a) {
    message = m;
    args = a;
  }
};

TEST_F(GameEventBus, EveryRaiseReachesItsOwnEventWithItsPayload) {
  engine::HeadlessRunner runner;
  auto& a = runner.GetScene().CreateObject("A");
  auto& b = runner.GetScene().CreateObject("B");
  Payloads p;
  // Declared after p and so destroyed before it, which takes the handlers off the bus while their
  // target still exists.
  EventSubscriptions subs;
  subs.Add(GameEvent::OnTouchBegan, TouchBegan(&p, &Payloads::Hit));
  subs.Add(GameEvent::OnCharacterUISetup, CharacterUISetup(&p, &Payloads::Setup));
  subs.Add(GameEvent::OnTouchPBegan, TouchPBegan(&p, &Payloads::PBegan));
  subs.Add(GameEvent::OnTouchDrag, TouchDrag(&p, &Payloads::Drag));
  subs.Add(GameEvent::OnTouchEnded, TouchEnded(&p, &Payloads::Ended));
  subs.Add(GameEvent::OnTouchBeganPauseState, TouchBeganPauseState(&p, &Payloads::PauseBegan));
  subs.Add(GameEvent::OnTouchMovePauseState, TouchMovePauseState(&p, &Payloads::PauseMove));
  subs.Add(GameEvent::OnTouchEndPauseState, TouchEndPauseState(&p, &Payloads::PauseEnd));
  subs.Add(GameEvent::OnCreateObject, CreateObject(&p, &Payloads::Created));
  subs.Add(GameEvent::OnRemoveObject, RemoveObject(&p, &Payloads::Removed));
  subs.Add(GameEvent::OnReciveMessage, ReciveMessage(&p, &Payloads::Message));

  engine::RaycastHit hit;
  hit.transform = &a;
  hit.point = {1, 2, 3};
  hit.distance = 4.5f;
  GameEvent::OnTouchBeganMethod(hit);
  // The argument type picks the event: a RaycastHit goes to OnTouchBegan, a Vec2 to OnTouchPBegan.
  // The coordinates differ from call to call, {10, 20} up to {14, 24}, so swapped events would
  // show.
  GameEvent::OnTouchBeganMethod(engine::Vec2{10, 20});
  GameEvent::OnCharacterUISetupMethod("Mute", &b);
  GameEvent::OnTouchDragMethod({11, 21});
  GameEvent::OnTouchEndedMethod({12, 22});
  GameEvent::OnTouchBeganPauseStateMethod(&b);
  GameEvent::OnTouchMovePauseStateMethod({13, 23});
  GameEvent::OnTouchEndPauseStateMethod({14, 24});
  GameEvent::OnCreateObjectMethod(&a);
  // The name lacks the On of its neighbours, yet this raises OnRemoveObject.
  GameEvent::RemoveObjectMethod(&b);
  // Arrives at OnReciveMessage, the event that the Message handler was added to.
  GameEvent::OnSendMessageMethod("hello", {"x", "y"});

  EXPECT_EQ(p.hit.transform, &a);
  EXPECT_EQ(p.hit.point, (engine::Vec3{1, 2, 3}));
  EXPECT_FLOAT_EQ(p.hit.distance, 4.5f);
  EXPECT_EQ(p.pBegan, (engine::Vec2{10, 20}));
  EXPECT_EQ(p.setupMsg, "Mute");
  EXPECT_EQ(p.setupTarget, &b);
  EXPECT_EQ(p.drag, (engine::Vec2{11, 21}));
  EXPECT_EQ(p.ended, (engine::Vec2{12, 22}));
  EXPECT_EQ(p.pauseBegan, &b);
  EXPECT_EQ(p.pauseMove, (engine::Vec2{13, 23}));
  EXPECT_EQ(p.pauseEnd, (engine::Vec2{14, 24}));
  EXPECT_EQ(p.created, &a);
  EXPECT_EQ(p.removed, &b);
  EXPECT_EQ(p.message, "hello");
  EXPECT_EQ(p.args, (std::vector<std::string>{"x", "y"}));

  // One for each Add call above.
  EXPECT_EQ(subs.Count(), 11u);
  subs.Clear();
  EXPECT_EQ(GameEvent::OnTouchBegan.Count() + GameEvent::OnReciveMessage.Count(), 0u);
}

TEST_F(GameEventBus, ReciveMessageIsAPublicFieldCallersInvoke) {
  std::vector<std::string> got;
  // The unary plus turns the lambda into a plain function pointer, the same form as &FreeTheme.
  GameEvent::OnReciveMessage += ReciveMessage(
      +[](const std::string& m, const std::vector<std::string>& a) { (void)m, (void)a; });
  Payloads p;
  GameEvent::OnReciveMessage += ReciveMessage(&p, &Payloads::Message);
  // Calls the event object itself instead of going through OnSendMessageMethod.
  GameEvent::OnReciveMessage("direct", {"1"});
  EXPECT_EQ(p.message, "direct");
  EXPECT_EQ(GameEvent::OnReciveMessage.Count(), 2u);
  GameEvent::OnReciveMessage.Clear();
  EXPECT_EQ(GameEvent::OnReciveMessage.Count(), 0u);
}

// A listener component as the game writes one: subscribed exactly while enabled.
struct ThemeListener : engine::Cloneable<ThemeListener> {
  std::vector<std::string> heard;
  EventSubscriptions subscriptions;
  // The handler is bound to this, so a clone needs a registration of its own, made when its
  // OnEnable runs.
  void OnEnable() override {
    subscriptions.Add(GameEvent::OnUITheme, UITheme(this, &ThemeListener::OnTheme));
  }
  // Has to undo what OnEnable added, or enabling again would leave two entries and a destroyed
  // component would still be called.
  void OnDisable() override { subscriptions.Clear(); }
  void OnTheme(const std::string& msg) { heard.push_back(msg); }
};

TEST_F(EventSubscriptionsOnTheBus, ComponentHearsOnlyWhileActive) {
  engine::HeadlessRunner runner;
  auto& object = runner.GetScene().CreateObject("Listener");
  // No frame runs in this test, so adding, switching and destroying must take effect on the
  // subscriptions at once. "Horror" is raised while the object is inactive and is therefore
  // missing from heard.
  auto& listener = object.AddComponent<ThemeListener>();
  GameEvent::OnUIThemeMethod("Normal");
  object.SetActive(false);
  GameEvent::OnUIThemeMethod("Horror");
  object.SetActive(true);
  GameEvent::OnUIThemeMethod("Battle");
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"Normal", "Battle"}));

  // A clone subscribes on its own when it comes alive; destroying one leaves the other.
  auto& clone = runner.GetScene().Instantiate(object);
  EXPECT_EQ(GameEvent::OnUITheme.Count(), 2u);
  runner.GetScene().Destroy(&clone);
  EXPECT_EQ(GameEvent::OnUITheme.Count(), 1u);
  runner.GetScene().Destroy(&object);
  EXPECT_EQ(GameEvent::OnUITheme.Count(), 0u);
}

TEST_F(EventSubscriptionsOnTheBus, DestructionUnsubscribes) {
  std::vector<std::string> log;
  Listener a{"a", &log};
  {
    EventSubscriptions subs;
    subs.Add(GameEvent::OnUIDrag, UIDrag(&a, &Listener::OnTheme));
    // The same handler a second time: the destructor has to remove two equal entries, not just
    // one.
    subs.Add(GameEvent::OnUIDrag, UIDrag(&a, &Listener::OnTheme));
    EXPECT_EQ(GameEvent::OnUIDrag.Count(), 2u);
  }
  EXPECT_EQ(GameEvent::OnUIDrag.Count(), 0u);
}

TEST_F(DelegateOnTheBus, EqualityIsTargetAndMethod) {
  // The null logs do no harm here, because the handlers are compared and never called.
  Listener a, b;
  EXPECT_EQ(UITheme(&a, &Listener::OnTheme), UITheme(&a, &Listener::OnTheme));
  EXPECT_NE(UITheme(&a, &Listener::OnTheme), UITheme(&b, &Listener::OnTheme));
  EXPECT_NE(UITheme(&a, &Listener::OnTheme), UITheme(&a, &Listener::OnThemeAgain));
  EXPECT_NE(UITheme(&a, &Listener::OnTheme), UITheme(&a, &Listener::OnThemeConst));
  EXPECT_EQ(UITheme(&FreeTheme), UITheme(&FreeTheme));
  EXPECT_NE(UITheme(&FreeTheme), UITheme());
  EXPECT_EQ(UITheme(), UITheme());
  EXPECT_TRUE(UITheme().Empty());
  EXPECT_EQ(UITheme(&a, &Listener::OnTheme).Target(), &a);
}

}  // namespace

namespace {

struct BaseListener {
  virtual ~BaseListener() = default;
  std::vector<std::string> heard;
  virtual void OnTheme(const std::string& msg) { heard.push_back("base:" + msg); }
};
// Both versions write to the inherited heard, and the prefix tells which one ran.
struct DerivedListener : BaseListener {
  void OnTheme(const std::string& msg) override { heard.push_back("derived:" + msg); }
};

TEST_F(DelegateOnTheBus, BaseMethodOnADerivedTargetDispatchesVirtually) {
  DerivedListener d;
  // A pointer to a virtual member is resolved at the call by the real type of the object, so
  // naming BaseListener::OnTheme still runs the override.
  const UITheme handler(&d, &BaseListener::OnTheme);
  handler("Normal");
  EXPECT_EQ(d.heard, (std::vector<std::string>{"derived:Normal"}));
  // The target is the same object however it was named.
  EXPECT_EQ(handler, UITheme(static_cast<BaseListener*>(&d), &BaseListener::OnTheme));
  GameEvent::OnUITheme += handler;
  // The entry was made from a DerivedListener pointer and is removed through a BaseListener
  // pointer. If equality depended on the pointer's type, the entry would stay and the count would
  // be 1.
  GameEvent::OnUITheme -= UITheme(static_cast<BaseListener*>(&d), &BaseListener::OnTheme);
  EXPECT_EQ(GameEvent::OnUITheme.Count(), 0u);
}

}  // namespace
