/*
 * Writes a mix as JSON text and reads it back under strict checks. ReadMixJson works from the
 * outside in: size, format, version and sample rate, then the theme, slots and length, then the
 * actions one by one through ReadAction, which needs the length already read. The first problem
 * ends the read with a result that holds only an error, while a character the catalog lacks costs
 * just its own action and leaves a note. Writer and reader share kNames for the action words and
 * UsesSlot for which actions carry a slot.
 */
#include "game/mix/mix_document.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <utility>

#include "game/stage/character_data_so.h"

namespace {

using Json = nlohmann::json;

constexpr std::string_view kFormat = "loopmix";

// These words are part of the file format: changing one makes files that contain the old word
// unreadable. A new kind needs a row here, or MixActionName would write it as "place".
constexpr std::array<std::pair<MixActionKind, std::string_view>, 8> kNames{{
    {MixActionKind::Place, "place"},
    {MixActionKind::Remove, "remove"},
    {MixActionKind::Mute, "mute"},
    {MixActionKind::Unmute, "unmute"},
    {MixActionKind::Solo, "solo"},
    {MixActionKind::Unsolo, "unsolo"},
    {MixActionKind::AddSlot, "add-slot"},
    {MixActionKind::Reset, "reset"},
}};

// Shared by writer and reader, so a slot is written for exactly those kinds that must have one
// when read.
bool UsesSlot(MixActionKind kind) {
  return kind != MixActionKind::AddSlot && kind != MixActionKind::Reset;
}

// Turns frames into seconds for the error messages: 72000 frames read "1.50 s".
std::string Clock(int64_t frames) {
  return fmt::format("{:.2f} s", static_cast<double>(frames) / MixDocument::kSampleRate);
}

// The field `key` of `object` as an integer; an error message when it is missing or no integer.
std::optional<int64_t> Integer(const Json& object, const char* key, std::string& error,
                               const std::string& where) {
  const auto found = object.find(key);
  if (found == object.end()) {
    error = fmt::format("{}: \"{}\" is missing", where, key);
    return std::nullopt;
  }
  // Strict about the type: 3 passes, while 3.0 and "3" are refused, so nothing is rounded or
  // converted from text.
  if (!found->is_number_integer()) {
    error = fmt::format("{}: \"{}\" is not a whole number", where, key);
    return std::nullopt;
  }
  return found->get<int64_t>();
}

// Leaves `mix` empty, which is how callers tell a refusal from a mix that was read.
MixReadResult Refuse(std::string error) {
  MixReadResult result;
  result.error = std::move(error);
  return result;
}

std::optional<MixAction> ReadAction(const Json& row, size_t index, const MixDocument& mix,
                                    std::string& error) {
  // Messages count actions from 1, so the first entry of the array is "action 1".
  const std::string where = fmt::format("action {}", index + 1);
  if (!row.is_object()) {
    error = where + " is not an object";
    return std::nullopt;
  }
  MixAction action;
  const auto at = Integer(row, "at", error, where);
  if (!at) return std::nullopt;
  action.at = *at;
  if (action.at < 0) {
    error = fmt::format("{}: negative time {}", where, action.at);
    return std::nullopt;
  }
  // An action exactly at the end is accepted: with a length of 96000, 96000 passes and 96001 is
  // refused.
  if (action.at > mix.length) {
    error = fmt::format("{} at {} is past the mix's end ({})", where, Clock(action.at),
                        Clock(mix.length));
    return std::nullopt;
  }
  const auto kind = row.find("do");
  if (kind == row.end() || !kind->is_string()) {
    error = where + ": \"do\" is missing";
    return std::nullopt;
  }
  const auto parsed = ParseMixAction(kind->get<std::string>());
  if (!parsed) {
    error = fmt::format("{}: unknown action \"{}\"", where, kind->get<std::string>());
    return std::nullopt;
  }
  action.kind = *parsed;
  if (UsesSlot(action.kind)) {
    const auto slot = Integer(row, "slot", error, where);
    if (!slot) return std::nullopt;
    // Checked against the largest stage and not against mix.slots, which is only the count at the
    // start and can be exceeded after add-slot actions. With kMaxSlots at 16, slot 15 passes and
    // 16 does not. The check has to come before the narrowing to int, which could otherwise turn a
    // huge number into a valid slot.
    if (*slot < 0 || *slot >= MixDocument::kMaxSlots) {
      error = fmt::format("{}: slot {} does not exist", where, *slot);
      return std::nullopt;
    }
    action.slot = static_cast<int>(*slot);
  }
  // For the other kinds a "character" in the row is ignored and the field stays empty.
  if (action.kind == MixActionKind::Place) {
    const auto character = row.find("character");
    if (character == row.end() || !character->is_string() ||
        character->get<std::string>().empty()) {
      error = where + ": \"character\" is missing";
      return std::nullopt;
    }
    action.character = character->get<std::string>();
  }
  return action;
}

}  // namespace

std::string_view MixActionName(MixActionKind kind) {
  for (const auto& [k, name] : kNames)
    if (k == kind) return name;
  // Reached only for a kind that has no row in kNames.
  return "place";
}

std::optional<MixActionKind> ParseMixAction(std::string_view name) {
  for (const auto& [kind, n] : kNames)
    if (n == name) return kind;
  return std::nullopt;
}

