/*
 * Loads the game's content tables one after another into a single value. The order carries two
 * dependencies: the catalog check needs the themes from the scene settings, and the daily rewards
 * are checked against the finished catalog. An exception from a loader passes straight through, so
 * no partly filled content is returned.
 */
#include "game/content/game_content.h"

#include "game/content/character_catalog_loader.h"

GameContent GameContentLoader::Load(const std::filesystem::path& dataDir,
                                    const std::filesystem::path& mediaDir) {
  GameContent content;
  content.scene = SceneSettingsLoader::Load(dataDir / "scene.json", mediaDir);
  content.catalog = CharacterCatalogLoader::Load(dataDir / "characters.json", mediaDir,
                                                 content.scene.homeUICanvas.offeredThemes);
  content.audio = AudioTablesLoader::Load(dataDir / "audio.json", mediaDir);
  content.backgrounds = BackgroundSetLoader::Load(dataDir / "backgrounds.json", mediaDir);
  content.dailyRewards =
      DailyRewardsLoader::Load(dataDir / "daily_rewards.json", mediaDir, content.catalog);
  content.translations = TranslationTableLoader::Load(dataDir / "translations.json", mediaDir);
  content.ads = AdsConfigLoader::Load(dataDir / "ads.json");
  return content;
}
