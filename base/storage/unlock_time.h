// The time stamps of character unlocks: written as the device's local time in its culture's
// general date/time pattern, read back trying the current culture first and then every
// pattern the game can have written under another culture. A stamp that parses under none
// counts as expired, so a culture change re-locks a character instead of breaking the bar.
// Static; main thread (it reads the engine's Device).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/storage/character_unlock_data.h"
#include "engine/platform/datetime.h"

class UnlockTime {
 public:
  static constexpr std::chrono::hours kUnlockDuration{12};
  // Stamps are read within these years (a time point holds them whole); others are expired.
  static constexpr int kMinYear = engine::kMinTimePointYear;
  static constexpr int kMaxYear = engine::kMaxTimePointYear;

  // The device's local time now (without a device: the system clock read as UTC).
  [[nodiscard]] static engine::LocalDateTime LocalNow();
  // In the device culture's general pattern (without a device: the invariant culture's).
  [[nodiscard]] static std::string Format(const engine::LocalDateTime& local);
  [[nodiscard]] static std::string NowText() { return Format(LocalNow()); }

  [[nodiscard]] static std::optional<engine::LocalDateTime> Parse(std::string_view text);
  // The current culture's pattern first, then the other patterns in the order tried.
  [[nodiscard]] static std::vector<std::string> ReadPatterns();

  // `data.Time` parses and lies no more than kUnlockDuration before `now`, nor more than that
  // after it.
  [[nodiscard]] static bool IsActive(const CharacterUnlockData& data,
                                     const engine::LocalDateTime& now);
  [[nodiscard]] static bool IsActive(const CharacterUnlockData& data) {
    return IsActive(data, LocalNow());
  }
};