std::string MixClock(double seconds) {
  // Fractions are cut off and negative times count as zero: 125.9 gives "2:05" and -3 gives
  // "0:00". Minutes run on past 59, so a full hour is "60:00".
  const int whole = static_cast<int>(std::max(0.0, seconds));
  return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

std::string WriteMixJson(const MixDocument& mix) {
  Json actions = Json::array();
  for (const MixAction& action : mix.actions) {
    Json row = {{"at", action.at}, {"do", std::string(MixActionName(action.kind))}};
    // Fields a kind does not use are left out, so a reset row holds just "at" and "do".
    if (UsesSlot(action.kind)) row["slot"] = action.slot;
    if (action.kind == MixActionKind::Place) row["character"] = action.character;
    actions.push_back(std::move(row));
  }
  const Json document = {
      {"format", std::string(kFormat)},
      {"version", MixDocument::kVersion},
      {"theme", std::string(GameStyleName(mix.theme))},
      {"slots", mix.slots},
      {"sampleRate", MixDocument::kSampleRate},
      {"length", mix.length},
      {"created", mix.created},
      {"actions", std::move(actions)},
  };
  return document.dump(1) + "\n";
}

MixReadResult ReadMixJson(std::string_view text, const CharacterDataSO* catalog) {
  // Comes before parsing, so an oversized text costs no parse. The limit is 4 x 1048576 = 4194304
  // bytes, and a text of exactly that size passes.
  if (text.size() > MixDocument::kMaxFileBytes)
    return Refuse(
        fmt::format("too long: {} bytes (at most {})", text.size(), MixDocument::kMaxFileBytes));
  // The final false turns parse exceptions off: malformed text gives a discarded value, which the
  // next line tests.
  const Json document = Json::parse(text.begin(), text.end(), nullptr, false);
  if (document.is_discarded() || !document.is_object())
    return Refuse("not a mix file (no JSON object)");
  const auto format = document.find("format");
  if (format == document.end() || !format->is_string() || format->get<std::string>() != kFormat)
    return Refuse(R"(not a mix file ("format" is not "loopmix"))");
  std::string error;
  // Checked ahead of the fields below, so a file of another version is refused for its version and
  // not for a field it lacks or stores differently.
  const auto version = Integer(document, "version", error, "the mix");
  if (!version) return Refuse(error);
  if (*version != MixDocument::kVersion)
    return Refuse(fmt::format("unknown version {} (this game reads version {})", *version,
                              MixDocument::kVersion));
  // Times are kept as frame counts and not converted on reading, so a file made at another rate
  // would have all its actions at the wrong moments.
  const auto rate = Integer(document, "sampleRate", error, "the mix");
  if (!rate) return Refuse(error);
  if (*rate != MixDocument::kSampleRate)
    return Refuse(fmt::format("unknown sample rate {} (mixes are timed at {})", *rate,
                              MixDocument::kSampleRate));

  MixDocument mix;
  const auto theme = document.find("theme");
  if (theme == document.end() || !theme->is_string()) return Refuse("\"theme\" is missing");
  const auto style = ParseGameStyle(theme->get<std::string>());
  if (!style) return Refuse(fmt::format("unknown theme \"{}\"", theme->get<std::string>()));
  mix.theme = *style;
  const auto slots = Integer(document, "slots", error, "the mix");
  if (!slots) return Refuse(error);
  if (*slots < 1 || *slots > MixDocument::kMaxSlots)
    return Refuse(fmt::format("{} slots (a stage has 1 to {})", *slots, MixDocument::kMaxSlots));
  mix.slots = static_cast<int>(*slots);
  const auto length = Integer(document, "length", error, "the mix");
  if (!length) return Refuse(error);
  if (*length < 0) return Refuse(fmt::format("negative length {}", *length));
  // The limit is 48000 x 3600 = 172800000 frames; that value itself passes.
  if (*length > MixDocument::kMaxLength)
    return Refuse(
        fmt::format("too long: {} (at most {})", Clock(*length), Clock(MixDocument::kMaxLength)));
  mix.length = *length;
  // Optional: when it is missing or no string, the field stays empty and the mix is still
  // accepted.
  if (const auto created = document.find("created");
      created != document.end() && created->is_string())
    mix.created = created->get<std::string>();

  const auto actions = document.find("actions");
  if (actions == document.end() || !actions->is_array()) return Refuse("\"actions\" is missing");
  if (actions->size() > MixDocument::kMaxActions)
    return Refuse(fmt::format("too long: {} actions (at most {})", actions->size(),
                              MixDocument::kMaxActions));
  MixReadResult result;
  int64_t lastAt = 0;
  for (size_t i = 0; i < actions->size(); ++i) {
    auto action = ReadAction((*actions)[i], i, mix, error);
    if (!action) return Refuse(error);
    // Equal times pass, so several actions in one frame keep their order in the file. With times
    // 100, 100 and 90, the third action is refused.
    if (action->at < lastAt)
      return Refuse(fmt::format("times out of order: action {} at {} comes after one at {}", i + 1,
                                Clock(action->at), Clock(lastAt)));
    // Set before the catalog check, so an action that is left out still counts for the order of
    // those after it.
    lastAt = action->at;
    if (action->kind == MixActionKind::Place && catalog && !catalog->Find(action->character)) {
      result.notes.push_back(fmt::format("unknown character \"{}\" at {} left out",
                                         action->character, Clock(action->at)));
      continue;
    }
    mix.actions.push_back(std::move(*action));
  }
  // Handed over only when the whole list has passed, so a refused file never yields part of a mix.
  result.mix = std::move(mix);
  return result;
}
