// Mix files: every action kind survives a save and a read, and damaged or hostile files are
// refused with a message that names what is wrong.
#include <gtest/gtest.h>

#include <string>

#include "game/mix/mix_document.h"
#include "game/stage/character_data_so.h"

namespace {

// Times are sample positions at 48000 a second, so the mix lasts 10 s and the first actions come
// at 1 s. Times may repeat but not go back, and 479999 is the last sample before the end.
MixDocument EveryKind() {
  MixDocument mix;
  mix.theme = GameStyle::Battle_Single;
  mix.slots = 8;
  mix.length = 480000;
  mix.created = "2026-12-23 01:30:00";
  mix.actions = {
      MixAction::Of(48000, MixActionKind::Place, 2, "beat_1"),
      MixAction::Of(48000, MixActionKind::Place, 3, "voice \"two\""),
      MixAction::Of(96800, MixActionKind::Mute, 2),
      MixAction::Of(120000, MixActionKind::Unmute, 2),
      MixAction::Of(150400, MixActionKind::Solo, 3),
      MixAction::Of(200000, MixActionKind::Unsolo, 3),
      MixAction::Of(240000, MixActionKind::AddSlot),
      MixAction::Of(300000, MixActionKind::Remove, 2),
      MixAction::Of(479999, MixActionKind::Reset),
  };
  return mix;
}

TEST(MixDocument, EveryActionKindRoundTrips) {
  const MixDocument mix = EveryKind();
  // Goes through the written text, so a field lost by either the writer or the reader breaks the
  // comparison. The quotes inside one character name also make the writer escape them.
  const MixReadResult read = ReadMixJson(WriteMixJson(mix));
  ASSERT_TRUE(read.mix) << read.error;
  EXPECT_EQ(*read.mix, mix);
  EXPECT_TRUE(read.notes.empty());
  // The names used in the file must map back to the same kind, or a saved action would return as
  // another one.
  for (const MixAction& action : mix.actions)
    EXPECT_EQ(ParseMixAction(MixActionName(action.kind)), action.kind);
}

// The catalog knows only beat_1, so one Place of the nine actions goes and eight stay. The later
// Solo and Unsolo on slot 3 are kept although the character placed there is gone.
TEST(MixDocument, CharactersTheCatalogLacksAreLeftOutWithANote) {
  CharacterDataSO catalog;
  catalog.Characters.resize(1);
  catalog.Characters[0].ID = "beat_1";
  const MixReadResult read = ReadMixJson(WriteMixJson(EveryKind()), &catalog);
  ASSERT_TRUE(read.mix) << read.error;
  EXPECT_EQ(read.mix->actions.size(), EveryKind().actions.size() - 1);
  ASSERT_EQ(read.notes.size(), 1u);
  EXPECT_EQ(read.notes[0], "unknown character \"voice \"two\"\" at 1.00 s left out");
}

// name becomes the test's name, and message is compared in full, so rewording an error in the
// reader means changing it here too.
struct Hostile {
  const char* name;
  std::string text;
  const char* message;
};

// Returns an object left open after a comma; the caller adds the actions and the closing brace.
// Arguments are raw JSON, so a string brings its own quotes: 7 is a number, "1" in quotes is text.
// The default length of 96000 samples is 2 s.
std::string Header(const std::string& version = "1", const std::string& theme = "\"Normal\"",
                   const std::string& length = "96000") {
  return R"({"format":"loopmix","version":)" + version + R"(,"sampleRate":48000,"theme":)" + theme +
         R"(,"slots":8,"length":)" + length + ",";
}

class MixDocumentHostile : public ::testing::TestWithParam<Hostile> {};

TEST_P(MixDocumentHostile, IsRefusedWithItsMessage) {
  const MixReadResult read = ReadMixJson(GetParam().text);
  EXPECT_FALSE(read.mix);
  EXPECT_EQ(read.error, GetParam().message);
}

// Seconds in the messages are samples / 48000 to two decimals: 999999999999 gives 20833333.33, 100
// gives 0.00, and 96001 shows as 2.00, the same as the end it passes. Slot 4000000000 does not fit
// a signed 32-bit number, yet the message must show it unchanged. The file of spaces is no JSON
// either, so its message shows that size is checked before parsing.
INSTANTIATE_TEST_SUITE_P(
    Files, MixDocumentHostile,
    ::testing::Values(
        Hostile{"NotJson", "{\"format\": ", "not a mix file (no JSON object)"},
        Hostile{"OtherFormat", R"({"format":"wav"})",
                "not a mix file (\"format\" is not \"loopmix\")"},
        Hostile{"UnknownVersion", Header("7") + R"("actions":[]})",
                "unknown version 7 (this game reads version 1)"},
        Hostile{"VersionAsText", Header("\"1\"") + R"("actions":[]})",
                "the mix: \"version\" is not a whole number"},
        Hostile{"UnknownTheme", Header("1", "\"Disco\"") + R"("actions":[]})",
                "unknown theme \"Disco\""},
        Hostile{"TooLong", Header("1", "\"Normal\"", "999999999999") + R"("actions":[]})",
                "too long: 20833333.33 s (at most 3600.00 s)"},
        Hostile{"TooManyActions",
                Header() + R"("actions":[)" +
                    [] {
                      std::string rows;
                      // The <= makes 20001 rows, one over the limit. Each row is valid by itself
                      // and together they take about 440 kB, well below the file size limit, so
                      // only the count can be the reason for refusal.
                      for (size_t i = 0; i <= MixDocument::kMaxActions; ++i)
                        rows += std::string(i ? "," : "") + R"({"at":0,"do":"reset"})";
                      return rows;
                    }() +
                    "]}",
                "too long: 20001 actions (at most 20000)"},
        Hostile{"OutOfOrder",
                Header() + R"("actions":[{"at":48000,"do":"reset"},{"at":100,"do":"reset"}]})",
                "times out of order: action 2 at 0.00 s comes after one at 1.00 s"},
        Hostile{"PastTheEnd", Header() + R"("actions":[{"at":96001,"do":"reset"}]})",
                "action 1 at 2.00 s is past the mix's end (2.00 s)"},
        Hostile{"NegativeTime", Header() + R"("actions":[{"at":-5,"do":"reset"}]})",
                "action 1: negative time -5"},
        Hostile{"UnknownAction", Header() + R"("actions":[{"at":0,"do":"explode"}]})",
                "action 1: unknown action \"explode\""},
        Hostile{"SlotOutOfRange",
                Header() + R"("actions":[{"at":0,"do":"mute","slot":4000000000}]})",
                "action 1: slot 4000000000 does not exist"},
        Hostile{"PlaceWithoutCharacter",
                Header() + R"("actions":[{"at":0,"do":"place","slot":1}]})",
                "action 1: \"character\" is missing"},
        Hostile{"HugeFile", std::string(MixDocument::kMaxFileBytes + 1, ' '),
                "too long: 4194305 bytes (at most 4194304)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
