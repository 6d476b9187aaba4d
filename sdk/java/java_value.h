// Values that cross the Java bridge: object handles, typed arguments and results, and the
// JNI method descriptors both back-ends key their method lookup on. Plain data; a handle may
// be used and released from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace sdk::java {

// One Java object reference held by C++. The back-end owns what it points to; Release()
// through the bridge drops the reference early, otherwise the last owner drops it.
class JavaObject {
 public:
  virtual ~JavaObject() = default;
  JavaObject(const JavaObject&) = delete;
  JavaObject& operator=(const JavaObject&) = delete;

  // The Java class (dotted name) this handle stands for in signatures: the constructed class,
  // the declared result type, the interface of a proxy, or the runtime class of a callback
  // argument.
  [[nodiscard]] const std::string& ClassName() const { return className_; }
  [[nodiscard]] bool Released() const { return released_.load(); }

 protected:
  explicit JavaObject(std::string className) : className_(std::move(className)) {}
  // Marks the handle released; answers false when it already was.
  bool MarkReleased() { return !released_.exchange(true); }

 private:
  std::string className_;
  std::atomic<bool> released_{false};
};

using JavaObjectPtr = std::shared_ptr<JavaObject>;

// A Java argument or result: null, boolean, int, long, float, double, String or an object.
using JavaValue =
    std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, JavaObjectPtr>;

enum class JavaType { Void, Boolean, Int, Long, Float, Double, String, Object };

// The declared result type of a call; `className` matters for objects only.
struct JavaReturn {
  JavaType type = JavaType::Void;
  std::string className = "java.lang.Object";

  static JavaReturn Object(std::string className) {
    return {JavaType::Object, std::move(className)};
  }
};

// The outcome of one bridge call: a value, or the text of the Java exception or lookup failure.
struct JavaResult {
  JavaValue value;
  std::string error;

  [[nodiscard]] bool Ok() const { return error.empty(); }
  static JavaResult Fail(std::string text) { return {std::monostate{}, std::move(text)}; }

  // The value as T when the call succeeded and the value has that type.
  template <typename T>
  [[nodiscard]] std::optional<T> As() const {
    if (!Ok()) return std::nullopt;
    if (const T* v = std::get_if<T>(&value)) return *v;
    return std::nullopt;
  }
  [[nodiscard]] JavaObjectPtr Object() const {
    auto o = As<JavaObjectPtr>();
    return o ? *o : nullptr;
  }
};

// JNI descriptors: "Z", "J", "Ljava/lang/String;", "(JF)V" ...
[[nodiscard]] std::string Descriptor(const JavaValue& value);
[[nodiscard]] std::string Descriptor(const JavaReturn& returns);
[[nodiscard]] std::string MethodSignature(std::span<const JavaValue> args,
                                          const JavaReturn& returns);
// "a.b.C" -> "a/b/C".
[[nodiscard]] std::string InternalName(std::string_view className);

// C++ type -> declared Java result type.
template <typename T>
struct ReturnOf;
template <>
struct ReturnOf<void> {
  static JavaReturn Get() { return {JavaType::Void}; }
};
template <>
struct ReturnOf<bool> {
  static JavaReturn Get() { return {JavaType::Boolean}; }
};
template <>
struct ReturnOf<int32_t> {
  static JavaReturn Get() { return {JavaType::Int}; }
};
template <>
struct ReturnOf<int64_t> {
  static JavaReturn Get() { return {JavaType::Long}; }
};
template <>
struct ReturnOf<float> {
  static JavaReturn Get() { return {JavaType::Float}; }
};
template <>
struct ReturnOf<double> {
  static JavaReturn Get() { return {JavaType::Double}; }
};
template <>
struct ReturnOf<std::string> {
  static JavaReturn Get() { return {JavaType::String}; }
};

}  // namespace sdk::java
