// The designer's ads.json as the loader reads it at start-up.
#include "fuzz/content_loader_fuzz.h"
#include "game/content/ad_unit_config_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::FuzzContentFile(
      data, size, "ads.json",
      [](const std::filesystem::path& file, const std::filesystem::path& media) {
        (void)AdsConfigLoader::Load(file);
        (void)media;
      });
}
