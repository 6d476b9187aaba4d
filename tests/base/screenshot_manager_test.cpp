/*
 * Checks the file names ScreenShotManager builds, then one whole capture from camera to a PNG read
 * back from disk. The offscreen target, folders and clock are set up before the manager is
 * created. The time is pinned with a zero UTC offset, so the file name is known beforehand.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "base/screenshot/screen_shot_manager.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/backend/headless/offscreen_target.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"

namespace {

namespace fs = std::filesystem;

TEST(ScreenShotManager, HourHasNoLeadingZeroMinutesAndSecondsHaveTwoDigits) {
  EXPECT_EQ(ScreenShotManager::FileName({2026, 3, 4, 9, 7, 8}), "Screenshot_20260304_90708.png");
  EXPECT_EQ(ScreenShotManager::FileName({2026, 12, 31, 23, 59, 0}),
            "Screenshot_20261231_235900.png");
  // At midnight the hour is a single 0, so 0:00:05 becomes 00005.
  EXPECT_EQ(ScreenShotManager::FileName({2026, 1, 1, 0, 0, 5}), "Screenshot_20260101_00005.png");
}

TEST(ScreenShotManager, CapturesTheFrameIntoTheScreenshotFolder) {
  const fs::path root = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "screenshot";
  // Clears an earlier run's output, so the picture found must come from this one.
  fs::remove_all(root);
  const fs::path data = root / "data";
  engine::LogCapture logs;
  engine::HeadlessRunner runner;
  engine::OffscreenTarget::Install(runner.GetEngine(), 320, 180);
  const fs::path pictures = root / "Pictures" / "Loopstage";
  // Data and screenshots are different folders, so the checks can tell where the picture is saved
  // from which path is logged.
  runner.GetEngine().AddService<engine::Paths>(engine::Paths::Folders{
      .data = data, .cache = {}, .state = {}, .screenshots = pictures, .recordings = {}});
  auto& device = runner.GetEngine().AddService<engine::Device>();
  device.SetUtcOffset(std::chrono::seconds{0});
  device.SetNowOverride(engine::FromLocalDateTime({2026, 5, 6, 9, 7, 8}, std::chrono::seconds{0}));
  auto& camera = runner.GetScene().CreateObject("Main Camera").AddComponent<engine::Camera>();
  // Nothing else is put in the scene, so the sampled pixel should hold this colour.
  camera.backgroundColor = engine::Color::FromBytes(10, 200, 30);

  auto& manager =
      runner.GetScene().CreateObject("ScreenShotManager").AddComponent<ScreenShotManager>();
  manager.TakeScreenShot();
  EXPECT_TRUE(manager.LastPath().empty());  // waits for the end of the frame
  runner.Frames(1);
  const fs::path expected = pictures / "Screenshot_20260506_90708.png";
  EXPECT_EQ(manager.LastPath(), expected.string());
  auto picture = engine::Texture::LoadPng(expected.string());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width(), 320);
  EXPECT_EQ(picture->PixelAt(10, 10), engine::Color::FromBytes(10, 200, 30));
  const auto texts = logs.Texts();
  // Stops here on a short log, where size() - 2 would wrap around.
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[texts.size() - 2], "Screen Shot Captured");
  // The last line logged is the data folder, not the folder holding the picture.
  EXPECT_EQ(texts.back(), data.string());
}

}  // namespace
