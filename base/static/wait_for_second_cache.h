// Ready-made waits of game time shared by every timed task, and a cache that hands out one
// wait per duration: `co_await WaitForSecondCache::WAIT_TIME_HAFT;` or
// `co_await WaitForSecondCache::GetWFSCache(seconds);`. Main thread (tasks run there).
#pragma once

#include "engine/time/task.h"

class WaitForSecondCache {
 public:
  WaitForSecondCache() = delete;

  static constexpr engine::WaitSeconds WAIT_TIME_MINISECOND{0.01};
  static constexpr engine::WaitSeconds WAIT_TIME_MIN{0.05};
  static constexpr engine::WaitSeconds WAIT_TIME_ZERO_POINT_ONE{0.1};
  static constexpr engine::WaitSeconds WAIT_TIME_QUARTER{0.25};
  static constexpr engine::WaitSeconds WAIT_TIME_ZERO_POINT_THIRTY_FIVE{0.35};
  static constexpr engine::WaitSeconds WAIT_TIME_HAFT{0.5};
  static constexpr engine::WaitSeconds WAIT_TIME_ONE{1};
  static constexpr engine::WaitSeconds WAIT_TIME_ONE_POINT_FIVE{1.5};
  static constexpr engine::WaitSeconds WAIT_TIME_TWO{2};
  static constexpr engine::WaitSeconds WAIT_TIME_THREE{3};
  static constexpr engine::WaitSeconds WAIT_TIME_FOUR{4};
  static constexpr engine::WaitSeconds WAIT_TIME_FIVE{5};
  static constexpr engine::WaitSeconds WAIT_TIME_EIGHT{8};

  // The wait for exactly that many seconds: the ready-made one when there is one, else one
  // created on the first request and kept for the process. The reference stays valid.
  [[nodiscard]] static const engine::WaitSeconds& GetWFSCache(double seconds);
};
