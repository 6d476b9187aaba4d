// The designer's daily_rewards.json, checked against the shipped character catalog.
#include "fuzz/content_loader_fuzz.h"
#include "game/content/game_content.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Loaded on the first input and kept for later ones, so the catalog is not parsed again each
  // time. Static storage lets the lambda below use it without a capture.
  static const GameContent shipped =
      GameContentLoader::Load(fuzz::ShippedContentDir(), fuzz::ShippedContentDir());
  return fuzz::FuzzContentFile(
      data, size, "daily_rewards.json",
      [](const std::filesystem::path& file, const std::filesystem::path& media) {
        (void)DailyRewardsLoader::Load(file, media, shipped.catalog);
      });
}
