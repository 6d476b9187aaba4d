// The save-file decoder: file content -> Triple DES -> Base64 -> JSON -> both records. The first
// byte picks the layer the rest goes to: odd bytes wrap the rest as the JSON of a well-formed
// file (so the parser and the records see it), even bytes are the raw file content.
#include <nlohmann/json.hpp>

#include "base/hash/hash_lib.h"
#include "base/json/json_fields.h"
#include "base/storage/player_serializable.h"
#include "base/storage/save_file.h"
#include "base/storage/sound_serializable.h"
#include "fuzz/fuzz_support.h"

namespace {

using Json = nlohmann::ordered_json;

std::string Dump(const Json& j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A record read from the file is written back as the game saves it; reading that again must
// give the same record.
template <typename Record>
void ApplyAndRoundTrip(const Json& j) {
  Record record;
  try {
    from_json(j, record);
  } catch (const JsonFieldError&) {
    return;
  }
  const std::string saved = Dump(Json(record));
  Record again;
  from_json(Json::parse(saved), again);
  fuzz::Check(Dump(Json(again)) == saved, "a saved record reads back unchanged");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  std::string_view input = fuzz::Text(data, size);
  if (input.empty()) return 0;
  const bool wrap = (static_cast<unsigned char>(input.front()) & 1U) != 0;
  input.remove_prefix(1);

  std::string json;
  if (wrap) {
    json = SaveFile::Decode(SaveFile::Encode(input));
    fuzz::Check(json == input, "Decode(Encode(text)) == text");
  } else {
    try {
      json = SaveFile::Decode(input);
    } catch (const HashLibError&) {
      return 0;
    }
  }

  Json parsed;
  try {
    parsed = Json::parse(json);
  } catch (const Json::exception&) {  // bad syntax, or a number beyond double
    return 0;
  }
  ApplyAndRoundTrip<PlayerSerializable>(parsed);
  ApplyAndRoundTrip<SoundSerializable>(parsed);
  return 0;
}
