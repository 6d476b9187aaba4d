#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/log.h"
#include "engine/ui/font_library.h"

namespace engine {
namespace {

struct Sample {
  const char* language;
  const char* text;
};

class UiTextGlyphs : public ::testing::TestWithParam<Sample> {};

// Every character of each UI language and of the Vietnamese log texts has a glyph.
TEST_P(UiTextGlyphs, EveryCharacterHasAGlyph) {
  FontLibrary fonts;
  ASSERT_TRUE(fonts.Ready());
  const std::string text = GetParam().text;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    EXPECT_TRUE(fonts.HasGlyph(cp))
        << GetParam().language << ": U+" << std::hex << static_cast<uint32_t>(cp);
    i += static_cast<size_t>(len);
  }
  auto picture = fonts.Rasterize(text, "", 32);
  ASSERT_TRUE(picture);
  EXPECT_GT(picture->Width(), 20);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, UiTextGlyphs,
    ::testing::Values(Sample{"English", "Unlock all characters"},
                      Sample{"Vietnamese", "RectTransform chưa được gán. Xin chào thế giới ỹ Ặ"},
                      Sample{"France", "Paramètres à débloquer, ça œuvre"},
                      Sample{"Portuguese", "Configurações: não é ótimo"},
                      Sample{"Spanish", "Configuración: ¡año señal! ¿qué?"},
                      Sample{"China", "设置 解锁所有角色"},
                      Sample{"Japan", "設定 すべてのキャラクター カタカナ"}));

TEST(UiText, MeasureGrowsWithTextAndWrapsLines) {
  FontLibrary fonts;
  const Vec2 one = fonts.Measure("Loop", "", 40);
  const Vec2 two = fonts.Measure("Loopstage", "", 40);
  EXPECT_GT(two.x, one.x);
  const Vec2 lines = fonts.Measure("Loop\nstage", "", 40);
  EXPECT_NEAR(lines.y, 2 * one.y, 1);
  const Vec2 wrapped = fonts.Measure("one two three four", "", 40, static_cast<int>(two.x));
  EXPECT_GT(wrapped.y, one.y * 1.5f);
  EXPECT_LE(wrapped.x, two.x + 1);
}

// A fallback face is opened only for text the default face cannot draw: a fallback that is
// no font at all goes unnoticed by Latin text and is tried (and warned about) by CJK text,
// which still draws from the system's CJK face ahead of it.
TEST(UiText, FallbackFaceOpenedOnlyForCharactersTheDefaultLacks) {
  const auto bogus = std::filesystem::temp_directory_path() /
                     ("loopstage_not_a_font_" +
                      std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".ttf");
  std::ofstream(bogus) << "not a font";
  FontLibrary fonts;
  ASSERT_TRUE(fonts.Ready());
  ASSERT_TRUE(fonts.HasGlyph(U'\u8BBE')) << "no CJK fallback face on this system";
  fonts.AddFallbackFace(bogus.string());
  LogCapture capture;
  ASSERT_TRUE(fonts.Rasterize("Unlock all characters", "", 30));
  EXPECT_GT(fonts.Measure("Settings\nHelp", "", 30).x, 0);
  EXPECT_TRUE(fonts.HasGlyph(U'A', 30));
  EXPECT_FALSE(capture.Contains(bogus.string()));
  auto cjk = fonts.Rasterize("Loop \u8BBE\u7F6E", "", 30);
  EXPECT_TRUE(capture.Contains(bogus.string()));
  ASSERT_TRUE(cjk);
  EXPECT_GT(cjk->Width(), fonts.Rasterize("Loop ", "", 30)->Width() + 20);
  std::filesystem::remove(bogus);
}

}  // namespace
}  // namespace engine
