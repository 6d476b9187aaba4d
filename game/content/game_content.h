// Everything the designer authors, loaded from one content folder: scene settings, catalog,
// audio tables, stage dressing, daily rewards, translations and the ad unit configuration.
// Loaded once at start-up on the main thread; the first bad file or field stops the load.
#pragma once

#include <filesystem>

#include "game/content/ad_unit_config_data.h"
#include "game/content/audio_tables.h"
#include "game/content/background_set.h"
#include "game/content/daily_rewards.h"
#include "game/content/scene_settings.h"
#include "game/content/translation_table.h"
#include "game/stage/character_data_so.h"

struct GameContent {
  SceneSettings scene;
  CharacterDataSO catalog;
  AudioTables audio;
  BackgroundSet backgrounds;
  DailyRewards dailyRewards;
  TranslationTable translations;
  AdsConfigData ads;
};

class GameContentLoader {
 public:
  // The JSON files live in `dataDir`; the media paths they hold are relative to `mediaDir`
  // (the generator copies the JSON next to the media, so both are usually the same folder).
  [[nodiscard]] static GameContent Load(const std::filesystem::path& dataDir,
                                        const std::filesystem::path& mediaDir);
};
