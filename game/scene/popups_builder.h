// Turns the plain unlock, unlock-once, check-in and completion popups of the built screens into
// their working popups: the same root, panel, animation and close button, with their content
// (progress label and countdown, watch buttons, the row of daily rewards, home and replay)
// drawn with the generated art under `mediaDir`. Run once after the screens are built, before
// the first frame shows them. Used by the composition root and the tests. Main thread.
#pragma once

#include <filesystem>

#include "game/content/daily_rewards.h"
#include "game/scene/screens_builder.h"
#include "game/screens/screen_ads.h"

class UnlockUICanvas;
class UnlockOnceUICanvas;
class DailyUICanvas;
class CompleteUICanvas;

struct PopupsRecipe {
  std::filesystem::path mediaDir;  // the generated content folder
  ScreenAds* ads = nullptr;
  const DailyRewards* dailyRewards = nullptr;  // none: an empty check-in row
};

struct BuiltPopups {
  UnlockUICanvas* unlock = nullptr;
  UnlockOnceUICanvas* unlockOnce = nullptr;
  DailyUICanvas* checkin = nullptr;
  CompleteUICanvas* complete = nullptr;
};

class PopupsBuilder {
 public:
  // Popups the screens do not have are left out (their field stays none).
  static BuiltPopups Build(BuiltScreens& screens, const PopupsRecipe& recipe);
};
