/*
 * Reads the reward slots in file order and checks them against the catalog, which must therefore
 * be loaded first. The first broken rule throws, so a caller gets a full set or none.
 */
#include "game/content/daily_rewards.h"

#include <fmt/format.h>

#include <set>

#include "game/content/content_fields.h"

DailyRewards DailyRewardsLoader::Load(const std::filesystem::path& file,
                                      const std::filesystem::path& mediaDir,
                                      const CharacterDataSO& catalog) {
  const JsonDocument document = ReadJsonFile(file);
  const FieldReader root(document);
  const FieldReader list = root.Child("contents");
  DailyRewards rewards;
  std::set<std::string> seen;
  for (const FieldReader& entry : list.Elements()) {
    DailyRewardSlot slot;
    const FieldReader id = entry.Child("ID");
    slot.ID = id.NonEmptyString();
    if (!catalog.Find(slot.ID)) id.Fail(fmt::format("\"{}\" is not in the catalog", slot.ID));
    // insert reports false for an ID already in the set, which catches a second reward of the same
    // character.
    if (!seen.insert(slot.ID).second) id.Fail(fmt::format("\"{}\" is rewarded twice", slot.ID));
    slot.Image.path = ReadMediaPath(entry.Child("Image"), mediaDir);
    slot.Text = entry.Child("Text").String();
    rewards.contents.push_back(std::move(slot));
  }
  // The count is checked after the loop, so a faulty entry is reported before a wrong number of
  // slots.
  if (rewards.contents.size() != DailyRewards::kSlots) {
    list.Fail(fmt::format("has {} slots; the check-in has {}", rewards.contents.size(),
                          DailyRewards::kSlots));
  }
  return rewards;
}
