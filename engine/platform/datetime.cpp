/*
 * Converts between system_clock time points and calendar fields, and writes or reads those fields
 * by a pattern. FormatDateTime and ParseDateTime both walk the token list that Tokenize builds, so
 * the two directions share one pattern grammar. Parsing gathers raw numbers first, then settles
 * the century and the 12-hour clock, and lets IsValid decide last. No state outlives a call.
 */
#include "engine/platform/datetime.h"

#include <fmt/format.h>
#include <algorithm>
#include <cctype>
#include <vector>

namespace engine {
namespace {

using namespace std::chrono;

// One token of a pattern: a field specifier repeated `count` times, or literal text.
struct Token {
  char letter = 0;  // 0: literal
  int count = 0;
  std::string literal;
};

bool IsSpecifier(char c) {
  return c == 'y' || c == 'M' || c == 'd' || c == 'H' || c == 'h' || c == 'm' || c == 's' ||
         c == 't';
}

// Cuts the pattern into runs of one specifier letter and stretches of literal text: "M/d/yyyy"
// becomes M×1, "/", d×1, "/", y×4.
std::vector<Token> Tokenize(std::string_view p) {
  std::vector<Token> out;
  auto addLiteral = [&out](char c) {
    // Neighbouring literal characters share one token, whether quoted, escaped or plain; a new one
    // starts only at the beginning or after a field.
    if (out.empty() || out.back().letter != 0) out.push_back({});
    out.back().literal += c;
  };
  for (size_t i = 0; i < p.size();) {
    char c = p[i];
    if (IsSpecifier(c)) {
      size_t j = i;
      while (j < p.size() && p[j] == c) ++j;
      out.push_back({c, static_cast<int>(j - i), {}});
      i = j;
    } else if (c == '\'' || c == '"') {
      size_t j = i + 1;
      while (j < p.size() && p[j] != c) addLiteral(p[j++]);
      // With no closing quote, j stops at p.size() and i lands one past it, which still ends the
      // loop.
      i = j + 1;  // past the closing quote (or the end)
    } else if (c == '\\' && i + 1 < p.size()) {
      // A backslash that ends the pattern has nothing to escape and becomes a literal itself in
      // the branch below.
      addLiteral(p[i + 1]);
      i += 2;
    } else {
      addLiteral(c);
      ++i;
    }
  }
  return out;
}

// A one-letter field directly followed by fixed-width fields ("Hmmss") may only take the
// digits those leave over, so "90708" reads as 9:07:08.
int DigitsLeftFor(const std::vector<Token>& tokens, size_t index, std::string_view text,
                  size_t pos) {
  // For "Hmmss" the fields after H need four digits. "90708" has a run of five, leaving one for
  // the hour; "120708" has six, leaving two.
  int fixed = 0;
  for (size_t j = index + 1; j < tokens.size(); ++j) {
    const Token& next = tokens[j];
    if (next.letter == 0 || next.letter == 't') break;
    if (next.count < 2) return 2;  // two short fields in a row: ambiguous, stay greedy
    fixed += next.count;
  }
  int run = 0;
  while (pos + static_cast<size_t>(run) < text.size() &&
         std::isdigit(static_cast<unsigned char>(text[pos + static_cast<size_t>(run)])))
    ++run;
  // At least one digit is granted even when the run is too short, so the failure shows up in a
  // later field. The result can exceed two; the caller caps it.
  return fixed == 0 ? 2 : std::max(1, run - fixed);
}

int Hour12(int hour) {
  // Midnight and noon both read 12: 0 gives 12, 12 gives 12, 13 gives 1.
  int h = hour % 12;
  return h == 0 ? 12 : h;
}

}  // namespace

LocalDateTime ToLocalDateTime(system_clock::time_point t, seconds utcOffset) {
  // floor rounds towards the past, also before 1970: half a second before the epoch becomes
  // 23:59:59 on 31 December 1969, where truncation would give midnight of 1 January.
  auto local = floor<seconds>(t) + utcOffset;
  // Flooring to the day keeps local - days within 0 to 24 hours, so the time fields below are
  // never negative.
  auto days = floor<std::chrono::days>(local);
  year_month_day ymd{days};
  hh_mm_ss hms{local - days};
  return {static_cast<int>(ymd.year()),
          static_cast<int>(unsigned(ymd.month())),
          static_cast<int>(unsigned(ymd.day())),
          static_cast<int>(hms.hours().count()),
          static_cast<int>(hms.minutes().count()),
          static_cast<int>(hms.seconds().count())};
}

system_clock::time_point FromLocalDateTime(const LocalDateTime& l, seconds utcOffset) {
  // The year is checked before any arithmetic, because converting a far date to the clock's ticks
  // would overflow.
  if (l.year < kMinTimePointYear) return system_clock::time_point::min();
  if (l.year > kMaxTimePointYear) return system_clock::time_point::max();
  // The month must be 1 to 12 here, as IsValid is not called. A day past the month's end rolls
  // over: 30 February 2023 lands on 2 March.
  sys_days days{year{l.year} / month{static_cast<unsigned>(l.month)} /
                day{static_cast<unsigned>(l.day)}};
  // Subtracting the offset undoes the addition in ToLocalDateTime: 09:00 at +2 h is 07:00 UTC.
  return system_clock::time_point{days + hours{l.hour} + minutes{l.minute} + seconds{l.second} -
                                  utcOffset};
}

bool IsValid(const LocalDateTime& l) {
  // Ranges are checked on the ints first, since chrono keeps month and day in a byte and a value
  // such as 257 could wrap into a valid one.
  if (l.month < 1 || l.month > 12 || l.day < 1 || l.day > 31) return false;
  year_month_day ymd{year{l.year}, month{static_cast<unsigned>(l.month)},
                     day{static_cast<unsigned>(l.day)}};
  // ok() rejects days the month lacks, such as 29 February outside leap years. Second 60 is
  // refused, so leap seconds do not pass.
  return ymd.ok() && l.hour >= 0 && l.hour < 24 && l.minute >= 0 && l.minute < 60 &&
         l.second >= 0 && l.second < 60;
}

// Fields are printed as given, without a validity check.
std::string FormatDateTime(const LocalDateTime& l, std::string_view pattern) {
  std::string out;
  for (const Token& t : Tokenize(pattern)) {
    int n = t.count;
    switch (t.letter) {
      case 0:
        out += t.literal;
        break;
      case 'y':
        // One or two letters print the year within its century: 2005 gives "5" for y and "05" for
        // yy. Longer runs set a minimum width, so yyyy turns 987 into "0987".
        if (n <= 2)
          out += fmt::format("{:0{}}", l.year % 100, n);
        else
          out += fmt::format("{:0{}}", l.year, n);
        break;
      case 'M':
        // The width is a minimum, so a single M still prints 12 in full. Three or more letters act
        // like two; there are no month names.
        out += fmt::format("{:0{}}", l.month, n >= 2 ? 2 : 1);
        break;
      case 'd':
        out += fmt::format("{:0{}}", l.day, n >= 2 ? 2 : 1);
        break;
      case 'H':
        out += fmt::format("{:0{}}", l.hour, n >= 2 ? 2 : 1);
        break;
      case 'h':
        out += fmt::format("{:0{}}", Hour12(l.hour), n >= 2 ? 2 : 1);
        break;
      case 'm':
        out += fmt::format("{:0{}}", l.minute, n >= 2 ? 2 : 1);
        break;
      case 's':
        out += fmt::format("{:0{}}", l.second, n >= 2 ? 2 : 1);
        break;
      case 't':
        out += n >= 2 ? (l.hour < 12 ? "AM" : "PM") : (l.hour < 12 ? "A" : "P");
        break;
      default:
        break;
    }
  }
  return out;
}

std::optional<LocalDateTime> ParseDateTime(std::string_view text, std::string_view pattern) {
  // Fields the pattern does not mention keep their defaults, so "HH:mm" alone yields a time on 1
  // January of year 1.
  LocalDateTime l;
  // The 12-hour value and the designator are held back until the whole text is read, since either
  // may come first.
  int hour12 = -1;
  int pm = -1;  // -1: no designator
  bool twoDigitYear = false;
  size_t pos = 0;
  auto readNumber = [&](int minDigits, int maxDigits) -> std::optional<int> {
    size_t start = pos;
    int value = 0;
    maxDigits = std::min(maxDigits, 9);  // a pattern of ten letters or more still fits an int
    while (pos < text.size() && pos - start < static_cast<size_t>(maxDigits) &&
           std::isdigit(static_cast<unsigned char>(text[pos]))) {
      value = value * 10 + (text[pos] - '0');
      ++pos;
    }
    if (pos - start < static_cast<size_t>(minDigits)) return std::nullopt;
    return value;
  };
  std::vector<Token> tokens = Tokenize(pattern);
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.letter == 0) {
      // pos never passes text.size(), so substr cannot throw; near the end it returns a shorter
      // piece, which fails the comparison.
      if (text.substr(pos, t.literal.size()) != t.literal) return std::nullopt;
      pos += t.literal.size();
      continue;
    }
    if (t.letter == 't') {
      std::string_view am = t.count >= 2 ? "AM" : "A";
      std::string_view pmText = t.count >= 2 ? "PM" : "P";
      if (text.substr(pos, am.size()) == am) {
        pm = 0;
      } else if (text.substr(pos, pmText.size()) == pmText) {
        pm = 1;
      } else {
        return std::nullopt;
      }
      // Both designators have the same length, so the size of `am` serves for either.
      pos += am.size();
      continue;
    }
    // Short forms take one or two digits; "yyyy" four; longer forms exactly that many.
    int minDigits = t.count >= 2 ? t.count : 1;
    int maxDigits = t.count >= 2 ? t.count : 2;
    if (t.letter == 'y' && t.count > 2) minDigits = maxDigits = t.count;
    if (t.count == 1) maxDigits = std::min(maxDigits, DigitsLeftFor(tokens, i, text, pos));
    std::optional<int> v = readNumber(minDigits, maxDigits);
    if (!v) return std::nullopt;
    switch (t.letter) {
      case 'y':
        l.year = *v;
        twoDigitYear = t.count <= 2;
        break;
      case 'M':
        l.month = *v;
        break;
      case 'd':
        l.day = *v;
        break;
      case 'H':
        l.hour = *v;
        break;
      case 'h':
        hour12 = *v;
        break;
      case 'm':
        l.minute = *v;
        break;
      case 's':
        l.second = *v;
        break;
      default:
        break;
    }
  }
  // The whole text must be used up; even a trailing space fails the parse.
  if (pos != text.size()) return std::nullopt;
  // Two-digit years fall in 1930..2029, as .NET's default calendar places them.
  if (twoDigitYear) l.year += l.year < 30 ? 2000 : 1900;
  if (hour12 >= 0) {
    if (hour12 < 1 || hour12 > 12) return std::nullopt;
    // 12 AM becomes 0, 12 PM becomes 12 and 3 PM becomes 15. Without a designator the hour counts
    // as morning.
    l.hour = hour12 % 12 + (pm == 1 ? 12 : 0);
  } else if (pm == 1 && l.hour < 12) {
    // A PM designator also shifts a 24-hour field below 12: 9 becomes 21, while 13 stays.
    l.hour += 12;
  }
  // The only range check on the parsed numbers: readNumber accepts 99 for a month.
  if (!IsValid(l)) return std::nullopt;
  return l;
}

}  // namespace engine
