/*
 * Captures the drawn screen into a PNG named after the local time. The public call only starts a
 * task, which resumes at the end of the frame, takes folder and time from the engine's services or
 * their fallbacks, and passes the path to the renderer. The remembered path changes only after the
 * renderer reports success.
 */
#include "base/screenshot/screen_shot_manager.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/render/render_service.h"

// 5 March 2024, 09:07:02 gives "Screenshot_20240305_90702.png"; two calls within one second give
// the same name.
std::string ScreenShotManager::FileName(const engine::LocalDateTime& now) {
  return "Screenshot_" + engine::FormatDateTime(now, kNamePattern) + ".png";
}

void ScreenShotManager::TakeScreenShot() {
  StartCoroutine(TakeScreenShotCo());
}

engine::Task ScreenShotManager::TakeScreenShotCo() {
  co_await engine::EndOfFrame{};
  const auto* paths = GetEngine().GetService<engine::Paths>();
  const engine::Paths::Folders folders = paths ? paths->All() : engine::Paths::Defaults();
  const std::filesystem::path& folder = folders.screenshots;
  const auto* device = GetEngine().GetService<engine::Device>();
  const engine::LocalDateTime now =
      device ? device->LocalNow()
             : engine::ToLocalDateTime(std::chrono::system_clock::now(), std::chrono::seconds{0});
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path file = folder / FileName(now);
  auto* render = GetEngine().GetService<engine::RenderService>();
  if (!render) {
    engine::Log::Error("[ScreenShotManager] no renderer to capture the screen");
    co_return;
  }
  if (!render->CaptureScreenshot(file.string())) co_return;
  lastPath_ = file.string();
  engine::Log::Info("Screen Shot Captured");
  engine::Log::Info(folders.data.string());
}
