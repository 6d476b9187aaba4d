// The designer's translations.json as the loader reads it at start-up.
#include "fuzz/content_loader_fuzz.h"
#include "game/content/translation_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::FuzzContentFile(
      data, size, "translations.json",
      [](const std::filesystem::path& file, const std::filesystem::path& media) {
        (void)TranslationTableLoader::Load(file, media);
      });
}
