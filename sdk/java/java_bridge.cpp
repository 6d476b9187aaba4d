/*
 * Builds the descriptors that select Java methods, looks up the application context and its
 * preferences, and holds the one bridge of the process. The lookups go through the virtual
 * CallStatic and Call, so they work with whichever back-end is in use. The holder's bridge comes
 * from a first Get(), from a background start that Get() collects, or from Use(). Its mutex guards
 * the hand-over between threads, and waits for a background start happen with it released.
 */
#include "sdk/java/java_bridge.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>

#include "engine/platform/log.h"

namespace sdk::java {

std::string InternalName(std::string_view className) {
  std::string out(className);
  std::replace(out.begin(), out.end(), '.', '/');
  return out;
}

namespace {
// "a.b.C" becomes "La/b/C;".
std::string ObjectDescriptor(std::string_view className) {
  return "L" + InternalName(className) + ";";
}
}  // namespace

std::string Descriptor(const JavaValue& value) {
  struct Visitor {
    // Null carries no type of its own, so it matches only a parameter declared as
    // java.lang.Object. A null handle is treated the same way below.
    std::string operator()(std::monostate /*unused*/) const {
      return ObjectDescriptor("java.lang.Object");
    }
    std::string operator()(bool /*unused*/) const { return "Z"; }
    std::string operator()(int32_t /*unused*/) const { return "I"; }
    std::string operator()(int64_t /*unused*/) const { return "J"; }
    std::string operator()(float /*unused*/) const { return "F"; }
    std::string operator()(double /*unused*/) const { return "D"; }
    std::string operator()(const std::string& /*unused*/) const {
      return ObjectDescriptor("java.lang.String");
    }
    // Uses the class name the handle carries, so a parameter declared as a supertype gives a
    // different descriptor and does not match.
    std::string operator()(const JavaObjectPtr& o) const {
      return ObjectDescriptor(o ? o->ClassName() : "java.lang.Object");
    }
  };
  return std::visit(Visitor{}, value);
}

std::string Descriptor(const JavaReturn& returns) {
  switch (returns.type) {
    case JavaType::Void:
      return "V";
    case JavaType::Boolean:
      return "Z";
    case JavaType::Int:
      return "I";
    case JavaType::Long:
      return "J";
    case JavaType::Float:
      return "F";
    case JavaType::Double:
      return "D";
    case JavaType::String:
      return ObjectDescriptor("java.lang.String");
    case JavaType::Object:
      return ObjectDescriptor(returns.className);
  }
  return "V";
}

// A string and an int32_t with a boolean result give "(Ljava/lang/String;I)Z".
std::string MethodSignature(std::span<const JavaValue> args, const JavaReturn& returns) {
  std::string out = "(";
  for (const auto& a : args) out += Descriptor(a);
  return out + ")" + Descriptor(returns);
}

// The desktop stand-in of the platform hands out the current application; on Android the
// same calls go to the real context classes.
JavaObjectPtr IJavaBridge::ApplicationContext() {
  auto r = CallStatic("com.vandel.platform.DesktopApplication", "currentApplication",
                      JavaReturn::Object("android.content.Context"), {});
  if (!r.Ok()) engine::Log::Warning("[JavaBridge] No application context: {}", r.error);
  // Object() is null for a failed call, so callers need only test the pointer.
  return r.Object();
}

std::string IJavaBridge::PackageName() {
  auto context = ApplicationContext();
  if (!context) return {};
  auto r = CallMethod<std::string>(context, "getPackageName");
  if (!r.Ok()) engine::Log::Warning("[JavaBridge] No package name: {}", r.error);
  return r.As<std::string>().value_or("");
}

JavaObjectPtr IJavaBridge::DefaultSharedPreferences() {
  auto context = ApplicationContext();
  if (!context) return nullptr;
  // The handle was obtained as android.content.Context, so the signature built from it has the
  // parameter type this method declares.
  const std::array<JavaValue, 1> args = {context};
  auto r = CallStatic("android.preference.PreferenceManager", "getDefaultSharedPreferences",
                      JavaReturn::Object("android.content.SharedPreferences"), args);
  if (!r.Ok()) engine::Log::Warning("[JavaBridge] No shared preferences: {}", r.error);
  return r.Object();
}

// Declared outside the unnamed namespace to keep external linkage; inside it, this would name a
// different function.
double ResidentMegabytesOfProcess();

namespace {

struct Holder {
  std::mutex mutex;
  std::unique_ptr<IJavaBridge> bridge;
  // Set from the launch of a background start until Get() or Use() takes the future out.
  std::optional<std::future<std::unique_ptr<IJavaBridge>>> pending;
  JavaBridgeStartup startup;
};

Holder& TheHolder() {
  static Holder holder;
  return holder;
}

// Takes the first back-end, in Backends() order, that starts, and answers null when none does. The
// measured time includes failed attempts.
std::unique_ptr<IJavaBridge> StartDefault(JavaBridgeStartup& startup) {
  const auto before = std::chrono::steady_clock::now();
  const double rssBefore = ResidentMegabytesOfProcess();
  std::unique_ptr<IJavaBridge> bridge;
  for (const auto& name : JavaBridge::Backends()) {
    bridge = JavaBridge::Make(name);
    if (bridge) break;
  }
  startup.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
  startup.residentMegabytes = ResidentMegabytesOfProcess() - rssBefore;
  engine::Log::Info("[JavaBridge] {} bridge started in {:.1f} ms, resident memory +{:.1f} MB",
                    bridge ? bridge->BackendName() : "no", startup.milliseconds,
                    startup.residentMegabytes);
  return bridge;
}

}  // namespace

IJavaBridge& JavaBridge::Get() {
  Holder& h = TheHolder();
  std::unique_lock lock(h.mutex);
  if (!h.bridge && h.pending) {
    auto pending = std::move(*h.pending);
    h.pending.reset();
    // The background thread locks this mutex to store its figures before its future is ready;
    // waiting with the lock held would deadlock.
    lock.unlock();
    auto bridge = pending.get();
    lock.lock();
    // Another thread may have installed a bridge while the lock was open; that one stays, since
    // references to it may already be in use.
    if (!h.bridge) h.bridge = std::move(bridge);
  }
  // Also reached when the background start gave null, which makes this a second attempt. The mutex
  // is held during the start, so back-ends must not call Get() from it.
  if (!h.bridge) h.bridge = StartDefault(h.startup);
  return *h.bridge;
}

void JavaBridge::StartInBackground() {
  Holder& h = TheHolder();
  std::lock_guard lock(h.mutex);
  if (h.bridge || h.pending) return;
  h.pending = std::async(std::launch::async, [&h] {
    // Figures are gathered in a local and copied under the lock, so Startup() never reads them
    // half written.
    JavaBridgeStartup startup;
    auto bridge = StartDefault(startup);
    std::lock_guard inner(h.mutex);
    h.startup = startup;
    return bridge;
  });
}

bool JavaBridge::IsStarted() {
  Holder& h = TheHolder();
  std::lock_guard lock(h.mutex);
  // True as soon as a background start is pending, so Get() may still have to wait.
  return h.bridge != nullptr || h.pending.has_value();
}

void JavaBridge::Use(std::unique_ptr<IJavaBridge> bridge) {
  Holder& h = TheHolder();
  std::unique_lock lock(h.mutex);
  if (h.pending) {
    auto pending = std::move(*h.pending);
    h.pending.reset();
    lock.unlock();
    // Lets the background start finish; its bridge is then discarded in favour of the given one.
    pending.wait();
    lock.lock();
  }
  // Destroys the previous bridge, so references obtained earlier from Get() must no longer be
  // used.
  h.bridge = std::move(bridge);
}

JavaBridgeStartup JavaBridge::Startup() {
  Holder& h = TheHolder();
  std::lock_guard lock(h.mutex);
  // Zeros until a default start has finished; Use() leaves the figures as they are.
  return h.startup;
}

}  // namespace sdk::java
