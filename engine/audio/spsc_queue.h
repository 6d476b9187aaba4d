// A bounded single-producer single-consumer ring, lock-free and allocation-free after
// construction. One thread pushes, one other thread pops. PushAll publishes a whole run of
// items with one store, so the consumer sees all of them or none (how a frame's audio batch
// stays whole).
#pragma once

#include <atomic>
#include <cstddef>
#include <span>
#include <vector>

namespace engine {

template <typename T>
class SpscQueue {
 public:
  // Capacity is rounded up to a power of two.
  explicit SpscQueue(size_t capacity) {
    size_t size = 1;
    while (size < capacity) size <<= 1;
    buffer_.resize(size);
    mask_ = size - 1;
  }
  SpscQueue(const SpscQueue&) = delete;
  SpscQueue& operator=(const SpscQueue&) = delete;

  [[nodiscard]] size_t Capacity() const { return buffer_.size(); }

  // Producer side.
  [[nodiscard]] size_t FreeSpace() const {
    size_t tail = tail_.load(std::memory_order_relaxed);
    size_t head = head_.load(std::memory_order_acquire);
    return buffer_.size() - (tail - head);
  }
  bool Push(const T& item) { return PushAll(std::span<const T>(&item, 1)); }
  bool PushAll(std::span<const T> items) {
    if (items.size() > FreeSpace()) return false;
    size_t tail = tail_.load(std::memory_order_relaxed);
    for (const T& item : items) buffer_[tail++ & mask_] = item;
    tail_.store(tail, std::memory_order_release);
    return true;
  }

  // Consumer side.
  bool Pop(T& out) {
    size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return false;
    out = buffer_[head & mask_];
    head_.store(head + 1, std::memory_order_release);
    return true;
  }
  // Number of items the consumer can pop now.
  [[nodiscard]] size_t Available() const {
    return tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_relaxed);
  }

 private:
  std::vector<T> buffer_;
  size_t mask_ = 0;
  alignas(64) std::atomic<size_t> head_{0};
  alignas(64) std::atomic<size_t> tail_{0};
};

}  // namespace engine
