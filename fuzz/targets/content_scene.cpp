// The designer's scene.json as the loader reads it at start-up.
#include "fuzz/content_loader_fuzz.h"
#include "game/content/scene_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::FuzzContentFile(
      data, size, "scene.json",
      [](const std::filesystem::path& file, const std::filesystem::path& media) {
        (void)SceneSettingsLoader::Load(file, media);
      });
}
