// Saves a picture of the screen as a PNG file named after the local time, in the player's
// screenshot folder (Paths::ScreenshotDir()). Scene singleton; main thread (the capture waits for
// the end of the frame, when everything is drawn).
#pragma once

#include <string>

#include "base/pattern/mono_singleton.h"
#include "engine/core/component.h"
#include "engine/platform/datetime.h"

class ScreenShotManager
    : public engine::Cloneable<ScreenShotManager, MonoSingleton<ScreenShotManager>> {
 public:
  static constexpr const char* kNamePattern = "yyyyMMdd_Hmmss";

  // "Screenshot_" + the time as year, month, day, "_", hour without a leading zero, minutes,
  // seconds + ".png".
  [[nodiscard]] static std::string FileName(const engine::LocalDateTime& now);

  // Starts the capture task.
  void TakeScreenShot();
  // The file the last capture wrote, empty before.
  [[nodiscard]] const std::string& LastPath() const { return lastPath_; }

 private:
  engine::Task TakeScreenShotCo();
  std::string lastPath_;
};
