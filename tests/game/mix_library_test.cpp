// The mix folder: a name the player types stays a file name of the folder, and what does not
// read is listed with its problem rather than left out.
#include <gtest/gtest.h>

#include <fstream>

#include "game/mix/mix_library.h"

namespace {
namespace fs = std::filesystem;

// The name is cut to 40 characters, and the line number keeps apart tests whose names begin alike.
// Parameterised cases share one line, so their own suffix must fall within those 40 characters.
fs::path Scratch() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path dir = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "mix_library" /
                 (std::string(info->name()).substr(0, 40) + std::to_string(info->line()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

MixDocument OneAction() {
  MixDocument mix;
  mix.length = 48000;
  mix.actions.push_back(MixAction::Of(0, MixActionKind::Place, 0, "Thumpo"));
  return mix;
}

// name labels the test and must suit gtest, which takes letters, digits and underscores; typed is
// the raw text given to Rename.
struct BadName {
  const char* name;
  std::string typed;
};

class MixLibraryBadName : public ::testing::TestWithParam<BadName> {};

// A refusal has to explain itself, keep the file under its old name and leave no second file
// behind.
TEST_P(MixLibraryBadName, IsRefusedAndTheFileStays) {
  const MixLibrary library(Scratch());
  const auto file = library.Save(OneAction(), std::chrono::system_clock::now());
  ASSERT_TRUE(file);
  std::string error;
  EXPECT_FALSE(library.Rename(*file, GetParam().typed, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::exists(*file));
  EXPECT_EQ(library.List().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Names, MixLibraryBadName,
                         ::testing::Values(BadName{"Empty", ""}, BadName{"Parent", ".."},
                                           BadName{"Slash", "../../etc/x"},
                                           BadName{"Hidden", ".secret"}, BadName{"Control", "a\nb"},
                                           BadName{"Long", std::string(200, 'a')}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MixLibrary, SavesUnderNewNamesListsDamagedFilesAndRenames) {
  const fs::path dir = Scratch();
  const MixLibrary library(dir);
  // Both saves get the same moment, so a name made from the time alone would collide and the
  // second mix would replace the first.
  const auto when = std::chrono::system_clock::now();
  const auto first = library.Save(OneAction(), when);
  const auto second = library.Save(OneAction(), when);
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  // The temporary stream closes at the end of this statement, so the broken file is complete
  // before List reads the folder. The mixes folder itself exists thanks to the saves above.
  std::ofstream(dir / "mixes" / "broken.loopmix") << "{";
  const auto listed = library.List();
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(std::count_if(listed.begin(), listed.end(),
                          [](const MixEntry& e) { return !e.problem.empty(); }),
            1);
  // The player types the bare name; the library adds the extension.
  const auto renamed = library.Rename(*first, "Sunday jam");
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->filename(), "Sunday jam.loopmix");
  EXPECT_FALSE(library.Rename(*second, "Sunday jam"));  // taken
  EXPECT_FALSE(library.Delete(dir / "elsewhere.loopmix"));
}

}  // namespace
