/*
 * Checks which URLs are handed to xdg-open and in what form. OpenUrlCommand builds the argument
 * list without starting anything, so accepted URLs are tested through it alone, while refused ones
 * also go through OpenUrl.
 */
#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "engine/platform/open_url.h"

namespace engine {
namespace {

TEST(OpenUrl, HttpAndHttpsBecomeOneArgvElement) {
  // The scheme is matched without regard to case, and the URL is passed on unchanged.
  for (const char* url : {"https://play.google.com/store/apps/details?id=com.example.game",
                          "HTTP://example.com/a?b=c&d=e"}) {
    auto argv = OpenUrlCommand(url);
    ASSERT_TRUE(argv.has_value()) << url;
    EXPECT_EQ(*argv, (std::vector<std::string>{"xdg-open", url}));
  }
}

TEST(OpenUrl, ShellMetacharactersStayInsideTheSingleArgument) {
  const std::string url = "https://example.com/$(touch${IFS}/tmp/pwned);`id`|cat&&'\"";
  auto argv = OpenUrlCommand(url);
  ASSERT_TRUE(argv.has_value());
  ASSERT_EQ(argv->size(), 2u);
  EXPECT_EQ((*argv)[1], url);
}

class RefusedUrls : public ::testing::TestWithParam<std::string> {};

TEST_P(RefusedUrls, AreNeverSpawned) {
  EXPECT_FALSE(OpenUrlCommand(GetParam()).has_value());
  LogCapture capture;
  EXPECT_FALSE(OpenUrl(GetParam()));
  // Exactly one line is expected, so a refusal is reported once.
  EXPECT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].level, LogLevel::Warning);
}

// Covers other schemes, text that looks like an option, URLs without a host, and URLs containing a
// space or a newline.
INSTANTIATE_TEST_SUITE_P(Table, RefusedUrls,
                         ::testing::Values("file:///etc/passwd", "javascript:alert(1)",
                                           "ftp://example.com", "--help", "-e https://example.com",
                                           "https://", "https:///path", "https://example.com/a b",
                                           "https://example.com/\nrm -rf ~",
                                           "market://details?id=x", ""));

}  // namespace
}  // namespace engine
