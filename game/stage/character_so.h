// One entry of the character catalog: identifier, bar icons, stage figure template, one loop per
// theme family and how it is paid for. Authored data, read-only after loading; main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/content/asset_ref.h"
#include "game/content/game_style.h"

enum class PayType {
  None = 0,  // always available
  Ads = 1,   // locked until unlocked by an advertisement or the daily reward
};

class CharacterSO {
 public:
  std::string ID;
  PictureRef Icon;
  // By theme: 0 for every theme not listed, 1 ItalianBrainrot, 2 Kpop, 3 PoppyPlaytime.
  std::vector<PictureRef> Icons;
  TemplateRef Prefab;
  AudioClipRef AudioClipNormal;  // also the left side of Battle
  AudioClipRef AudioClipHorror;  // also Kpop and PoppyPlaytime
  AudioClipRef AudioClipBattle;  // the right side of Battle, and Battle_Single
  AudioClipRef AudioClipMonster;
  AudioClipRef AudioClipMonstrous;
  AudioClipRef AudioClipItalianBrainrot;
  ::PayType PayType = ::PayType::None;
  // The catalog section the character belongs to ("beats", "effects", "melodies", "voices").
  std::string Role;

  // The icon for a theme given by name. An entry with fewer icons than the theme's index falls
  // back to Icons[0] (and to Icon when Icons is empty) instead of reading past the list.
  [[nodiscard]] const PictureRef& GetIcon(std::string_view mode) const;
  // The loop for a theme; none for Battle_Single, which callers map to Battle first.
  [[nodiscard]] AudioClipRef GetAudioClip(GameStyle gameStyle) const;
};
