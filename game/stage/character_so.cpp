/*
 * Picks one character's assets for a theme by plain branching, the icon by theme name and the loop
 * by GameStyle, without changing any state.
 */
#include "game/stage/character_so.h"

#include <cstddef>

const PictureRef& CharacterSO::GetIcon(std::string_view mode) const {
  std::size_t index = 0;
  if (mode == "ItalianBrainrot") {
    index = 1;
  } else if (mode == "Kpop") {
    index = 2;
  } else if (mode == "PoppyPlaytime") {
    index = 3;
  }
  // With two icons, Kpop asks for index 2 and falls back to Icons[0], while ItalianBrainrot still
  // gets Icons[1].
  if (index < Icons.size()) return Icons[index];
  if (!Icons.empty()) return Icons[0];
  return Icon;
}

AudioClipRef CharacterSO::GetAudioClip(GameStyle gameStyle) const {
  switch (gameStyle) {
    case GameStyle::Normal:
      return AudioClipNormal;
    case GameStyle::Horror:
    case GameStyle::Kpop:
    case GameStyle::PoppyPlaytime:
      return AudioClipHorror;
    case GameStyle::Battle:
      return AudioClipBattle;
    case GameStyle::Monster:
      return AudioClipMonster;
    case GameStyle::Monstrous:
      return AudioClipMonstrous;
    case GameStyle::ItalianBrainrot:
      return AudioClipItalianBrainrot;
    case GameStyle::Battle_Single:
      return {};
  }
  // Reached by a value that no case names.
  return {};
}
