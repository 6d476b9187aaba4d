#include "base/screenshot/screen_shot_manager.h"

#include <chrono>
#include <filesystem>

#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/render/render_service.h"

std::string ScreenShotManager::FileName(const engine::LocalDateTime& now) {
  return "Screenshot_" + engine::FormatDateTime(now, kNamePattern) + ".png";
}

void ScreenShotManager::TakeScreenShot() {
  StartCoroutine(TakeScreenShotCo());
}

engine::Task ScreenShotManager::TakeScreenShotCo() {
  co_await engine::EndOfFrame{};
  const auto* paths = GetEngine().GetService<engine::Paths>();
  const std::filesystem::path data =
      paths ? paths->PersistentDataPath() : engine::Paths::DefaultDataDir();
  const auto* device = GetEngine().GetService<engine::Device>();
  const engine::LocalDateTime now =
      device ? device->LocalNow()
             : engine::ToLocalDateTime(std::chrono::system_clock::now(), std::chrono::seconds{0});
  // "/a/data/" names the same folder as "/a/data": its parent is "/a" either way.
  std::filesystem::path folder = data;
  while (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
  const std::filesystem::path file = folder.parent_path() / FileName(now);
  auto* render = GetEngine().GetService<engine::RenderService>();
  if (!render) {
    engine::Log::Error("[ScreenShotManager] no renderer to capture the screen");
    co_return;
  }
  if (!render->CaptureScreenshot(file.string())) co_return;
  lastPath_ = file.string();
  engine::Log::Info("Screen Shot Captured");
  engine::Log::Info(data.string());
}
