// Several threads subscribe and unsubscribe their own handlers while the main thread keeps
// raising: no registration is lost or duplicated, and every raise sees a consistent list.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/event/game_event.h"

namespace {

// Every call lands here through a registration bound to a Counter's address. An atomic member also
// makes the type neither copyable nor movable.
struct Counter {
  std::atomic<int> calls{0};
  void OnTheme(const std::string&) { calls.fetch_add(1, std::memory_order_relaxed); }
  void OnLanguage() { calls.fetch_add(1, std::memory_order_relaxed); }
};

constexpr int kThreads = 6;
constexpr int kPerThread = 8;
constexpr int kRounds = 300;

TEST(GameEventThreads, ConcurrentSubscribersLeaveExactlyTheExpectedRegistrations) {
  std::vector<Counter> counters(kThreads * kPerThread);
  std::atomic<int> finished{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Counter* mine = &counters[static_cast<size_t>(t * kPerThread)];
      for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kPerThread; ++i)
          GameEvent::OnUITheme += UITheme(&mine[i], &Counter::OnTheme);
        // Odd handlers go again; even ones stay until the last round.
        for (int i = 1; i < kPerThread; i += 2)
          GameEvent::OnUITheme -= UITheme(&mine[i], &Counter::OnTheme);
        if (round + 1 < kRounds)
          for (int i = 0; i < kPerThread; i += 2)
            GameEvent::OnUITheme -= UITheme(&mine[i], &Counter::OnTheme);
        GameEvent::OnChangeLanguage += ChangeLanguage(&mine[0], &Counter::OnLanguage);
        GameEvent::OnChangeLanguage -= ChangeLanguage(&mine[0], &Counter::OnLanguage);
      }
      finished.fetch_add(1);
    });
  }
  int raises = 0;
  while (finished.load() < kThreads) {
    GameEvent::OnUIThemeMethod("Normal");
    GameEvent::OnChangeLanguageMethod();
    ++raises;
  }
  for (auto& thread : threads) thread.join();

  const auto handlers = GameEvent::OnUITheme.Handlers();
  ASSERT_EQ(handlers.size(), static_cast<size_t>(kThreads * kPerThread / 2));
  for (size_t c = 0; c < counters.size(); ++c) {
    const UITheme expected(&counters[c], &Counter::OnTheme);
    const auto present = std::count(handlers.begin(), handlers.end(), expected);
    EXPECT_EQ(present, c % 2 == 0 ? 1 : 0) << "handler " << c;
  }
  EXPECT_EQ(GameEvent::OnChangeLanguage.Count(), 0u);
  EXPECT_GT(raises, 0);
  RecordProperty("raises", raises);

  // The survivors now all run, once each.
  for (auto& counter : counters) counter.calls.store(0);
  GameEvent::OnUIThemeMethod("Battle");
  for (size_t c = 0; c < counters.size(); ++c)
    EXPECT_EQ(counters[c].calls.load(), c % 2 == 0 ? 1 : 0) << "handler " << c;
  GameEvent::ClearAll();  // the survivors point at this test's counters
}

}  // namespace
