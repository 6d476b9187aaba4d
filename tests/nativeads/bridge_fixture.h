// Test fixture over one back-end of the Java bridge: installs it as the process bridge, resets
// the plug-in stand-in, runs the engine headless, and reaches the stand-in's overlays to check
// what they received. The same suites run over the in-process back-end (nativeads_tests) and
// over the embedded JVM (jni_tests), which names its back-end at compile time.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/headless_runner.h"
#include "sdk/java/java_bridge.h"

#ifndef LOOPSTAGE_TEST_JAVA_BACKEND
#define LOOPSTAGE_TEST_JAVA_BACKEND "inproc"
#endif

namespace loopstage_test {

inline std::vector<std::string> BackendsUnderTest() {
  return {LOOPSTAGE_TEST_JAVA_BACKEND};
}

class BridgeTest : public ::testing::TestWithParam<std::string> {
 public:
  static constexpr const char* kControl = "com.vandel.vnativeads.OrvoStandIn";

  void SetUp() override {
    // One bridge per process, as there is one JVM: reused when several tests share a process.
    if (!sdk::java::JavaBridge::IsStarted() || Bridge().BackendName() != GetParam()) {
      auto bridge = sdk::java::JavaBridge::Make(GetParam());
      ASSERT_TRUE(bridge) << "back-end " << GetParam() << " did not start";
      sdk::java::JavaBridge::Use(std::move(bridge));
    }
    ASSERT_TRUE(Bridge().CallStaticMethod(kControl, "reset").Ok());
  }
  // Nothing the plug-in still reports may outlive this test's engine.
  void TearDown() override {
    Bridge().CallStaticMethod<bool>(kControl, "awaitIdle");
    Bridge().CallStaticMethod(kControl, "reset");
  }

  static sdk::java::IJavaBridge& Bridge() { return sdk::java::JavaBridge::Get(); }

  // Waits until the plug-in's worker has reported everything, then runs one frame, in which
  // the reports posted to the main thread are delivered.
  void Deliver(int frames = 1) {
    ASSERT_EQ(Bridge().CallStaticMethod<bool>(kControl, "awaitIdle").As<bool>(), true);
    runner.Frames(frames);
  }

  static int OverlayCount() {
    return Bridge().CallStaticMethod<int32_t>(kControl, "overlayCount").As<int32_t>().value_or(-1);
  }
  static sdk::java::JavaObjectPtr JavaOverlay(int index) {
    const sdk::java::JavaValue args[] = {int32_t{index}};
    return Bridge()
        .CallStatic(kControl, "overlay", sdk::java::JavaReturn::Object("java.lang.Object"), args)
        .Object();
  }
  static std::string Calls(int index) {
    return Bridge()
        .CallMethod<std::string>(JavaOverlay(index), "getCalls")
        .As<std::string>()
        .value_or("<none>");
  }
  template <typename T>
  static T Get(int index, const char* getter) {
    auto v = Bridge().CallMethod<T>(JavaOverlay(index), getter).template As<T>();
    EXPECT_TRUE(v.has_value()) << getter << ": "
                               << Bridge().CallMethod<T>(JavaOverlay(index), getter).error;
    return v.value_or(T{});
  }
  // The user's actions on overlay `index` ("click", "close", "refresh").
  static void User(const char* action, int index) {
    ASSERT_TRUE(Bridge().CallStaticMethod(kControl, action, int32_t{index}).Ok());
  }
  static void SetFill(bool fill) {
    ASSERT_TRUE(Bridge().CallStaticMethod(kControl, "setFill", fill).Ok());
  }
  static void SetError(int32_t code, const std::string& message, bool unreadable) {
    ASSERT_TRUE(Bridge().CallStaticMethod(kControl, "setError", code, message, unreadable).Ok());
  }
  static void SetPaid(bool onImpression, int64_t micros, const std::string& currency,
                      int32_t precision, const std::string& json) {
    ASSERT_TRUE(
        Bridge()
            .CallStaticMethod(kControl, "setPaid", onImpression, micros, currency, precision, json)
            .Ok());
  }

  engine::HeadlessRunner runner;
};

}  // namespace loopstage_test
