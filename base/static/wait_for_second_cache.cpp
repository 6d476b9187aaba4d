/*
 * Searches the ready-made constants first and then a process-wide map, so equal durations share
 * one object.
 */
#include "base/static/wait_for_second_cache.h"

#include <array>
#include <map>

namespace {

// Durations are keys by their exact value: 0.5 and 0.5000001 are two waits.
std::map<double, engine::WaitSeconds>& Created() {
  static std::map<double, engine::WaitSeconds> created;  // nodes never move
  return created;
}

}  // namespace

const engine::WaitSeconds& WaitForSecondCache::GetWFSCache(double seconds) {
  static constexpr std::array<const engine::WaitSeconds*, 13> kReady{
      &WAIT_TIME_MINISECOND,
      &WAIT_TIME_MIN,
      &WAIT_TIME_ZERO_POINT_ONE,
      &WAIT_TIME_QUARTER,
      &WAIT_TIME_ZERO_POINT_THIRTY_FIVE,
      &WAIT_TIME_HAFT,
      &WAIT_TIME_ONE,
      &WAIT_TIME_ONE_POINT_FIVE,
      &WAIT_TIME_TWO,
      &WAIT_TIME_THREE,
      &WAIT_TIME_FOUR,
      &WAIT_TIME_FIVE,
      &WAIT_TIME_EIGHT};
  // The comparison is exact: 0.5 finds WAIT_TIME_HAFT, while 0.3 matches none and goes on to the
  // map.
  for (const engine::WaitSeconds* ready : kReady)
    if (ready->seconds == seconds) return *ready;
  // try_emplace leaves an existing entry alone, so a repeated request returns the first object.
  return Created().try_emplace(seconds, engine::WaitSeconds{seconds}).first->second;
}
