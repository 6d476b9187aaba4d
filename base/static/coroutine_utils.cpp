/*
 * Runs an action after a delay; the action is held by value, so it survives the wait.
 */
#include "base/static/coroutine_utils.h"

#include "base/static/wait_for_second_cache.h"

engine::Task CoroutineUtils::DelaySeconds(std::function<void()> action, double seconds) {
  co_await WaitForSecondCache::GetWFSCache(seconds);
  if (action) action();
}
