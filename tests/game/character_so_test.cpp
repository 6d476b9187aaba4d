/*
 * Checks lookup by identifier, the choice of icon and audio clip for a theme, and the conversion
 * between styles and their names. The character cases share one builder that gives every asset
 * slot its own path, so the returned path alone shows which slot was chosen. Icons are chosen by a
 * mode string, clips by a GameStyle value, and the two mappings differ.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/stage/character_data_so.h"

namespace {

// The order of the four icons matters: default, brainrot, kpop and poppy land at indices 0 to 3,
// and GetIcon picks by position. With id "X", index 2 holds "X/kpop".
CharacterSO MakeCharacter(const std::string& id) {
  CharacterSO c;
  c.ID = id;
  c.Icon = {id + "/icon"};
  for (const char* name : {"default", "brainrot", "kpop", "poppy"}) {
    c.Icons.push_back({id + "/" + name});
  }
  c.AudioClipNormal = {id + "/normal"};
  c.AudioClipHorror = {id + "/horror"};
  c.AudioClipBattle = {id + "/battle"};
  c.AudioClipMonster = {id + "/monster"};
  c.AudioClipMonstrous = {id + "/monstrous"};
  c.AudioClipItalianBrainrot = {id + "/brainrot"};
  return c;
}

TEST(CharacterDataSO, FindReturnsTheFirstEntryWithThatIdentifier) {
  CharacterDataSO catalog;
  catalog.Characters = {MakeCharacter("A"), MakeCharacter("B"), MakeCharacter("A")};
  catalog.Characters[2].Role = "second";
  ASSERT_NE(catalog.Find("A"), nullptr);
  // Comparing addresses rather than IDs tells the first "A" from the duplicate at index 2, and
  // shows that Find points into the catalog itself.
  EXPECT_EQ(catalog.Find("A"), &catalog.Characters[0]);
  EXPECT_EQ(catalog.Find("B"), &catalog.Characters[1]);
  EXPECT_EQ(catalog.Find("C"), nullptr);
  EXPECT_EQ(catalog.Find("a"), nullptr);  // ordinal: case matters
  EXPECT_EQ(catalog.Find("A_ads"), nullptr);
}

struct IconCase {
  std::string mode;
  std::string icon;
  friend void PrintTo(const IconCase& c, std::ostream* os) { *os << '"' << c.mode << '"'; }
};

class CharacterGetIcon : public ::testing::TestWithParam<IconCase> {};

TEST_P(CharacterGetIcon, PicksTheThemeIcon) {
  EXPECT_EQ(MakeCharacter("X").GetIcon(GetParam().mode).path, GetParam().icon);
}

// Only three exact mode names leave the default icon. Matching is case-sensitive, so "kpop" falls
// back to "X/default", as the empty mode does.
INSTANTIATE_TEST_SUITE_P(
    Content, CharacterGetIcon,
    ::testing::Values(IconCase{"Normal", "X/default"}, IconCase{"Battle", "X/default"},
                      IconCase{"Horror", "X/default"}, IconCase{"Battle_Single", "X/default"},
                      IconCase{"ItalianBrainrot", "X/brainrot"}, IconCase{"Kpop", "X/kpop"},
                      IconCase{"PoppyPlaytime", "X/poppy"}, IconCase{"kpop", "X/default"},
                      IconCase{"", "X/default"}));

// The fallback has two steps: with one icon left, Kpop's index 2 is out of range and Icons[0] is
// used; with none left, the separate Icon field is used.
TEST(CharacterSO, GetIconFallsBackWhenIconsAreShort) {
  CharacterSO c = MakeCharacter("X");
  c.Icons.resize(1);
  EXPECT_EQ(c.GetIcon("Kpop").path, "X/default");
  c.Icons.clear();
  EXPECT_EQ(c.GetIcon("Kpop").path, "X/icon");
}

struct ClipCase {
  GameStyle style;
  std::string clip;
  friend void PrintTo(const ClipCase& c, std::ostream* os) { *os << GameStyleName(c.style); }
};

class CharacterGetAudioClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(CharacterGetAudioClip, MapsThemeToClipFamily) {
  EXPECT_EQ(MakeCharacter("X").GetAudioClip(GetParam().style).path, GetParam().clip);
}

// Kpop and PoppyPlaytime share the horror clip although they have icons of their own, and
// Battle_Single yields an empty path.
INSTANTIATE_TEST_SUITE_P(Content, CharacterGetAudioClip,
                         ::testing::Values(ClipCase{GameStyle::Normal, "X/normal"},
                                           ClipCase{GameStyle::Horror, "X/horror"},
                                           ClipCase{GameStyle::Kpop, "X/horror"},
                                           ClipCase{GameStyle::PoppyPlaytime, "X/horror"},
                                           ClipCase{GameStyle::Battle, "X/battle"},
                                           ClipCase{GameStyle::Battle_Single, ""},
                                           ClipCase{GameStyle::Monster, "X/monster"},
                                           ClipCase{GameStyle::Monstrous, "X/monstrous"},
                                           ClipCase{GameStyle::ItalianBrainrot, "X/brainrot"}));

TEST(GameStyle, NamesRoundTrip) {
  for (GameStyle style : kAllGameStyles) {
    EXPECT_EQ(ParseGameStyle(GameStyleName(style)), style);
  }
  // The round trip alone would pass with any consistent spelling, so one name is pinned literally.
  EXPECT_EQ(GameStyleName(GameStyle::Battle_Single), "Battle_Single");
  EXPECT_EQ(ParseGameStyle("battle"), std::nullopt);
}

}  // namespace
