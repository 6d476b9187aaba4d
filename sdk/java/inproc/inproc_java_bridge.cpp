// In-process back-end: calls dispatch on the stand-ins' tables by the same JNI signatures the
// JVM would resolve, so both back-ends accept and refuse the same calls.
#include "sdk/java/inproc/inproc_java_bridge.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/platform/utf.h"
#include "sdk/java/inproc/standin_world.h"

namespace sdk::java {
namespace inproc {
namespace {

// A proxy: calls go to the handler on the calling thread until disconnected.
class ProxyObject final : public InProcessObject {
 public:
  ProxyObject(std::string interfaceName, ProxyHandler handler)
      : InProcessObject(std::move(interfaceName)),
        handler_(std::make_shared<ProxyHandler>(std::move(handler))) {}

  // Copies the handler pointer under the lock and calls it after unlocking, so a handler may
  // disconnect its own proxy without deadlock, and a call already running keeps its handler alive.
  // After Disconnect a call gives an empty result with no error.
  JavaResult Invoke(std::string_view method, std::string_view /*signature*/, Args args) override {
    std::shared_ptr<ProxyHandler> handler;
    {
      std::lock_guard lock(mutex_);
      handler = handler_;
    }
    if (!handler) return {};
    try {
      return {(*handler)(method, std::vector<JavaValue>(args.begin(), args.end())), {}};
    } catch (...) {
      return {};
    }
  }
  void Disconnect() {
    // Declared before the lock and so destroyed after it: the handler's destructor, which also
    // destroys what it captured, does not run under mutex_.
    std::shared_ptr<ProxyHandler> dropped;
    std::lock_guard lock(mutex_);
    dropped.swap(handler_);
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<ProxyHandler> handler_;
};

bool CheckArgs(Args args, std::string& error) {
  for (const auto& a : args) {
    if (const auto* o = std::get_if<JavaObjectPtr>(&a); o && *o && !TargetOf(a)) {
      error = "argument " + (*o)->ClassName() + " is released or not an in-process handle";
      return false;
    }
  }
  return true;
}

class InProcessJavaBridge final : public IJavaBridge {
 public:
  InProcessJavaBridge() : world_(std::make_shared<World>()) {
    RegisterOrvoStandIns(world_);
    RegisterPlatformStandIns(world_);
  }
  ~InProcessJavaBridge() override {
    // Proxies still referenced go with the bridge, as a JVM's objects go with the process:
    // their handlers may hold what holds the proxy.
    for (auto& weak : proxies_)
      if (auto p = weak.lock()) p->Disconnect();
    std::lock_guard lock(world_->mutex);
    world_->overlays.clear();
    world_->context.reset();
  }
  InProcessJavaBridge(const InProcessJavaBridge&) = delete;
  InProcessJavaBridge& operator=(const InProcessJavaBridge&) = delete;

  [[nodiscard]] std::string_view BackendName() const override { return "inproc"; }

  JavaResult New(std::string_view className, std::span<const JavaValue> args) override {
    // Constructors share the static path: the special name and a void return match the key form
    // AddConstructor uses.
    return Static(className, "<init>", MethodSignature(args, {JavaType::Void}), args);
  }

  JavaResult Call(const JavaObjectPtr& object, std::string_view method, const JavaReturn& returns,
                  std::span<const JavaValue> args) override {
    auto o = TargetOf(object);
    if (!o) return JavaResult::Fail("call on a released or foreign handle");
    std::string error;
    if (!CheckArgs(args, error)) return JavaResult::Fail(error);
    // Invoke receives a span, so this copy has to outlive the call; the caller's own arguments are
    // left unchanged.
    const std::vector<JavaValue> held = AsJavaHoldsThem(args);
    return o->Invoke(method, MethodSignature(args, returns), held);
  }

  JavaResult CallStatic(std::string_view className, std::string_view method,
                        const JavaReturn& returns, std::span<const JavaValue> args) override {
    return Static(className, method, MethodSignature(args, returns), args);
  }

  JavaResult CreateProxy(std::string_view interfaceName, ProxyHandler handler) override {
    auto proxy = std::make_shared<ProxyObject>(std::string(interfaceName), std::move(handler));
    std::erase_if(proxies_, [](const auto& w) { return w.expired(); });
    proxies_.push_back(proxy);
    return {JavaObjectPtr(std::make_shared<Handle>(proxy, std::string(interfaceName), true)), {}};
  }

  void Release(const JavaObjectPtr& object) override {
    if (auto* h = dynamic_cast<Handle*>(object.get())) h->Release();
  }

 private:
  // A Java string holds UTF-16: bytes that are no UTF-8 arrive replaced, as through JNI.
  static std::vector<JavaValue> AsJavaHoldsThem(std::span<const JavaValue> args) {
    std::vector<JavaValue> held(args.begin(), args.end());
    for (JavaValue& v : held) {
      if (auto* s = std::get_if<std::string>(&v)) *s = engine::ValidUtf8(*s);
    }
    return held;
  }

  JavaResult Static(std::string_view className, std::string_view method,
                    const std::string& signature, std::span<const JavaValue> args) {
    std::string error;
    if (!CheckArgs(args, error)) return JavaResult::Fail(error);
    const ClassTable::Fn* fn = world_->classes.Find(className, method, signature);
    if (!fn) return NoSuchMethod(std::string(className) + "." + std::string(method), signature);
    return (*fn)(AsJavaHoldsThem(args));
  }

  std::shared_ptr<World> world_;
  std::vector<std::weak_ptr<ProxyObject>> proxies_;  // main thread
};

}  // namespace

// Leaves target_ in place, because Target() already answers null once the handle is released. A
// proxy's handle also cuts the handler link, which affects other handles to that proxy.
void Handle::Release() {
  if (!MarkReleased()) return;
  if (ownsProxy_)
    if (auto* proxy = dynamic_cast<ProxyObject*>(target_.get())) proxy->Disconnect();
}

// Reads words of the form -Dkey=value from the environment variable, split at white space, so a
// value cannot contain a space. Other words and unknown keys are skipped, and unset keys keep
// their defaults. A switch is on for exactly "true"; a latency that is no number becomes 0.
OrvoSettings OrvoSettings::FromOptions() {
  OrvoSettings s;
  const char* text = std::getenv("LOOPSTAGE_JAVA_OPTIONS");
  if (!text) return s;
  std::istringstream in(text);
  for (std::string word; in >> word;) {
    auto eq = word.find('=');
    if (word.rfind("-D", 0) != 0 || eq == std::string::npos) continue;
    // For -Dloopstage.orvo.fill=true the equals sign is at 21, so the key is the 19 characters
    // from 2.
    const std::string key = word.substr(2, eq - 2);
    const std::string value = word.substr(eq + 1);
    if (key == "loopstage.orvo.fill") s.fill = value == "true";
    if (key == "loopstage.orvo.latencyMillis") s.latencyMillis = std::atoll(value.c_str());
    if (key == "loopstage.orvo.errorMessage") s.errorMessage = value;
    if (key == "loopstage.orvo.paid") s.paidOnImpression = value == "true";
  }
  return s;
}

}  // namespace inproc

std::unique_ptr<IJavaBridge> MakeInProcessJavaBridge() {
  return std::make_unique<inproc::InProcessJavaBridge>();
}

}  // namespace sdk::java
