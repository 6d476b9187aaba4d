/*
 * Checks how the player and sound records turn into JSON and back. Writing is compared as exact
 * text, because field order and number format decide the bytes that are later encoded into a save
 * file. Reading is lenient about missing and unknown keys but strict about types, with errors that
 * name the field. The remaining tests cover looking up and adding character unlocks, where the
 * time text depends on the device's clock and culture.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/json/json_fields.h"
#include "base/storage/player_serializable.h"
#include "base/storage/sound_serializable.h"
#include "storage_test_env.h"

namespace {

using nlohmann::ordered_json;

TEST(SoundSerializable, DefaultsWriteCompactlyInFieldOrder) {
  EXPECT_EQ(ordered_json(SoundSerializable{}).dump(),
            R"({"isSound":true,"volumeSound":1.0,"isMusic":true,"volumeMusic":1.0,)"
            R"("isVibrate":true})");
}

TEST(SoundSerializable, VolumesWriteTheirShortestText) {
  SoundSerializable sound;
  // 0.7f widened to double is about 0.699999988, so writing "0.7" requires the shortest text that
  // still reads back as the same float. The comparison at the end of the test checks that round
  // trip.
  sound.volumeSound = 0.7f;
  sound.volumeMusic = 0.0f;
  EXPECT_EQ(ordered_json(sound).dump(),
            R"({"isSound":true,"volumeSound":0.7,"isMusic":true,"volumeMusic":0.0,)"
            R"("isVibrate":true})");
  EXPECT_EQ(ordered_json(sound).get<SoundSerializable>(), sound);
}

TEST(PlayerSerializable, WritesEveryFieldInOrder) {
  PlayerSerializable player;
  player.Id = "device-1";
  player.Gold = 42;
  player.Language = "Vietnamese";
  player.CharacterUnlocks = {{"Boom", "3/4/2026 10:00:00 AM"}};
  player.DayCheckIn = 17;
  player.NumberOfCheckIn = 3;
  player.NumberOfAd = 2;
  player.Modes = {"Normal", "Battle", "Normal"};
  EXPECT_EQ(ordered_json(player).dump(),
            R"({"Id":"device-1","Gold":42,"Language":"Vietnamese",)"
            R"("CharacterUnlocks":[{"Id":"Boom","Time":"3/4/2026 10:00:00 AM"}],)"
            R"("DayCheckIn":17,"NumberOfCheckIn":3,"NumberOfAd":2,)"
            R"("Modes":["Normal","Battle","Normal"]})");
}

TEST(PlayerSerializable, DefaultsFollowTheTableAndIdIsTheDevicesIdentifier) {
  {
    PlayerSerializable player;  // no engine: no device to ask
    EXPECT_EQ(player.Id, "");
  }
  // The record picks up its Id when it is constructed, so the environment has to exist before the
  // next line.
  storage_test::Env env;
  PlayerSerializable player;
  EXPECT_EQ(player.Id, env.Device().UniqueIdentifier());
  EXPECT_EQ(player.Id.size(), 32u);
  EXPECT_EQ(player.Gold, 0);
  EXPECT_EQ(player.Language, "English");
  EXPECT_TRUE(player.CharacterUnlocks.empty());
  EXPECT_EQ(player.DayCheckIn, 0);
  EXPECT_EQ(player.NumberOfCheckIn, 0);
  EXPECT_EQ(player.NumberOfAd, 0);
  EXPECT_TRUE(player.Modes.empty());
}

TEST(PlayerSerializable, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
  // A null "Modes" counts as missing and leaves the list empty, and the unknown "Shiny" is skipped
  // whatever its type.
  auto player = ordered_json::parse(R"({"Gold":7,"Shiny":[1,2],"Modes":null,"Language":"Thai"})")
                    .get<PlayerSerializable>();
  EXPECT_EQ(player.Gold, 7);
  EXPECT_EQ(player.Language, "Thai");
  EXPECT_TRUE(player.Modes.empty());
  EXPECT_EQ(player.NumberOfCheckIn, 0);

  auto sound = ordered_json::parse(R"({"isMusic":false,"extra":true})").get<SoundSerializable>();
  SoundSerializable expected;
  expected.isMusic = false;
  EXPECT_EQ(sound, expected);
}

TEST(PlayerSerializable, RoundTripKeepsDuplicateModesAndEveryUnlock) {
  PlayerSerializable player;
  for (int i = 0; i < 3; ++i) player.Modes.push_back("Horror");
  player.CharacterUnlocks = {{"A", "t1"}, {"B", "t2"}};
  // A negative amount comes back unchanged: reading does not clamp it to zero.
  player.Gold = -3;
  // Going through dump and parse tests the written text, not just the in-memory JSON value.
  auto back = ordered_json::parse(ordered_json(player).dump()).get<PlayerSerializable>();
  EXPECT_EQ(back.Modes, player.Modes);
  ASSERT_EQ(back.CharacterUnlocks.size(), 2u);
  EXPECT_EQ(back.CharacterUnlocks[1].Id, "B");
  EXPECT_EQ(back.CharacterUnlocks[1].Time, "t2");
  EXPECT_EQ(back.Gold, -3);
}

struct WrongTypeCase {
  const char* json;
  const char* field;  // must appear in the error
};

class RecordWrongType : public ::testing::TestWithParam<WrongTypeCase> {};

TEST_P(RecordWrongType, ThrowsNamingTheField) {
  try {
    (void)ordered_json::parse(GetParam().json).get<PlayerSerializable>();
    // FAIL returns from the test, so it is reached only when the conversion threw nothing. An
    // exception of another type passes the handler below and fails the test as well.
    FAIL() << "no error for " << GetParam().json;
  } catch (const JsonFieldError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().field), std::string::npos) << e.what();
  }
}

// Numbers that do not fit are refused rather than converted: 1e20 exceeds every 64-bit integer,
// and 2.5 would lose its fraction. A bad list element is reported with its zero-based index, as in
// "Modes"[1], while a bad member inside an element is reported by its own name. A top level that
// is not an object has no field to name, so the message names the record.
INSTANTIATE_TEST_SUITE_P(
    Fields, RecordWrongType,
    ::testing::Values(WrongTypeCase{R"({"Gold":"many"})", "\"Gold\""},
                      WrongTypeCase{R"({"Gold":1e20})", "\"Gold\""},
                      WrongTypeCase{R"({"Gold":2.5})", "\"Gold\""},
                      WrongTypeCase{R"({"Language":3})", "\"Language\""},
                      WrongTypeCase{R"({"Modes":"Normal"})", "\"Modes\""},
                      WrongTypeCase{R"({"Modes":["Normal",1]})", "\"Modes\"[1]"},
                      WrongTypeCase{R"({"CharacterUnlocks":[{"Id":3}]})", "\"Id\""},
                      WrongTypeCase{R"({"CharacterUnlocks":[7]})", "\"CharacterUnlocks\"[0]"},
                      WrongTypeCase{R"([1,2])", "player record"}));

TEST(SoundSerializable, WrongTypeNamesTheField) {
  // The integer 1 is not accepted as a boolean.
  EXPECT_THROW((void)ordered_json::parse(R"({"isSound":1})").get<SoundSerializable>(),
               JsonFieldError);
  // 1e300 is a valid double but far above the largest float, about 3.4e38, so it is refused
  // instead of becoming infinity.
  EXPECT_THROW((void)ordered_json::parse(R"({"volumeMusic":1e300})").get<SoundSerializable>(),
               JsonFieldError);
  // Whole numbers are accepted for a float field, so "1" need not be written as "1.0".
  EXPECT_EQ(ordered_json::parse(R"({"volumeMusic":1})").get<SoundSerializable>().volumeMusic, 1.0f);
}

TEST(PlayerSerializable, GetCharacterUnlockDataFindsTheFirstExactMatch) {
  PlayerSerializable player;
  // Matching is case-sensitive and covers the whole name, and the earliest of two equal names
  // wins: "Boom" gives "first", "boom" gives "lower", and "Boo" gives null.
  player.CharacterUnlocks = {{"Boom", "first"}, {"boom", "lower"}, {"Boom", "second"}};
  ASSERT_NE(player.GetCharacterUnlockData("Boom"), nullptr);
  EXPECT_EQ(player.GetCharacterUnlockData("Boom")->Time, "first");
  EXPECT_EQ(player.GetCharacterUnlockData("boom")->Time, "lower");
  EXPECT_EQ(player.GetCharacterUnlockData("Boo"), nullptr);
}

TEST(PlayerSerializable, AddingTheSameUnlockTwiceKeepsOneEntryWithTheLaterTime) {
  storage_test::Env env;
  using namespace std::chrono;
  // The stored time is formatted text, so culture and UTC offset are fixed here; otherwise the
  // expected strings would depend on the machine. Under en-US the month comes first, making
  // "3/4/2026" the fourth of March.
  env.Device().SetCulture(engine::Device::CultureForLocale("en-US"));
  env.Device().SetUtcOffset(seconds{0});
  env.Device().SetNowOverride(sys_days{2026y / March / 4} + 9h + 5min);
  PlayerSerializable player;
  player.AddCharacterUnlockData("Boom");
  player.AddCharacterUnlockData("Other");
  env.Device().SetNowOverride(sys_days{2026y / March / 4} + 15h + 30min + 2s);
  player.AddCharacterUnlockData("Boom");
  // The second "Boom" updates the existing entry in place: it stays first with 15:30:02 written as
  // "3:30:02 PM", and "Other" keeps its own time.
  ASSERT_EQ(player.CharacterUnlocks.size(), 2u);
  EXPECT_EQ(player.CharacterUnlocks[0].Id, "Boom");
  EXPECT_EQ(player.CharacterUnlocks[0].Time, "3/4/2026 3:30:02 PM");
  EXPECT_EQ(player.CharacterUnlocks[1].Time, "3/4/2026 9:05:00 AM");
}

}  // namespace
