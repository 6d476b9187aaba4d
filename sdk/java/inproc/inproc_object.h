// Building blocks of the in-process back-end: objects that answer calls by name and JNI
// signature, and the table of classes (constructors and static methods). Internal to the
// back-end. Objects may be called from any thread; each guards its own state.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "sdk/java/java_value.h"

namespace sdk::java::inproc {

using Args = std::span<const JavaValue>;

// A stand-in Java object. C++ holds it through handles (below), as JNI holds a Java object
// through references: releasing one handle leaves the object and other handles alone.
class InProcessObject : public std::enable_shared_from_this<InProcessObject> {
 public:
  explicit InProcessObject(std::string className) : className_(std::move(className)) {}
  virtual ~InProcessObject() = default;
  InProcessObject(const InProcessObject&) = delete;
  InProcessObject& operator=(const InProcessObject&) = delete;

  [[nodiscard]] const std::string& ClassName() const { return className_; }
  // Arguments and results carry objects as handles. A method the object does not have answers
  // a NoSuchMethodError, as the JVM does.
  virtual JavaResult Invoke(std::string_view method, std::string_view signature, Args args) = 0;

 private:
  std::string className_;
};

// One reference to a stand-in object. The handle made for a proxy owns the proxy's link to
// its handler: releasing it cuts the link.
class Handle final : public JavaObject {
 public:
  Handle(std::shared_ptr<InProcessObject> target, std::string className, bool ownsProxy)
      : JavaObject(std::move(className)), target_(std::move(target)), ownsProxy_(ownsProxy) {}
  [[nodiscard]] std::shared_ptr<InProcessObject> Target() const {
    return Released() ? nullptr : target_;
  }
  void Release();

 private:
  std::shared_ptr<InProcessObject> target_;
  bool ownsProxy_;
};

// A new handle to `object` (null for null), named by its class unless told otherwise.
[[nodiscard]] inline JavaObjectPtr MakeHandle(std::shared_ptr<InProcessObject> object,
                                              std::string className = {}) {
  if (!object) return nullptr;
  if (className.empty()) className = object->ClassName();
  return std::make_shared<Handle>(std::move(object), std::move(className), false);
}

// The object behind an object argument; null for null, released or foreign handles.
[[nodiscard]] inline std::shared_ptr<InProcessObject> TargetOf(const JavaValue& value) {
  const auto* o = std::get_if<JavaObjectPtr>(&value);
  if (!o || !*o) return nullptr;
  auto* h = dynamic_cast<Handle*>(o->get());
  return h ? h->Target() : nullptr;
}

[[nodiscard]] inline JavaResult NoSuchMethod(std::string_view method, std::string_view signature) {
  return JavaResult::Fail("java.lang.NoSuchMethodError: " + std::string(method) +
                          std::string(signature));
}

// Methods of one stand-in type, keyed by name and signature.
template <typename Self>
class MethodTable {
 public:
  using Fn = std::function<JavaResult(Self&, Args)>;
  MethodTable& Add(std::string name, std::string signature, Fn fn) {
    methods_[name + signature] = std::move(fn);
    return *this;
  }
  JavaResult Dispatch(Self& self, std::string_view name, std::string_view signature,
                      Args args) const {
    auto it = methods_.find(std::string(name) + std::string(signature));
    if (it == methods_.end()) return NoSuchMethod(name, signature);
    return it->second(self, args);
  }

 private:
  std::map<std::string, Fn, std::less<>> methods_;
};

// Classes by dotted name: constructors by signature, static methods by name and signature.
class ClassTable {
 public:
  using Fn = std::function<JavaResult(Args)>;
  void AddConstructor(const std::string& className, const std::string& signature, Fn fn) {
    entries_[className + "#<init>" + signature] = std::move(fn);
  }
  void AddStatic(const std::string& className, const std::string& method,
                 const std::string& signature, Fn fn) {
    entries_[className + "#" + method + signature] = std::move(fn);
  }
  [[nodiscard]] const Fn* Find(std::string_view className, std::string_view method,
                               std::string_view signature) const {
    auto it =
        entries_.find(std::string(className) + "#" + std::string(method) + std::string(signature));
    return it == entries_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Fn, std::less<>> entries_;
};

// Java's text form of a float ("0.1", "1.0"), as string concatenation writes it.
[[nodiscard]] std::string JavaFloatText(float value);

}  // namespace sdk::java::inproc
