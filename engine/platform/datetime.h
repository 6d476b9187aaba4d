// Local calendar date and time, its conversion to and from system_clock at a UTC offset, and
// .NET-style custom patterns ("M/d/yyyy h:mm:ss tt", "yyyyMMdd_Hmmss") for writing and reading
// stored times. Pure functions; any thread.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct LocalDateTime {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  bool operator==(const LocalDateTime&) const = default;
  auto operator<=>(const LocalDateTime&) const = default;
};

// Whole seconds; sub-second parts are dropped.
[[nodiscard]] LocalDateTime ToLocalDateTime(std::chrono::system_clock::time_point t,
                                            std::chrono::seconds utcOffset);
// The years a system_clock time point (nanoseconds) holds whole: 1678 to 2261.
inline constexpr int kMinTimePointYear = 1678;
inline constexpr int kMaxTimePointYear = 2261;

// Years outside kMinTimePointYear..kMaxTimePointYear are held at the nearest end, never
// overflowed.
[[nodiscard]] std::chrono::system_clock::time_point FromLocalDateTime(
    const LocalDateTime& local, std::chrono::seconds utcOffset);

// True when the fields name a real calendar date and time of day.
[[nodiscard]] bool IsValid(const LocalDateTime& local);

// Specifiers: yyyy yy y MM M dd d HH H hh h mm m ss s tt t; '...' and "..." quote literals,
// \x escapes one character, anything else is literal. "tt" is AM/PM, "t" A/P.
[[nodiscard]] std::string FormatDateTime(const LocalDateTime& local,
                                         std::string_view dotnetPattern);
// Exact parse of text written with the same pattern: every literal must match, numbers take
// their field's digits (one or two for the short forms), and the result must be a real
// date. Anything else is nullopt.
[[nodiscard]] std::optional<LocalDateTime> ParseDateTime(std::string_view text,
                                                         std::string_view dotnetPattern);

}  // namespace engine
