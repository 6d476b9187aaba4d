// What the player paid for (an ad watched towards the unlock-all bonus, a character unlocked
// by an ad, all characters unlocked, a daily reward claimed) is on disk at once: a crash right
// after it, with no pause or quit to save, loses none of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/storage/runtime_storage_data.h"
#include "base/storage/save_file.h"
#include "engine/platform/log.h"
#include "game/popups/daily_ui_canvas.h"
#include "game/popups/unlock_ui_canvas.h"
#include "game/screens/character_ui_handle.h"
#include "game/screens/game_ui_canvas.h"
#include "game/screens/screen_ads.h"
#include "game/session/manager.h"
#include "manager_rig.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Answers inside the call, as if the ad had been watched to its end, so the reward code has
// finished by the time ShowAd returns.
struct WatchedAds : ScreenAds {
  void ShowAd(std::string /*purpose*/, std::function<void(bool)> onComplete) override {
    onComplete(true);
  }
  void ShowBanner() override {}
  void HideBanner() override {}
};

// A running controller over a fresh data folder, and what its player file holds.
struct Game {
  // Members are built in the order they are declared: the folder is emptied first, the rig starts
  // on it, and runner then refers into the rig. Reordering the fields would break this.
  explicit Game(const std::string& name) : dir(Fresh(name)), rig(dir), runner(rig.runner) {
    engine::Log::SetConsoleEnabled(false);
  }
  static fs::path Fresh(const std::string& name) {
    fs::path d = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "paid-changes" / name;
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
  }
  ~Game() { engine::Log::SetConsoleEnabled(true); }
  // Reads the file rather than the records in memory, which would hold the change even if nothing
  // had been saved. A missing file gives an empty object, so the checks fail on their default
  // values instead of throwing.
  [[nodiscard]] Json Saved() const {
    const std::string path = RuntimeStorageData::GetPath(RuntimeStorageData::DATATYPE::PLAYER);
    if (!fs::exists(path)) return Json::object();
    return Json::parse(SaveFile::Decode(SaveFile::ReadAll(path)));
  }
  [[nodiscard]] bool SavedUnlock(const std::string& id) const {
    const Json saved = Saved();
    if (!saved.contains("CharacterUnlocks")) return false;
    for (const auto& u : saved["CharacterUnlocks"])
      if (u["Id"] == id) return true;
    return false;
  }

  fs::path dir;
  loopstage_test::ManagerRig rig;
  engine::HeadlessRunner& runner;
  WatchedAds ads;
};

// pay makes the purchase on a running game, and saved then looks for its trace in the player file
// alone.
struct PaidCase {
  const char* name;
  std::function<void(Game&)> pay;
  std::function<bool(const Game&)> saved;
};

// Every case starts from an empty folder, so counters are expected to go from 0 to exactly 1.
// Objects are named after the character with "_ads" behind it, while the file holds the bare id:
// "Boom_ads" is saved as "Boom".
const PaidCase kCases[] = {
    {"AdTowardsTheBonus",
     [](Game& g) {
       auto& root = g.runner.GetScene().CreateObject("UnlockPopup");
       auto& popup = root.AddComponent<UnlockUICanvas>();
       popup.ads = &g.ads;
       popup.ShowAd();
     },
     [](const Game& g) { return g.Saved().value("NumberOfAd", 0) == 1; }},
    {"CharacterUnlockedByAnAd",
     [](Game& g) {
       // The item is made as a child of the screen, and the screen already has its ads by then,
       // since the press needs them to answer.
       auto& screen = g.runner.GetScene().CreateObject("GameUICanvas");
       screen.AddComponent<GameUICanvas>().ads = &g.ads;
       auto& item = g.runner.GetScene().CreateObject("Boom_ads", &screen);
       item.AddComponent<CharacterUIHandle>().BtnUnlockWithAds();
     },
     [](const Game& g) { return g.SavedUnlock("Boom"); }},
    {"AllCharactersUnlocked",
     [](Game& g) {
       auto& screen = g.runner.GetScene().CreateObject("GameUICanvas");
       auto& canvas = screen.AddComponent<GameUICanvas>();
       // Two items are placed under Content and both must be in the file, so unlocking or saving
       // only the first would fail.
       canvas.Content = &g.runner.GetScene().CreateObject("Content", &screen);
       g.runner.GetScene()
           .CreateObject("Boom_ads", canvas.Content)
           .AddComponent<CharacterUIHandle>();
       g.runner.GetScene()
           .CreateObject("Zap_ads", canvas.Content)
           .AddComponent<CharacterUIHandle>();
       canvas.UnlockAllCharacter();
     },
     [](const Game& g) { return g.SavedUnlock("Boom") && g.SavedUnlock("Zap"); }},
    {"DailyRewardClaimed",
     [](Game& g) {
       auto& root = g.runner.GetScene().CreateObject("CheckinPopup");
       auto& popup = root.AddComponent<DailyUICanvas>();
       popup.contents.push_back(&g.runner.GetScene().CreateObject("Breaker", &root));
       popup.ReceiverCharacter("Breaker");
     },
     [](const Game& g) {
       // One claim leaves two traces, the unlocked character and the check-in count, and both have
       // to reach the disk.
       return g.SavedUnlock("Breaker") && g.Saved().value("NumberOfCheckIn", 0) == 1;
     }},
};

class PaidChange : public ::testing::TestWithParam<PaidCase> {};

// The check runs while the game is still alive, so nothing written during its shutdown can help a
// case pass. On failure the whole saved record is printed.
TEST_P(PaidChange, IsOnDiskBeforeAnyPauseOrQuit) {
  Game game(GetParam().name);
  ASSERT_TRUE(RuntimeStorageData::IsReady());
  GetParam().pay(game);
  // No pause, no quit: the process could die here.
  EXPECT_TRUE(GetParam().saved(game)) << game.Saved().dump();
}

INSTANTIATE_TEST_SUITE_P(Moments, PaidChange, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
