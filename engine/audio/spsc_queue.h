// A bounded single-producer single-consumer ring, lock-free and allocation-free after
// construction. One thread pushes, one other thread pops. PushAll publishes a whole run of
// items with one store, so the consumer sees all of them or none (how a frame's audio batch
// stays whole). The ring's memory is left untouched until items are pushed into it, so a large
// capacity costs no start-up time nor resident memory it does not use.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <type_traits>

namespace engine {

template <typename T>
class SpscQueue {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "items are copied in and out of raw slots");

 public:
  // Capacity is rounded up to a power of two.
  explicit SpscQueue(size_t capacity) {
    size_t size = 1;
    while (size < capacity) size <<= 1;
    buffer_.reset(new Slot[size]);  // not initialised: no page is touched before it is used
    size_ = size;
    mask_ = size - 1;
  }
  SpscQueue(const SpscQueue&) = delete;
  SpscQueue& operator=(const SpscQueue&) = delete;

  [[nodiscard]] size_t Capacity() const { return size_; }

  // Producer side.
  [[nodiscard]] size_t FreeSpace() const {
    size_t tail = tail_.load(std::memory_order_relaxed);
    size_t head = head_.load(std::memory_order_acquire);
    return size_ - (tail - head);
  }
  bool Push(const T& item) { return PushAll(std::span<const T>(&item, 1)); }
  bool PushAll(std::span<const T> items) {
    if (items.size() > FreeSpace()) return false;
    size_t tail = tail_.load(std::memory_order_relaxed);
    for (const T& item : items) ::new (buffer_[tail++ & mask_].bytes.data()) T(item);
    tail_.store(tail, std::memory_order_release);
    return true;
  }

  // Consumer side.
  bool Pop(T& out) {
    size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return false;
    out = *std::launder(reinterpret_cast<T*>(buffer_[head & mask_].bytes.data()));
    head_.store(head + 1, std::memory_order_release);
    return true;
  }
  // Number of items the consumer can pop now.
  [[nodiscard]] size_t Available() const {
    return tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_relaxed);
  }

 private:
  struct Slot {
    alignas(T) std::array<std::byte, sizeof(T)> bytes;
  };
  // An array left uninitialised, which a std::vector would not be: no page is touched early.
  std::unique_ptr<Slot[]> buffer_;  // NOLINT(modernize-avoid-c-arrays)
  size_t size_ = 0;
  size_t mask_ = 0;
  alignas(64) std::atomic<size_t> head_{0};
  alignas(64) std::atomic<size_t> tail_{0};
};

}  // namespace engine
