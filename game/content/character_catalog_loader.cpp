/*
 * Turns the character list into catalog entries and stops at the first broken rule. The parsed
 * document stays on the loader's stack while views into it are read, since those views point into
 * it. Each entry is checked by itself first: identifier, role, pay type, icons and clips. Rules
 * about the list as a whole follow: duplicates as entries arrive, then the minimum counts and the
 * need for a free character once all are in. Media paths are built here, but no media file is
 * opened.
 */
#include "game/content/character_catalog_loader.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/platform/log.h"
#include "game/content/content_json.h"

namespace {

// Folds "." and ".." by text alone, so "horror/../icons/a.png" under "media" becomes
// "media/icons/a.png". The disk is not consulted, so a path to a missing file passes.
std::string Resolve(const std::filesystem::path& mediaDir, const std::string& relative) {
  return (mediaDir / relative).lexically_normal().string();
}

// Pairs a JSON key with the member it fills, so one loop can read the clips and name the failing
// key.
struct ClipField {
  std::string_view name;
  AudioClipRef CharacterSO::*member;
};

constexpr std::array<ClipField, 6> kClipFields = {{
    {"AudioClipNormal", &CharacterSO::AudioClipNormal},
    {"AudioClipHorror", &CharacterSO::AudioClipHorror},
    {"AudioClipBattle", &CharacterSO::AudioClipBattle},
    {"AudioClipMonster", &CharacterSO::AudioClipMonster},
    {"AudioClipMonstrous", &CharacterSO::AudioClipMonstrous},
    {"AudioClipItalianBrainrot", &CharacterSO::AudioClipItalianBrainrot},
}};

// The suffix is tested before the general underscore rule because "cat_ads" breaks both, and the
// first failure is the one reported.
void CheckIdentifier(const FieldReader& field, const std::string& id) {
  if (id.ends_with("_ads")) {
    field.Fail("ends in \"_ads\", which marks a locked bar item");
  }
  if (id.find('_') != std::string::npos) field.Fail("contains an underscore");
}

// The first theme among those offered that shows Icons[1..3], or none.
std::optional<GameStyle> ThemeNeedingFourIcons(std::span<const GameStyle> offered) {
  // With several such themes on offer, the order of `offered` decides which one the error message
  // names.
  for (GameStyle style : offered) {
    if (style == GameStyle::ItalianBrainrot || style == GameStyle::Kpop ||
        style == GameStyle::PoppyPlaytime) {
      return style;
    }
  }
  return std::nullopt;
}

// Checks run in field order and the first failure throws, so a caller gets a complete entry or
// none. `fourIconTheme` is empty when no offered theme needs the extra icons.
CharacterSO ReadEntry(const FieldReader& entry, const std::filesystem::path& mediaDir,
                      std::optional<GameStyle> fourIconTheme) {
  CharacterSO character;
  const FieldReader idField = entry.Child("ID");
  character.ID = idField.NonEmptyString();
  CheckIdentifier(idField, character.ID);

  const FieldReader role = entry.Child("Role");
  character.Role = role.String();
  if (std::find(kCharacterRoles.begin(), kCharacterRoles.end(), character.Role) ==
      kCharacterRoles.end()) {
    role.Fail(fmt::format("\"{}\" is not one of beats, effects, melodies, voices", character.Role));
  }

  const FieldReader pay = entry.Child("PayType");
  const std::string payName = pay.String();
  if (payName == "None") {
    character.PayType = PayType::None;
  } else if (payName == "Ads") {
    character.PayType = PayType::Ads;
  } else {
    pay.Fail(fmt::format("\"{}\" is not one of None, Ads", payName));
  }

  character.Icon.path = Resolve(mediaDir, entry.Child("Icon").NonEmptyString());
  const FieldReader icons = entry.Child("Icons");
  for (const FieldReader& icon : icons.Elements()) {
    character.Icons.push_back({Resolve(mediaDir, icon.NonEmptyString())});
  }
  if (character.Icons.empty()) icons.Fail("is empty; every theme shows Icons[0]");
  // Icons[3] is the highest index such a theme shows, so 4 entries are the least that keep it in
  // range. Without such a theme one icon is enough.
  if (fourIconTheme && character.Icons.size() < 4) {
    icons.Fail(fmt::format("has {} entries; the offered theme {} needs 4", character.Icons.size(),
                           GameStyleName(*fourIconTheme)));
  }

  character.Prefab.path = Resolve(mediaDir, entry.Child("Prefab").NonEmptyString());

  // An absent key, a null and an empty string all end up as an empty path and count as missing. A
  // value of another type, such as a number, fails in String() instead.
  for (const ClipField& clip : kClipFields) {
    const auto field = entry.Optional(clip.name);
    const std::string path = field ? field->String() : std::string();
    if (!path.empty()) {
      (character.*clip.member).path = Resolve(mediaDir, path);
      continue;
    }
    const std::string where = fmt::format("{}: {}.{}", entry.File(), entry.Path(), clip.name);
    if (clip.name == "AudioClipNormal") {
      // The loop builder skips such an entry; the character stays in the bar, silent.
      engine::Log::Warning("{}: missing; the character gets no loops", where);
    } else {
      throw ContentError(entry.File(), fmt::format("{}.{}", entry.Path(), clip.name),
                         "missing; only AudioClipNormal may be left out");
    }
  }
  return character;
}

}  // namespace

