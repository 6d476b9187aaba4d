// A comparable handler: a free function, or a method bound to its target object. Two handlers
// are equal when they call the same method on the same target (or the same free function),
// which is what unsubscribing by handler needs. Plain value, no allocation; thread-neutral.
#pragma once

#include <array>
#include <cstring>
#include <type_traits>

template <typename... Args>
class Delegate {
 public:
  using Function = void (*)(Args...);

  // An empty handler: calling it does nothing.
  constexpr Delegate() = default;

  // A free or static function (a lambda without captures converts to one).
  Delegate(Function function) : ops_(&FreeOps) {  // NOLINT(google-explicit-constructor)
    Store(function);
  }

  // `method` called on `target`; the method may belong to a base class of the target.
  template <typename Object, typename Class>
  requires std::is_base_of_v<Class, Object> Delegate(Object* target, void (Class::*method)(Args...))
      : target_(static_cast<Class*>(target)), ops_(&MemberOps<Class, false>::kOps) {
    Store(method);
  }
  template <typename Object, typename Class>
  requires std::is_base_of_v<Class, Object> Delegate(const Object* target,
                                                     void (Class::*method)(Args...) const)
      : target_(const_cast<Class*>(static_cast<const Class*>(target))),
        ops_(&MemberOps<Class, true>::kOps) {
    Store(method);
  }

  [[nodiscard]] bool Empty() const { return ops_ == nullptr; }
  explicit operator bool() const { return !Empty(); }

  // The object the method is called on (nullptr for a free function).
  [[nodiscard]] const void* Target() const { return target_; }

  void operator()(Args... args) const {
    if (ops_) ops_->invoke(target_, storage_.data(), static_cast<Args>(args)...);
  }

  friend bool operator==(const Delegate& a, const Delegate& b) {
    if (a.ops_ != b.ops_ || a.target_ != b.target_) return false;
    return !a.ops_ || a.ops_->same(a.storage_.data(), b.storage_.data());
  }

 private:
  // Large enough for any member-function pointer of the Itanium and MSVC ABIs.
  static constexpr size_t kStorage = 2 * sizeof(void*) + 2 * sizeof(int);
  struct Ops {
    void (*invoke)(void* target, const unsigned char* storage, Args... args);
    bool (*same)(const unsigned char* a, const unsigned char* b);
  };

  template <typename Pointer>
  void Store(Pointer pointer) {
    static_assert(sizeof(Pointer) <= kStorage && std::is_trivially_copyable_v<Pointer>);
    std::memcpy(storage_.data(), &pointer, sizeof(Pointer));
  }
  template <typename Pointer>
  static Pointer Load(const unsigned char* storage) {
    Pointer pointer;
    std::memcpy(&pointer, storage, sizeof(Pointer));
    return pointer;
  }
  // Pointers are compared as their own type, never as raw bytes.
  template <typename Pointer>
  static bool Same(const unsigned char* a, const unsigned char* b) {
    return Load<Pointer>(a) == Load<Pointer>(b);
  }

  static void CallFree(void* /*unused*/, const unsigned char* storage, Args... args) {
    Load<Function>(storage)(static_cast<Args>(args)...);
  }
  static constexpr Ops FreeOps{&CallFree, &Same<Function>};

  template <typename Class, bool kConst>
  struct MemberOps {
    using Method =
        std::conditional_t<kConst, void (Class::*)(Args...) const, void (Class::*)(Args...)>;
    static void Call(void* target, const unsigned char* storage, Args... args) {
      (static_cast<Class*>(target)->*Load<Method>(storage))(static_cast<Args>(args)...);
    }
    static constexpr Ops kOps{&Call, &Same<Method>};
  };

  void* target_ = nullptr;
  const Ops* ops_ = nullptr;
  alignas(void*) std::array<unsigned char, kStorage> storage_ = {};
};
