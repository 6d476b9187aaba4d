// Unlock stamps of any text through UnlockTime::Parse (every culture's pattern) and IsActive
// against a fixed now, and through the date parser with a pattern taken from the input. A
// parsed stamp is a real date within the years a time point holds; nothing overflows.
#include "base/storage/unlock_time.h"
#include "engine/platform/datetime.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const std::string_view input = fuzz::Text(data, size);
  constexpr engine::LocalDateTime kNow{2026, 3, 4, 15, 30, 2};
  if (const auto stamp = UnlockTime::Parse(input)) {
    fuzz::Check(engine::IsValid(*stamp), "a parsed stamp is a real date");
    fuzz::Check(stamp->year >= UnlockTime::kMinYear && stamp->year <= UnlockTime::kMaxYear,
                "a parsed stamp is within the years a time point holds");
    const bool active = UnlockTime::IsActive(CharacterUnlockData{"id", std::string(input)}, kNow);
    const auto at = engine::FromLocalDateTime(*stamp, std::chrono::seconds{0});
    const auto now = engine::FromLocalDateTime(kNow, std::chrono::seconds{0});
    fuzz::Check(!active || (at + UnlockTime::kUnlockDuration >= now &&
                            at <= now + UnlockTime::kUnlockDuration),
                "active only within the unlock's duration either side of now");
  }
  // The text split at its first '|' into a pattern and a date.
  const std::size_t bar = input.find('|');
  if (bar != std::string_view::npos) {
    if (const auto parsed = engine::ParseDateTime(input.substr(bar + 1), input.substr(0, bar))) {
      fuzz::Check(engine::IsValid(*parsed), "the parser answers real dates only");
      (void)engine::FromLocalDateTime(*parsed, std::chrono::seconds{0});
      (void)engine::FormatDateTime(*parsed, input.substr(0, bar));
    }
  }
  return 0;
}
