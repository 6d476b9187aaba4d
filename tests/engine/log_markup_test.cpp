/*
 * Pins down how colour and bold tags in a log text are either removed or turned into ANSI escape
 * sequences. A table gives both results for the same text, a further test adds a line colour, and
 * the last one sends a text through Log to standard error with colours off and on.
 */
#include "engine/platform/log_markup.h"

#include <gtest/gtest.h>

#include "engine/platform/log.h"

namespace engine {
namespace {

struct MarkupCase {
  const char* text;
  const char* stripped;
  const char* ansi;  // with the default colour as the line's own
};

class LogMarkup : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(LogMarkup, IsDrawnOrLeftOut) {
  EXPECT_EQ(StripMarkup(GetParam().text), GetParam().stripped);
  EXPECT_EQ(MarkupToAnsi(GetParam().text), GetParam().ansi);
}

// A recognised tag, opening or closing, first resets and then sets again what is still open:
// closing the inner colour of the third case gives a reset and red once more. In #0f0 each digit
// is doubled, giving 0;255;0.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogMarkup,
    ::testing::Values(
        MarkupCase{"<color=green>Mode_Beat_1</color>", "Mode_Beat_1",
                   "\x1b[0m\x1b[32mMode_Beat_1\x1b[0m"},
        MarkupCase{"a <color=#FF8000>warm</color> b", "a warm b",
                   "a \x1b[0m\x1b[38;2;255;128;0mwarm\x1b[0m b"},
        MarkupCase{"<color=red>x<color=#0f0>y</color>z</color>", "xyz",
                   "\x1b[0m\x1b[31mx\x1b[0m\x1b[38;2;0;255;0my\x1b[0m\x1b[31mz\x1b[0m"},
        MarkupCase{"<b>bold</b>", "bold", "\x1b[0m\x1b[1mbold\x1b[0m"},
        // Not markup: kept as written.
        MarkupCase{"<none> a<b <color=notacolour>x</colour> 2 < 3",
                   "<none> a<b <color=notacolour>x</colour> 2 < 3",
                   "<none> a<b <color=notacolour>x</colour> 2 < 3"},
        MarkupCase{"unclosed <color=green>tag", "unclosed tag", "unclosed \x1b[0m\x1b[32mtag"}));

TEST(LogMarkup, TheLineColourReturnsWhereATagCloses) {
  // The line's colour, 33, is set after each reset and before the tag's own 32, so the text behind
  // the closing tag is 33 again.
  EXPECT_EQ(MarkupToAnsi("w <color=green>g</color> w", "\x1b[33m"),
            "w \x1b[0m\x1b[33m\x1b[32mg\x1b[0m\x1b[33m w");
}

TEST(LogMarkup, TheConsoleDrawsItOnATerminalAndLeavesItOutElsewhere) {
  const std::string text = "<color=green>Mode_Beat_1</color>";
  Log::SetConsoleEnabled(true);  // another test of this process may have turned it off
  for (bool colours : {false, true}) {
    Log::SetConsoleColours(colours);
    ::testing::internal::CaptureStderr();
    Log::Success(text);
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(written.find("<color"), std::string::npos) << written;
    // In colour the text directly follows the green code; without it, the mark before and the line
    // end after show that nothing took the tags' place.
    EXPECT_NE(written.find(colours ? "\x1b[32mMode_Beat_1" : "\u2714 Mode_Beat_1\n"),
              std::string::npos)
        << written;
  }
}

}  // namespace
}  // namespace engine
