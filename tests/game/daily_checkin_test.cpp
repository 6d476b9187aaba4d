/*
 * Drives the daily check-in popup on a headless engine with a clock that the tests set. Checkin
 * builds the popup, its seven slots and a fresh player record; a test then moves the date, calls
 * ReceiverCharacter or Show, and reads the outcome from the record and from the slots' texts and
 * colours. The record is the global RuntimeStorageData::Player, so only one Checkin may be alive
 * at a time.
 */
#include "game/popups/daily_ui_canvas.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/storage/runtime_storage_data.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {

const std::vector<std::string> kRewards = {"Breaker", "Dingle", "Wobbler", "Droner",
                                           "Arpo",    "Padma",  "Hummel"};

// The check-in popup with seven reward slots as the scene holds them; the "Text (TMP)" of the
// second slot sits one level deeper, under a frame.
struct Checkin {
  Checkin() {
    engine::Log::SetConsoleEnabled(false);
    RuntimeStorageData::Player = std::make_unique<PlayerSerializable>();
    device = &runner.GetEngine().AddService<engine::Device>();
    // SetDate converts with the same zero offset, so a date given by a test is the local date on a
    // machine in any time zone.
    device->SetUtcOffset(std::chrono::seconds(0));
    SetDate(2026, 3, 4, 10);
    auto& scene = runner.GetScene();
    auto& root = scene.CreateObject("CheckinPopup");
    // Starts hidden, so that ActiveSelf after Show proves that Show opened it.
    root.SetActive(false);
    popup = &root.AddComponent<DailyUICanvas>();
    popup->popup = Popup::Checkin;
    for (size_t i = 0; i < kRewards.size(); ++i) {
      auto& slot = scene.CreateObject(kRewards[i], &root);
      images.push_back(&scene.CreateObject("Image", &slot).AddComponent<engine::Image>());
      engine::SceneObject* textParent = &slot;
      if (i == 1) textParent = &scene.CreateObject("Frame", &slot);
      auto& text = scene.CreateObject("Text (TMP)", textParent).AddComponent<engine::Text>();
      text.text = "Day " + std::to_string(i + 1);
      texts.push_back(&text);
      popup->contents.push_back(&slot);
    }
  }
  ~Checkin() { RuntimeStorageData::Player.reset(); }

  void SetDate(int year, int month, int day, int hour = 12) {
    device->SetNowOverride(
        engine::FromLocalDateTime({year, month, day, hour, 0, 0}, std::chrono::seconds(0)));
  }
  PlayerSerializable& Player() { return *RuntimeStorageData::Player; }
  // A claim shows in two places, the text and the grey picture, and both must have changed.
  [[nodiscard]] bool Claimed(size_t i) const {
    return texts[i]->text == "Claimed" &&
           images[i]->color == engine::Color::FromBytes(0x85, 0x85, 0x85);
  }
  [[nodiscard]] bool Unlocked(const std::string& id) {
    for (const auto& u : Player().CharacterUnlocks)
      if (u.Id == id) return true;
    return false;
  }

  // Holds the scene; the raw pointers below lead into it and are valid only as long as it lives.
  engine::HeadlessRunner runner;
  engine::Device* device = nullptr;
  DailyUICanvas* popup = nullptr;
  std::vector<engine::Image*> images;
  std::vector<engine::Text*> texts;
};

TEST(DailyCheckin, ClaimsOnConsecutiveDaysSucceedAndASecondOnOneDayDoesNot) {
  Checkin c;
  c.popup->ReceiverCharacter("Breaker");
  EXPECT_EQ(c.Player().NumberOfCheckIn, 1);
  EXPECT_EQ(c.Player().DayCheckIn, 4);
  EXPECT_TRUE(c.Unlocked("Breaker"));
  EXPECT_TRUE(c.Claimed(0));

  c.SetDate(2026, 3, 4, 23);
  c.popup->ReceiverCharacter("Dingle");
  EXPECT_EQ(c.Player().NumberOfCheckIn, 1) << "a second claim on the same day";
  EXPECT_FALSE(c.Unlocked("Dingle"));
  EXPECT_FALSE(c.Claimed(1));

  // Midnight, one hour after the refused attempt: a new calendar day is enough, and 24 hours need
  // not have passed.
  c.SetDate(2026, 3, 5, 0);
  c.popup->ReceiverCharacter("Dingle");
  EXPECT_EQ(c.Player().NumberOfCheckIn, 2);
  EXPECT_EQ(c.Player().DayCheckIn, 5);
  EXPECT_TRUE(c.Unlocked("Dingle"));
  EXPECT_TRUE(c.Claimed(1)) << "found below the slot's direct children";
}

