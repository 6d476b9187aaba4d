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

class InProcessObject : public JavaObject {
 public:
  using JavaObject::JavaObject;
  // A method the object does not have answers a NoSuchMethodError, as the JVM does.
  virtual JavaResult Invoke(std::string_view method, std::string_view signature, Args args) = 0;
  // Release through the bridge; false when already released.
  bool Release() {
    if (!MarkReleased()) return false;
    OnReleased();
    return true;
  }

 protected:
  virtual void OnReleased() {}
};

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
