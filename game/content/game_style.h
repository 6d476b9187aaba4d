// The themes a session can be played in, and their names as the game spells them (event payloads,
// look names, loop keys, icon choice). Plain values; any thread.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

enum class GameStyle {
  Normal = 0,
  Horror = 1,
  Battle = 2,
  Battle_Single = 3,
  Monster = 4,
  Monstrous = 5,
  ItalianBrainrot = 6,
  Kpop = 7,
  PoppyPlaytime = 8,
};

inline constexpr std::array<GameStyle, 9> kAllGameStyles = {
    GameStyle::Normal,          GameStyle::Horror,  GameStyle::Battle,
    GameStyle::Battle_Single,   GameStyle::Monster, GameStyle::Monstrous,
    GameStyle::ItalianBrainrot, GameStyle::Kpop,    GameStyle::PoppyPlaytime,
};

// The enumerator's name, e.g. "Battle_Single".
[[nodiscard]] std::string_view GameStyleName(GameStyle style);
// The name as a player reads it: words split at an underscore and where a capital follows a
// small letter ("ItalianBrainrot" reads "Italian Brainrot"). Only for display: every
// identifier keeps GameStyleName.
[[nodiscard]] std::string GameStyleCaption(GameStyle style);
// The theme of that exact name (ordinal comparison), or none.
[[nodiscard]] std::optional<GameStyle> ParseGameStyle(std::string_view name);