TEST(DailyCheckin, OnlyTheDayOfTheMonthIsComparedWithTheLastClaim) {
  Checkin c;
  c.SetDate(2026, 3, 5);
  c.popup->ReceiverCharacter("Breaker");
  ASSERT_EQ(c.Player().NumberOfCheckIn, 1);
  // 31 days later, but again the 5th, which equals the stored DayCheckIn of 5.
  c.SetDate(2026, 4, 5);
  c.popup->ReceiverCharacter("Dingle");
  EXPECT_EQ(c.Player().NumberOfCheckIn, 1) << "the 5th of the next month is refused";
  c.SetDate(2026, 4, 6);
  c.popup->ReceiverCharacter("Dingle");
  EXPECT_EQ(c.Player().NumberOfCheckIn, 2) << "the 6th is accepted";
  EXPECT_EQ(c.Player().DayCheckIn, 6);
}

TEST(DailyCheckin, OnlyTheNextRewardInOrderCanBeClaimedAndNoneAfterTheLast) {
  Checkin c;
  c.popup->ReceiverCharacter("Dingle");
  EXPECT_EQ(c.Player().NumberOfCheckIn, 0) << "out of order";
  EXPECT_EQ(c.Player().DayCheckIn, 0);
  EXPECT_TRUE(c.Player().CharacterUnlocks.empty());
  for (size_t i = 0; i < kRewards.size(); ++i) {
    c.SetDate(2026, 5, static_cast<int>(i) + 1);
    c.popup->ReceiverCharacter(kRewards[i]);
  }
  EXPECT_EQ(c.Player().NumberOfCheckIn, 7);
  // A day not used before, so the refusals below come from the finished row and not from the rule
  // of one claim a day.
  c.SetDate(2026, 5, 20);
  c.popup->ReceiverCharacter("Hummel");
  c.popup->ReceiverCharacter("Breaker");
  EXPECT_EQ(c.Player().NumberOfCheckIn, 7) << "all claimed";
  EXPECT_EQ(c.Player().DayCheckIn, 7);
  EXPECT_EQ(c.Player().CharacterUnlocks.size(), 7u);
}

// Writes the record directly, as if three days had been claimed. Slots 0 to 2 turn grey, slot 3 is
// next, and slots 4 to 6 are faded to an alpha of 0.45.
TEST(DailyCheckin, OpeningGreysTheClaimedSlotsAndLeavesTheOthers) {
  Checkin c;
  c.Player().NumberOfCheckIn = 3;
  c.Player().DayCheckIn = 3;
  c.popup->Show(Popup::Checkin);
  EXPECT_TRUE(c.popup->Object().ActiveSelf());
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(c.Claimed(i)) << i;
  for (size_t i = 3; i < kRewards.size(); ++i) {
    EXPECT_FALSE(c.Claimed(i)) << i;
    EXPECT_EQ(c.texts[i]->text, "Day " + std::to_string(i + 1));
    // The next day's picture in full colour, the days after it faded.
    const engine::Color expected = i == 3 ? engine::Color::White() : engine::Color{1, 1, 1, 0.45f};
    EXPECT_EQ(c.images[i]->color, expected);
  }
}

// A count of 12 with seven slots must neither index past the row in Show nor let ReceiverCharacter
// add a claim.
TEST(DailyCheckin, MoreClaimsOnRecordThanSlotsStayWithinTheRow) {
  Checkin c;
  c.Player().NumberOfCheckIn = 12;
  c.popup->Show(Popup::Checkin);
  for (size_t i = 0; i < kRewards.size(); ++i) EXPECT_TRUE(c.Claimed(i));
  c.popup->ReceiverCharacter("Breaker");
  EXPECT_EQ(c.Player().NumberOfCheckIn, 12);
}

}  // namespace
