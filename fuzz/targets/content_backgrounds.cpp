// The designer's backgrounds.json as the loader reads it at start-up.
#include "fuzz/content_loader_fuzz.h"
#include "game/content/background_set.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::FuzzContentFile(
      data, size, "backgrounds.json",
      [](const std::filesystem::path& file, const std::filesystem::path& media) {
        (void)BackgroundSetLoader::Load(file, media);
      });
}
