/*
 * Launches the game's controller in a headless engine and watches the loading bar, the log and the
 * record files it writes. One fixture builds the services, the loading screen and the controller,
 * and each test then runs frames to move time on. The records live in static storage shared by all
 * launches, so the fixture resets them when it ends. The coin cases call the controller directly
 * and run no frames.
 */
#include "game/session/manager.h"
#include "manager_rig.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/storage/runtime_storage_data.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/preferences.h"
#include "engine/tween/tween_manager.h"
#include "game/screens/loading_canvas.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own emptied folder, so files from an earlier run cannot pass for a fresh
// save. Call it once per test: a second call wipes what the first launch wrote. Parameterised
// names hold slashes, as in "Cases/ManagerCoins.SpendsOnlyWhatThePlayerHas/0", so the path can be
// several levels deep.
fs::path FreshDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path dir = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "manager" /
                 (std::string(info->test_suite_name()) + "." + info->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A launch scene: platform services, tweens, the loading screen and the controller.
struct Launch {
  explicit Launch(const fs::path& dataDir) {
    prefs = &loopstage_test::AddLaunchServices(runner.GetEngine(), dataDir);

    auto& scene = runner.GetScene();
    auto& screen = scene.CreateObject("LoadingCanvas");
    canvas = &screen.AddComponent<LoadingCanvas>();
    canvas->canvasGroup = &screen.AddComponent<engine::AlphaGroup>();
    canvas->progress = &scene.CreateObject("Progress", &screen).AddComponent<engine::Image>();
    // The callback keeps this, so a Launch must stay where it was built; a copy's banner requests
    // would be counted in the old object.
    canvas->showBanner = [this] { ++bannerRequests; };

    // The controller's fields come from the scene before it wakes.
    auto& holder = scene.CreateObject("Manager");
    holder.SetActive(false);
    manager = &holder.AddComponent<Manager>();
    manager->loadingCanvas = canvas;
    holder.SetActive(true);
  }
  // Runs before the members are destroyed, so the static records are dropped while the engine
  // still exists.
  ~Launch() { RuntimeStorageData::Reset(); }

  [[nodiscard]] float Bar() const { return canvas->progress->fillAmount; }

  // Declared first and so destroyed last; the pointers below lead into its engine and scene and
  // are of no use after it.
  engine::HeadlessRunner runner;
  engine::Preferences* prefs = nullptr;
  LoadingCanvas* canvas = nullptr;
  Manager* manager = nullptr;
  int bannerRequests = 0;
};

TEST(Manager, FirstLaunchMakesDefaultsAndWritesNothingUntilThePause) {
  const fs::path dir = FreshDir();
  engine::LogCapture log;
  Launch launch(dir);
  EXPECT_TRUE(RuntimeStorageData::IsReady());
  EXPECT_EQ(launch.prefs->GetInt("Data"), 1);
  launch.runner.Frames(10);
  const fs::path playerFile = RuntimeStorageData::GetPath(RuntimeStorageData::DATATYPE::PLAYER);
  const fs::path soundFile = RuntimeStorageData::GetPath(RuntimeStorageData::DATATYPE::SOUND);
  EXPECT_FALSE(fs::exists(playerFile));
  EXPECT_FALSE(fs::exists(soundFile));

  launch.runner.Pause(true);
  EXPECT_TRUE(fs::exists(playerFile));
  EXPECT_TRUE(fs::exists(soundFile));
  // With the file from the pause removed, its return can only come from a new write on resume.
  fs::remove(playerFile);
  launch.runner.Pause(false);
  EXPECT_TRUE(fs::exists(playerFile));  // saved again on the way back
  const auto texts = log.Texts();
  const auto pauseTrue = std::find(texts.begin(), texts.end(), "Application Pause True");
  const auto pauseFalse = std::find(texts.begin(), texts.end(), "Application Pause False");
  ASSERT_NE(pauseTrue, texts.end());
  ASSERT_NE(pauseFalse, texts.end());
  EXPECT_LT(pauseTrue, pauseFalse);
}

TEST(Manager, SecondLaunchReadsTheSavedRecords) {
  const fs::path dir = FreshDir();
  {
    // The inner block ends the first launch and resets the static records before the second is
    // built, so 42 has to come from the file.
    Launch first(dir);
    RuntimeStorageData::Player->Gold = 42;
    first.runner.Quit();
  }
  Launch second(dir);
  ASSERT_TRUE(RuntimeStorageData::IsReady());
  EXPECT_EQ(RuntimeStorageData::Player->Gold, 42);
}

// The bar climbs 0.9 in 15 s, or 0.06 a second, so half the time gives 7.5 * 0.06 = 0.45. The last
// tenth is filled only after loading has ended.
TEST(Manager, WithoutAnAdTheBarFillsTo09In15SecondsThenTo1) {
  engine::LogCapture log;
  Launch launch(FreshDir());
  launch.runner.RunSeconds(7.5);
  EXPECT_NEAR(launch.Bar(), 0.45f, 0.01f);
  EXPECT_TRUE(launch.manager->IsLoading);
  launch.runner.RunSeconds(7.5);
  EXPECT_NEAR(launch.Bar(), 0.9f, 0.01f);
  EXPECT_FALSE(launch.manager->IsLoading);
  launch.runner.RunSeconds(1.0);
  EXPECT_NEAR(launch.Bar(), 1.0f, 1e-4);
  launch.runner.RunSeconds(0.35);  // the fade
  EXPECT_FALSE(launch.canvas->Object().ActiveSelf());
  EXPECT_EQ(launch.bannerRequests, 1);
  EXPECT_EQ(log.Count("[Manager] Complete ad"), 1);
}

TEST(Manager, AnEarlyCompleteEndsLoadingOnceAndJumpsTheBar) {
  engine::LogCapture log;
  Launch launch(FreshDir());
  // After 3 s the slow fill has reached only about 0.18, so 0.9 right after the call is a jump.
  launch.runner.RunSeconds(3);
  launch.manager->CompleteOpenAd();
  EXPECT_FALSE(launch.manager->IsLoading);
  EXPECT_NEAR(launch.Bar(), 0.9f, 1e-4);
  launch.runner.RunSeconds(1.0);
  EXPECT_NEAR(launch.Bar(), 1.0f, 1e-4);
  launch.manager->CompleteOpenAd();
  // Runs past the 15 s mark, where the ordinary end of loading would log a second completion if
  // the early one had not replaced it.
  launch.runner.RunSeconds(15);
  EXPECT_EQ(log.Count("[Manager] Complete ad"), 1);
  EXPECT_EQ(log.Count("[LoadingCanvas] Show"), 2);
  EXPECT_FALSE(launch.canvas->Object().ActiveSelf());
}

// value is a signed change and after the balance expected; a refused change leaves after equal to
// gold. 3 - 5 would go below zero and is refused, while 5 - 5 = 0 is allowed.
struct CoinCase {
  int gold, value;
  bool confirmed;
  int after;
};

class ManagerCoins : public ::testing::TestWithParam<CoinCase> {};

TEST_P(ManagerCoins, SpendsOnlyWhatThePlayerHas) {
  const CoinCase c = GetParam();
  Launch launch(FreshDir());
  RuntimeStorageData::Player->Gold = c.gold;
  // Means "not called". Zero would not do, because spending 5 of 5 confirms a real balance of 0.
  int confirmed = -1;
  bool rejected = false;
  launch.manager->CaculateRCoin(
      c.value, [&](int balance) { confirmed = balance; }, [&] { rejected = true; });
  EXPECT_EQ(rejected, !c.confirmed);
  EXPECT_EQ(confirmed, c.confirmed ? c.after : -1);
  EXPECT_EQ(RuntimeStorageData::Player->Gold, c.after);
  // A price equal to the balance is still affordable; one coin more is not.
  EXPECT_EQ(launch.manager->IsEnoughRCoin(c.after), true);
  EXPECT_EQ(launch.manager->IsEnoughRCoin(c.after + 1), false);
  launch.manager->CaculateRCoin(-1000, nullptr, nullptr);  // absent actions are fine
}

INSTANTIATE_TEST_SUITE_P(Cases, ManagerCoins,
                         ::testing::Values(CoinCase{3, -5, false, 3}, CoinCase{5, -5, true, 0},
                                           CoinCase{0, 7, true, 7}));

}  // namespace
