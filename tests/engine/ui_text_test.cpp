#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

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

// Labels kept between runs, each test in a folder of its own.
class KeptLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    root = std::filesystem::temp_directory_path() /
           ("loopstage_kept_labels_" + std::string(test->name()) + "_" +
            std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    kept = root / "labels";
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  // One run of a font library keeping labels in `kept`, drawing `text` as a kept label.
  [[nodiscard]] std::shared_ptr<Texture> KeptRun(const std::string& text, int pixelSize,
                                                 int alignment = 1,
                                                 const std::string& face = "") const {
    FontLibrary fonts;
    fonts.KeepIn(kept);
    return fonts.Rasterize(text, face, pixelSize, 0, alignment, true);
  }
  [[nodiscard]] std::vector<std::filesystem::path> KeptFiles() const {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::exists(kept))
      for (const auto& entry : std::filesystem::directory_iterator(kept))
        files.push_back(entry.path());
    return files;
  }
  // Writes `alpha` over every coverage byte of the one kept file: a library that shows it read
  // the file, not the font.
  void MarkKeptPicture(uint8_t alpha, size_t pixels) const {
    const auto files = KeptFiles();
    ASSERT_EQ(files.size(), 1u);
    std::fstream file(files[0], std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(-static_cast<std::streamoff>(pixels), std::ios::end);
    const std::string marks(pixels, static_cast<char>(alpha));
    file.write(marks.data(), static_cast<std::streamsize>(marks.size()));
    ASSERT_TRUE(file.good());
  }
  [[nodiscard]] static int WarningsNaming(const LogCapture& capture, const std::string& fragment) {
    const auto lines = capture.Lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) {
      return l.level == LogLevel::Warning && l.text.find(fragment) != std::string::npos;
    }));
  }
  [[nodiscard]] static bool AllAlpha(const Texture& picture, uint8_t alpha) {
    const auto& rgba = picture.Pixels();
    for (size_t i = 3; i < rgba.size(); i += 4)
      if (rgba[i] != alpha) return false;
    return true;
  }

  std::filesystem::path root, kept;
};

TEST_F(KeptLabels, ALaterRunReadsTheKeptPictureAndOnlyForKeptLabels) {
  FontLibrary fresh;
  const auto drawn = fresh.Rasterize("Loopstage", "", 48, 0, 1);
  ASSERT_TRUE(drawn);
  {
    FontLibrary first;
    first.KeepIn(kept);
    const auto keptPicture = first.Rasterize("Loopstage", "", 48, 0, 1, true);
    ASSERT_TRUE(keptPicture);
    EXPECT_EQ(keptPicture->Pixels(), drawn->Pixels());
    EXPECT_TRUE(first.Rasterize("not kept", "", 48));
  }
  ASSERT_EQ(KeptFiles().size(), 1u);
  const auto read = KeptRun("Loopstage", 48);  // what it reads is exactly what was drawn
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Width(), drawn->Width());
  EXPECT_EQ(read->Pixels(), drawn->Pixels());
  const size_t pixels = static_cast<size_t>(drawn->Width()) * drawn->Height();
  MarkKeptPicture(0x7F, pixels);
  const auto marked = KeptRun("Loopstage", 48);
  ASSERT_TRUE(marked);
  EXPECT_TRUE(AllAlpha(*marked, 0x7F)) << "the kept picture was not read";
  FontLibrary other;  // the same text not asked to be kept, or laid out otherwise, is drawn
  other.KeepIn(kept);
  EXPECT_EQ(other.Rasterize("Loopstage", "", 48, 0, 1)->Pixels(), drawn->Pixels());
  EXPECT_FALSE(AllAlpha(*other.Rasterize("Loopstage", "", 48, 0, 2, true), 0x7F));
}

// A font updated since the label was kept (its date or size changed) draws the label anew and
// keeps the new picture.
TEST_F(KeptLabels, AnUpdatedFaceIsRasterisedAnew) {
  FontLibrary probe;
  ASSERT_TRUE(probe.Ready());
  const auto face = root / "face.ttf";
  std::filesystem::copy_file(probe.DefaultFace(), face);
  const auto drawn = probe.Rasterize("Loop", face.string(), 40, 0, 0);
  ASSERT_TRUE(drawn);
  ASSERT_TRUE(KeptRun("Loop", 40, 0, face.string()));
  MarkKeptPicture(0x7F, static_cast<size_t>(drawn->Width()) * drawn->Height());
  std::filesystem::last_write_time(face,
                                   std::filesystem::last_write_time(face) + std::chrono::hours(1));
  LogCapture capture;
  const auto redrawn = KeptRun("Loop", 40, 0, face.string());
  ASSERT_TRUE(redrawn);
  EXPECT_EQ(redrawn->Pixels(), drawn->Pixels());
  EXPECT_TRUE(capture.Lines().empty());
  EXPECT_EQ(KeptFiles().size(), 2u);  // the stale file is left; the new one kept beside it
}

// A kept file cut short, emptied or not a kept label at all: a warning naming it, the label
// drawn from the font, and a sound file kept in its place for the next run.
TEST_F(KeptLabels, ABrokenKeptFileIsRasterisedAgainAndReplaced) {
  FontLibrary fresh;
  const auto drawn = fresh.Rasterize("Loopstage", "", 36, 0, 1);
  ASSERT_TRUE(drawn);
  const std::vector<std::function<void(const std::filesystem::path&)>> breaks = {
      [](const std::filesystem::path& f) {
        std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2);
      },
      [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 0); },
      [](const std::filesystem::path& f) { std::ofstream(f, std::ios::trunc) << "LSLABEL1 no"; },
  };
  for (size_t i = 0; i < breaks.size(); ++i) {
    SCOPED_TRACE(i);
    std::filesystem::remove_all(kept);
    ASSERT_TRUE(KeptRun("Loopstage", 36));
    ASSERT_EQ(KeptFiles().size(), 1u);
    const auto file = KeptFiles()[0];
    breaks[i](file);
    LogCapture capture;
    const auto redrawn = KeptRun("Loopstage", 36);
    ASSERT_TRUE(redrawn);
    EXPECT_EQ(redrawn->Pixels(), drawn->Pixels());
    EXPECT_EQ(WarningsNaming(capture, file.string()), 1);
    capture.Clear();
    const auto read = KeptRun("Loopstage", 36);  // the replaced file reads without a word
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Pixels(), drawn->Pixels());
    EXPECT_TRUE(capture.Lines().empty());
  }
}

TEST_F(KeptLabels, AFolderThatCannotBeWrittenWarnsOnceAndStillDraws) {
  std::ofstream(root / "taken") << "a file where the folder would go";
  FontLibrary fonts;
  fonts.KeepIn(root / "taken" / "labels");
  LogCapture capture;
  EXPECT_TRUE(fonts.Rasterize("Loopstage", "", 40, 0, 1, true));
  EXPECT_TRUE(fonts.Rasterize("Loading", "", 40, 0, 1, true));
  EXPECT_EQ(WarningsNaming(capture, "cannot keep labels"), 1);
}

}  // namespace
}  // namespace engine
