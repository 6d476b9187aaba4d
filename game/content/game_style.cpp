/*
 * Turns themes into text and back. The switch in GameStyleName is the single source of spelling:
 * the caption is derived from its result and parsing compares against it.
 */
#include "game/content/game_style.h"

#include <cctype>

std::string_view GameStyleName(GameStyle style) {
  switch (style) {
    case GameStyle::Normal:
      return "Normal";
    case GameStyle::Horror:
      return "Horror";
    case GameStyle::Battle:
      return "Battle";
    case GameStyle::Battle_Single:
      return "Battle_Single";
    case GameStyle::Monster:
      return "Monster";
    case GameStyle::Monstrous:
      return "Monstrous";
    case GameStyle::ItalianBrainrot:
      return "ItalianBrainrot";
    case GameStyle::Kpop:
      return "Kpop";
    case GameStyle::PoppyPlaytime:
      return "PoppyPlaytime";
  }
  return "";
}

std::string GameStyleCaption(GameStyle style) {
  std::string out;
  char previous = ' ';
  for (const char c : GameStyleName(style)) {
    // The starting space in previous keeps the first capital from getting a gap. In
    // "Battle_Single" the underscore becomes the space, and the S after it adds no second one
    // because an underscore is not a small letter.
    const bool capitalAfterSmall = std::isupper(static_cast<unsigned char>(c)) &&
                                   std::islower(static_cast<unsigned char>(previous));
    if (c == '_' || capitalAfterSmall) out += ' ';
    if (c != '_') out += c;
    previous = c;
  }
  return out;
}

std::optional<GameStyle> ParseGameStyle(std::string_view name) {
  for (GameStyle style : kAllGameStyles) {
    if (GameStyleName(style) == name) return style;
  }
  return std::nullopt;
}
