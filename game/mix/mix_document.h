// A kept performance: the theme, the stage's slot count at the start and every action the player
// took, each at its time in sample frames (48 kHz) from the session's start. Stored as a small
// versioned JSON document (`.loopmix`). Plain values; reading and writing touch no game state and
// may run on any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/content/game_style.h"

class CharacterDataSO;

enum class MixActionKind { Place, Remove, Mute, Unmute, Solo, Unsolo, AddSlot, Reset };

// The word a mix file uses for a kind ("place", "add-slot", ...), and back.
[[nodiscard]] std::string_view MixActionName(MixActionKind kind);
[[nodiscard]] std::optional<MixActionKind> ParseMixAction(std::string_view name);

struct MixAction {
  int64_t at = 0;  // sample frames from the session's start
  MixActionKind kind = MixActionKind::Place;
  int slot = -1;          // the stage slot (place, remove, mute, unmute, solo, unsolo)
  std::string character;  // place only: the catalog id

  [[nodiscard]] static MixAction Of(int64_t at, MixActionKind kind, int slot = -1,
                                    std::string character = {}) {
    return {at, kind, slot, std::move(character)};
  }
  bool operator==(const MixAction&) const = default;
};

struct MixDocument {
  static constexpr int kVersion = 1;
  static constexpr int kSampleRate = 48000;
  // An hour at most: longer files are refused as damaged or hostile.
  static constexpr int64_t kMaxLength = int64_t{kSampleRate} * 60 * 60;
  static constexpr size_t kMaxActions = 20000;
  static constexpr int kMaxSlots = 16;
  static constexpr size_t kMaxFileBytes = size_t{4} << 20;

  GameStyle theme = GameStyle::Normal;
  int slots = 8;
  int64_t length = 0;   // sample frames from the start to the end of the performance
  std::string created;  // local time of the save, "YYYY-MM-DD HH:MM:SS"
  std::vector<MixAction> actions;

  [[nodiscard]] double Seconds() const { return static_cast<double>(length) / kSampleRate; }
  bool operator==(const MixDocument&) const = default;
};

// What reading a mix gives: the document, or the reason it was refused; `notes` list what was
// left out of an accepted one (characters the catalog does not have).
struct MixReadResult {
  std::optional<MixDocument> mix;
  std::string error;
  std::vector<std::string> notes;
};

// "m:ss" for a stretch of a mix (what the screens show).
[[nodiscard]] std::string MixClock(double seconds);

// Pretty-printed JSON of `mix`.
[[nodiscard]] std::string WriteMixJson(const MixDocument& mix);
// Parses and checks a mix file's text. With a catalog, places of characters it does not have
// are dropped, each with a note (later actions on a slot left empty do nothing at replay).
// Never throws.
[[nodiscard]] MixReadResult ReadMixJson(std::string_view text,
                                        const CharacterDataSO* catalog = nullptr);