CharacterDataSO CharacterCatalogLoader::Load(const std::filesystem::path& file,
                                             const std::filesystem::path& mediaDir,
                                             std::span<const GameStyle> offeredThemes,
                                             const CatalogRules& rules) {
  const JsonDocument document = ReadJsonFile(file);
  const FieldReader root(document);
  const FieldReader list = root.Child("Characters");
  const auto entries = list.Elements();
  const auto fourIconTheme = ThemeNeedingFourIcons(offeredThemes);

  CharacterDataSO catalog;
  std::map<std::string, std::string, std::less<>> seen;  // id -> path of its first entry
  for (const FieldReader& entry : entries) {
    CharacterSO character = ReadEntry(entry, mediaDir, fourIconTheme);
    // emplace leaves the map alone when the id is already there, so `it` then points at the first
    // holder and the message can name both places, e.g. Characters[7].ID duplicating
    // Characters[2].ID. The character is moved into the catalog only after this check, as its ID
    // is still needed here.
    const auto [it, inserted] = seen.emplace(character.ID, entry.Path() + ".ID");
    if (!inserted) {
      entry.Child("ID").Fail(fmt::format("\"{}\" duplicates {}", character.ID, it->second));
    }
    catalog.Characters.push_back(std::move(character));
  }

  if (catalog.Characters.size() < rules.minimumCharacters) {
    list.Fail(fmt::format("has {} characters; the catalog needs at least {}",
                          catalog.Characters.size(), rules.minimumCharacters));
  }
  // ReadEntry has already refused unknown roles, so these counts add up to the whole catalog. With
  // the default rules, 20 characters pass only when split 5, 5, 5, 5.
  for (std::string_view role : kCharacterRoles) {
    const auto count = std::count_if(catalog.Characters.begin(), catalog.Characters.end(),
                                     [&](const CharacterSO& c) { return c.Role == role; });
    if (static_cast<std::size_t>(count) < rules.minimumPerRole) {
      list.Fail(fmt::format("role {} has {} characters; each role needs at least {}", role, count,
                            rules.minimumPerRole));
    }
  }
  const auto ads = std::count_if(catalog.Characters.begin(), catalog.Characters.end(),
                                 [](const CharacterSO& c) { return c.PayType == PayType::Ads; });
  if (static_cast<std::size_t>(ads) < rules.minimumAds) {
    list.Fail(fmt::format("{} characters have PayType Ads; the catalog needs at least {}", ads,
                          rules.minimumAds));
  }
  // The empty test matters when the rules allow zero characters: 0 ads would equal 0 entries and
  // the message would be misleading.
  if (static_cast<std::size_t>(ads) == catalog.Characters.size() && !catalog.Characters.empty()) {
    list.Fail("every character has PayType Ads; the auto button needs at least one free one");
  }
  return catalog;
}
