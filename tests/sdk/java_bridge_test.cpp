/*
 * Exercises the Java bridge through the overlay plug-in: constructor arguments, typed results,
 * callbacks, released handles and the application's preferences. A test makes a callback proxy
 * that records into a Seen, constructs an overlay with it, calls methods by name and waits with
 * Deliver before it reads the record. These cases run once for each back-end from
 * BackendsUnderTest. The start-up test at the end stands apart, because it needs a process whose
 * bridge has not started.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/platform/log.h"
#include "tests/nativeads/bridge_fixture.h"

namespace loopstage_test {
namespace {

using sdk::java::JavaObjectPtr;
using sdk::java::JavaReturn;
using sdk::java::JavaType;
using sdk::java::JavaValue;

constexpr const char* kOverlay = "com.vandel.vnativeads.OrvoNativeOverlay";
constexpr const char* kCallback = "com.vandel.vnativeads.OrvoNativeOverlayCallback";

// What a callback proxy saw: method names and the threads they came on.
struct Seen {
  // Guards the three vectors, which the proxy fills on a Java thread while the test reads them on
  // its own. They run in parallel: one index describes one call.
  std::mutex mutex;
  std::vector<std::string> methods;
  std::vector<std::thread::id> threads;
  std::vector<std::vector<JavaValue>> args;
};

// The proxy keeps a reference to seen, so the Seen must outlive every callback still to be
// delivered.
JavaObjectPtr MakeProxy(Seen& seen) {
  auto proxy = BridgeTest::Bridge().CreateProxy(
      kCallback, [&seen](std::string_view method, std::vector<JavaValue> args) {
        std::lock_guard lock(seen.mutex);
        seen.methods.emplace_back(method);
        seen.threads.push_back(std::this_thread::get_id());
        seen.args.push_back(std::move(args));
        return JavaValue{};
      });
  // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a function
  // that returns one.
  EXPECT_TRUE(proxy.Ok()) << proxy.error;
  return proxy.Object();
}

// The C++ type of each entry matters as much as its value, since the constructor is matched by
// type: int64_t for a Java long, int32_t for an int, float for a float. Neighbouring values
// differ, as in the paddings 1.5 to 4.5, so that swapped arguments show up in the getters.
std::vector<JavaValue> SixteenArguments(const JavaObjectPtr& callback) {
  return {callback,
          std::string("ca-app-pub-1/2"),
          int64_t{45},
          10.5f,
          20.25f,
          300.0f,
          150.0f,
          std::string("banner"),
          std::string("native"),
          1.5f,
          2.5f,
          3.5f,
          4.5f,
          true,
          int32_t{7},
          false};
}

class JavaBridgeTest : public BridgeTest {};

TEST_P(JavaBridgeTest, ConstructsTheOverlayWithSixteenTypedArgumentsTheJavaSideReceives) {
  Seen seen;
  auto proxy = MakeProxy(seen);
  auto args = SixteenArguments(proxy);
  auto made = Bridge().New(kOverlay, args);
  ASSERT_TRUE(made.Ok()) << made.error;
  // The getters below read overlay 0, so the test stops here unless exactly one exists.
  ASSERT_EQ(OverlayCount(), 1);
  EXPECT_TRUE(Get<bool>(0, "hasCallbackProxy"));
  EXPECT_EQ(Get<std::string>(0, "getAdUnitId"), "ca-app-pub-1/2");
  EXPECT_EQ(Get<int64_t>(0, "getRefresh"), 45);
  EXPECT_FLOAT_EQ(Get<float>(0, "getX"), 10.5f);
  EXPECT_FLOAT_EQ(Get<float>(0, "getY"), 20.25f);
  EXPECT_FLOAT_EQ(Get<float>(0, "getWidth"), 300.0f);
  EXPECT_FLOAT_EQ(Get<float>(0, "getHeight"), 150.0f);
  EXPECT_EQ(Get<std::string>(0, "getTemplate"), "banner");
  EXPECT_EQ(Get<std::string>(0, "getQuitType"), "native");
  EXPECT_FLOAT_EQ(Get<float>(0, "getPaddingStart"), 1.5f);
  EXPECT_FLOAT_EQ(Get<float>(0, "getPaddingEnd"), 2.5f);
  EXPECT_FLOAT_EQ(Get<float>(0, "getPaddingTop"), 3.5f);
  EXPECT_FLOAT_EQ(Get<float>(0, "getPaddingBottom"), 4.5f);
  EXPECT_TRUE(Get<bool>(0, "getSupportMedia"));
  EXPECT_EQ(Get<int32_t>(0, "getTimeClose"), 7);
  EXPECT_FALSE(Get<bool>(0, "getReloadOnClick"));
}

TEST_P(JavaBridgeTest, ArgumentsOfOtherTypesFindNoConstructor) {
  Seen seen;
  auto args = SixteenArguments(MakeProxy(seen));
  // The value 45 is unchanged and only its type differs. The bridge does not widen an int to a
  // long, so the constructor is not found and no overlay comes into being.
  args[2] = int32_t{45};  // int where the plug-in takes a long
  EXPECT_FALSE(Bridge().New(kOverlay, args).Ok());
  EXPECT_EQ(OverlayCount(), 0);
}

TEST_P(JavaBridgeTest, ResultsAreTypedAndUnknownMethodsFail) {
  Seen seen;
  auto overlay = Bridge().New(kOverlay, SixteenArguments(MakeProxy(seen))).Object();
  ASSERT_TRUE(overlay);
  // getRefresh returns a long, and asking for it as an int fails instead of cutting the value
  // down.
  EXPECT_FALSE(Bridge().CallMethod<int32_t>(overlay, "getRefresh").Ok());
  EXPECT_FALSE(Bridge().CallMethod(overlay, "noSuchMethod").Ok());
  EXPECT_TRUE(Bridge().CallMethod(overlay, "setRefreshTime", int64_t{-1}).Ok());
  // Only the successful setter is on record; the two failed calls before it left no trace.
  EXPECT_EQ(Calls(0), "setRefreshTime(-1)");
}

TEST_P(JavaBridgeTest, CallbacksArriveOnTheJavaWorkerThreadWithTheirArguments) {
  Seen seen;
  auto overlay = Bridge().New(kOverlay, SixteenArguments(MakeProxy(seen))).Object();
  // Prepared before load and show, so that the callbacks they cause carry these values.
  SetPaid(true, 2500, "EUR", 2, R"({"ad_source_name":"X"})");
  // Without a fill the load ends in onLoadFailed, the first of the three callbacks expected below.
  SetFill(false);
  ASSERT_TRUE(Bridge().CallMethod(overlay, "load").Ok());
  ASSERT_TRUE(Bridge().CallMethod(overlay, "show").Ok());
  Deliver();
  // Taken only after Deliver: the proxy needs the same mutex, so holding it during the wait would
  // block the callbacks being waited for.
  std::lock_guard lock(seen.mutex);
  ASSERT_EQ(seen.methods,
            (std::vector<std::string>{"onLoadFailed", "onImpression", "onAdPaidWithInfo"}));
  for (auto id : seen.threads) EXPECT_NE(id, std::this_thread::get_id());
  // Index 2 is onAdPaidWithInfo, whose first argument is a Java object that has to be queried
  // through the bridge and whose second is the JSON text. Index 0 further down is the error from
  // onLoadFailed.
  auto value = std::get<JavaObjectPtr>(seen.args[2][0]);
  EXPECT_EQ(Bridge().CallMethod<int64_t>(value, "getValueMicros").As<int64_t>(), 2500);
  EXPECT_EQ(Bridge().CallMethod<std::string>(value, "getCurrencyCode").As<std::string>(), "EUR");
  EXPECT_EQ(Bridge().CallMethod<int32_t>(value, "getPrecisionType").As<int32_t>(), 2);
  EXPECT_EQ(std::get<std::string>(seen.args[2][1]), R"({"ad_source_name":"X"})");
  auto error = std::get<JavaObjectPtr>(seen.args[0][0]);
  EXPECT_EQ(Bridge().CallMethod<std::string>(error, "toString").As<std::string>(), "3: No fill.");
}

TEST_P(JavaBridgeTest, AReleasedHandleFailsAndAReleasedProxyNoLongerCallsBack) {
  Seen seen;
  auto proxy = MakeProxy(seen);
  auto overlay = Bridge().New(kOverlay, SixteenArguments(proxy)).Object();
  // The overlay was built with this proxy and still works: load succeeds, but its failure callback
  // no longer reaches the C++ side.
  Bridge().Release(proxy);
  ASSERT_TRUE(Bridge().CallMethod(overlay, "load").Ok());
  Deliver();
  {
    std::lock_guard lock(seen.mutex);
    EXPECT_TRUE(seen.methods.empty());
  }
  Bridge().Release(overlay);
  // The second release is deliberate: releasing a handle twice must do no harm, and the handle can
  // still be asked whether it was released.
  Bridge().Release(overlay);
  EXPECT_TRUE(overlay->Released());
  EXPECT_FALSE(Bridge().CallMethod(overlay, "load").Ok());
}

TEST_P(JavaBridgeTest, TheApplicationContextHasAPackageAndDefaultPreferences) {
  EXPECT_EQ(Bridge().PackageName(), "com.vandel.loopstage");
  auto prefs = Bridge().DefaultSharedPreferences();
  ASSERT_TRUE(prefs);
  const char* editor = "android.content.SharedPreferences$Editor";
  // The editor's methods return an object, so the call has to name the class it expects; the
  // dollar sign is Java's way of naming a nested class.
  auto edit = Bridge().Call(prefs, "edit", JavaReturn::Object(editor), {}).Object();
  ASSERT_TRUE(edit);
  const JavaValue putString[] = {std::string("IABTCF_TCString"), std::string("CP-test")};
  const JavaValue putInt[] = {std::string("IABTCF_gdprApplies"), int32_t{1}};
  ASSERT_TRUE(Bridge().Call(edit, "putString", JavaReturn::Object(editor), putString).Ok());
  ASSERT_TRUE(Bridge().Call(edit, "putInt", JavaReturn::Object(editor), putInt).Ok());
  // Edits gather in the editor and reach the preferences only with apply.
  ASSERT_TRUE(Bridge().CallMethod(edit, "apply").Ok());
  // Read through a fresh lookup: the values live in the context's default preferences.
  auto again = Bridge().DefaultSharedPreferences();
  EXPECT_EQ(Bridge()
                .CallMethod<std::string>(again, "getString", std::string("IABTCF_TCString"),
                                         std::string(""))
                .As<std::string>(),
            "CP-test");
  // The default 0 differs from the stored 1, so a lost value cannot pass as a stored one.
  EXPECT_EQ(Bridge()
                .CallMethod<int32_t>(again, "getInt", std::string("IABTCF_gdprApplies"), int32_t{0})
                .As<int32_t>(),
            1);
  // A key nobody writes (the consent tests sharing this process's bridge write the IABTCF
  // ones).
  EXPECT_EQ(Bridge()
                .CallMethod<bool>(again, "contains", std::string("loopstage.never-written"))
                .As<bool>(),
            false);
}

// The back-end name becomes the test's suffix, so a failure tells which bridge it came from.
INSTANTIATE_TEST_SUITE_P(Bridges, JavaBridgeTest, ::testing::ValuesIn(BackendsUnderTest()),
                         [](const auto& info) { return info.param; });

TEST(JavaBridgeStart, TheDefaultBridgeStartsOnFirstUseAndReportsItsCost) {
  // The default back-end's own suite checks its start (the JVM's in jni_tests).
  if (sdk::java::JavaBridge::Backends().front() != LOOPSTAGE_TEST_JAVA_BACKEND)
    GTEST_SKIP() << "the default back-end is " << sdk::java::JavaBridge::Backends().front();
  // Each ctest entry is a fresh process; a run of the whole executable has started it already.
  if (sdk::java::JavaBridge::IsStarted())
    GTEST_SKIP() << "the bridge of this process is already up";
  // Created before the start so that it catches the log line about the start-up time.
  engine::LogCapture log;
  EXPECT_FALSE(sdk::java::JavaBridge::IsStarted());
  sdk::java::JavaBridge::StartInBackground();
  // True as soon as the background start has been requested; Get below then supplies the bridge
  // itself.
  EXPECT_TRUE(sdk::java::JavaBridge::IsStarted());
  auto& bridge = sdk::java::JavaBridge::Get();
  EXPECT_EQ(bridge.BackendName(), sdk::java::JavaBridge::Backends().front());
  // Repeated calls return the same object, not a second bridge.
  EXPECT_EQ(&bridge, &sdk::java::JavaBridge::Get());
  EXPECT_TRUE(log.Contains("bridge started in"));
  EXPECT_GT(sdk::java::JavaBridge::Startup().milliseconds, 0.0);
}

}  // namespace
}  // namespace loopstage_test
