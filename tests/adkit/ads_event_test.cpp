/*
 * Checks how an event keeps its handlers: adding, removing by id, resetting, and removal while it
 * is being raised.
 */
#include <gtest/gtest.h>

#include <vector>

#include "adkit/runtime/ads_event.h"

namespace TVKit::Ads {
namespace {

TEST(AdsEvent, PrefilledEventHasItsEmptyHandler) {
  Event<> e(Event<>::kPrefilled);
  EXPECT_TRUE(e.HasSubscribers());
  EXPECT_EQ(e.Count(), 1u);
  e.Invoke();  // harmless
  Event<> bare;
  EXPECT_FALSE(bare.HasSubscribers());
}

TEST(AdsEvent, AddRemoveAndReset) {
  Event<int> e;
  std::vector<int> seen;
  const HandlerId a = e.Add([&](int v) { seen.push_back(v); });
  const HandlerId b = e.Add([&](int v) { seen.push_back(v * 10); });
  EXPECT_NE(a, b);
  e.Invoke(2);
  e.Remove(a);
  e.Remove(a);    // stale: nothing
  e.Remove(999);  // unknown: nothing
  e.Invoke(3);
  // The first raise reaches both handlers, giving 2 and 20; with a gone, the second gives only 30.
  EXPECT_EQ(seen, (std::vector<int>{2, 20, 30}));
  // A null handler is not stored, and 0 serves as the id for none.
  EXPECT_EQ(e.Add(nullptr), 0u);
  e.ResetToEmptyHandler();
  EXPECT_EQ(e.Count(), 1u);
  e.Invoke(4);
  EXPECT_EQ(seen.size(), 3u);
}

TEST(AdsEvent, HandlersMayRemoveThemselvesWhileRaised) {
  Event<> e;
  int first = 0, second = 0;
  HandlerId a = 0, b = 0;
  a = e.Add([&] {
    ++first;
    e.Remove(a);
    e.Remove(b);
  });
  // Runs once even though the first handler has just removed it, and not in the second raise.
  b = e.Add([&] { ++second; });
  e.Invoke();  // the raise works on a snapshot
  e.Invoke();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(e.HasSubscribers());
}

}  // namespace
}  // namespace TVKit::Ads
