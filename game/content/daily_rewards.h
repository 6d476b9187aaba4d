// The daily check-in rewards of content/daily_rewards.json: seven slots in claiming order, each
// giving one character of the catalog. Loaded once on the main thread.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game/content/asset_ref.h"
#include "game/stage/character_data_so.h"

struct DailyRewardSlot {
  std::string ID;  // the reward character; also the slot's name
  PictureRef Image;
  std::string Text;  // the label under the picture ("Day 1")
};

struct DailyRewards {
  static constexpr std::size_t kSlots = 7;
  std::vector<DailyRewardSlot> contents;
};

class DailyRewardsLoader {
 public:
  // Every slot names a character of `catalog`, each at most once.
  [[nodiscard]] static DailyRewards Load(const std::filesystem::path& file,
                                         const std::filesystem::path& mediaDir,
                                         const CharacterDataSO& catalog);
};
