// The designer's characters.json as the catalog loader reads it, with the themes the shipped
// scene offers (some need four icons per character).
#include "fuzz/content_loader_fuzz.h"
#include "game/content/character_catalog_loader.h"
#include "game/content/scene_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const SceneSettings scene = SceneSettingsLoader::Load(
      fuzz::ShippedContentDir() / "scene.json", fuzz::ShippedContentDir());
  return fuzz::FuzzContentFile(
      data, size, "characters.json",
      [](const std::filesystem::path& file, const std::filesystem::path& media) {
        (void)CharacterCatalogLoader::Load(file, media, scene.homeUICanvas.offeredThemes);
      });
}
