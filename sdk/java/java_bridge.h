// The Java bridge of the Android platform: construct a Java object by class name with typed
// arguments, call instance and static methods by name with typed results, implement a Java
// interface by a proxy whose calls reach C++, release handles; plus the application context,
// its package name and default shared preferences. Calls are made from the main thread (any
// thread works); a proxy's handler runs on whichever Java thread calls the interface, and its
// callers switch to the main thread themselves.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/java/java_value.h"

namespace sdk::java {

// Handler of a proxy: the Java method name and its arguments (primitives unboxed, Strings as
// text, other objects as handles the handler may keep); answers the method's result. Runs on
// the calling Java thread; must not throw.
using ProxyHandler = std::function<JavaValue(std::string_view method, std::vector<JavaValue> args)>;

class IJavaBridge {
 public:
  virtual ~IJavaBridge() = default;

  // "jni" or "inproc".
  [[nodiscard]] virtual std::string_view BackendName() const = 0;

  // The constructor is chosen by the argument types (see Descriptor); the result holds the
  // new object's handle.
  virtual JavaResult New(std::string_view className, std::span<const JavaValue> args) = 0;
  virtual JavaResult Call(const JavaObjectPtr& object, std::string_view method,
                          const JavaReturn& returns, std::span<const JavaValue> args) = 0;
  virtual JavaResult CallStatic(std::string_view className, std::string_view method,
                                const JavaReturn& returns, std::span<const JavaValue> args) = 0;
  // An object implementing `interfaceName` whose methods call `handler`.
  virtual JavaResult CreateProxy(std::string_view interfaceName, ProxyHandler handler) = 0;
  // Drops the Java reference now; a released proxy no longer reaches its handler, and calls
  // on a released handle fail. Releasing twice or releasing null is harmless.
  virtual void Release(const JavaObjectPtr& object) = 0;

  // The application context ("android.content.Context"), its package name and its default
  // shared preferences ("android.content.SharedPreferences"); null or empty on failure.
  virtual JavaObjectPtr ApplicationContext();
  virtual std::string PackageName();
  virtual JavaObjectPtr DefaultSharedPreferences();

  // Typed conveniences: the result type comes from R.
  template <typename R = void, typename... A>
  JavaResult CallMethod(const JavaObjectPtr& object, std::string_view method, A&&... args) {
    const std::array<JavaValue, sizeof...(A) + 1> values = {JavaValue(std::forward<A>(args))...,
                                                            JavaValue()};
    return Call(object, method, ReturnOf<R>::Get(), std::span(values.data(), sizeof...(A)));
  }
  template <typename R = void, typename... A>
  JavaResult CallStaticMethod(std::string_view className, std::string_view method, A&&... args) {
    const std::array<JavaValue, sizeof...(A) + 1> values = {JavaValue(std::forward<A>(args))...,
                                                            JavaValue()};
    return CallStatic(className, method, ReturnOf<R>::Get(),
                      std::span(values.data(), sizeof...(A)));
  }
};

// Startup figures of a back-end (the JVM's start for the JNI one).
struct JavaBridgeStartup {
  double milliseconds = 0;
  double residentMegabytes = 0;
};

// The process-wide bridge. The default back-end is the one the build chose (JNI where the JDK
// was found); it starts at the first Get(), or earlier on a helper thread with
// StartInBackground(), so that the start does not stall a frame. Thread-safe.
class JavaBridge {
 public:
  // The bridge of this process; starts it when needed (waits for a background start).
  static IJavaBridge& Get();
  // Begins the start on a helper thread; does nothing once started or starting.
  static void StartInBackground();
  [[nodiscard]] static bool IsStarted();
  // Chooses the bridge of this process (tests, builds that want the in-process one). Any
  // bridge already in use is replaced.
  static void Use(std::unique_ptr<IJavaBridge> bridge);
  [[nodiscard]] static JavaBridgeStartup Startup();

  // The back-ends this build holds, the default first, and a factory for each; a back-end
  // that cannot start answers null (with a warning).
  [[nodiscard]] static std::vector<std::string> Backends();
  [[nodiscard]] static std::unique_ptr<IJavaBridge> Make(std::string_view backend);
};

}  // namespace sdk::java
