// One shared pointer that many threads load and replace by compare-and-exchange: the same
// contract as std::atomic<std::shared_ptr<T>> (which libstdc++ also builds on a lock bit), with
// a release on every unlock so the ordering is sound and the thread sanitizer can verify it
// (libstdc++ 12 ends its load with a relaxed unlock). The lock guards a pointer copy only: no
// allocation and no destructor runs while it is held. Any thread.
#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

template <typename T>
class SharedSlot {
 public:
  constexpr SharedSlot() noexcept = default;
  SharedSlot(const SharedSlot&) = delete;
  SharedSlot& operator=(const SharedSlot&) = delete;

  [[nodiscard]] std::shared_ptr<T> Load() const {
    Lock();
    std::shared_ptr<T> copy = value_;
    Unlock();
    return copy;
  }

  // Installs `desired` when the slot still holds `expected`; otherwise answers false with
  // `expected` set to the value now held.
  bool CompareExchange(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
    Lock();
    if (value_ == expected) {
      value_.swap(desired);  // the replaced value leaves with `desired`, after the unlock
      Unlock();
      return true;
    }
    std::shared_ptr<T> stale = std::exchange(expected, value_);
    Unlock();
    return false;
  }

  void Store(std::shared_ptr<T> desired) {
    Lock();
    value_.swap(desired);
    Unlock();
  }

 private:
  void Lock() const {
    while (locked_.test_and_set(std::memory_order_acquire))
      while (locked_.test(std::memory_order_relaxed)) std::this_thread::yield();
  }
  void Unlock() const { locked_.clear(std::memory_order_release); }

  mutable std::atomic_flag locked_;
  std::shared_ptr<T> value_;
};
