/*
 * Loads the music and sound tables, one clip path per key, through one shared template. Load tells
 * ReadTable which names a table allows, which one it must have and which member holds the key;
 * ReadTable then checks and fills the rows in file order.
 */
#include "game/content/audio_tables.h"

#include <fmt/format.h>

#include <set>

#include "game/content/content_fields.h"

namespace {

// Reads one table; every key at most once, and `required` present.
template <typename Row>
std::vector<Row> ReadTable(const FieldReader& list, std::string_view keyName,
                           std::initializer_list<std::string_view> keys, std::string_view required,
                           const std::filesystem::path& mediaDir, std::string Row::*key) {
  std::vector<Row> rows;
  std::set<std::string> seen;
  for (const FieldReader& entry : list.Elements()) {
    Row row;
    const FieldReader keyField = entry.Child(keyName);
    row.*key = ReadChoice(keyField, keys);
    // "None" is among the allowed names, so it passes ReadChoice and is refused here with its own
    // reason.
    if (row.*key == "None") keyField.Fail("None plays nothing and takes no clip");
    if (!seen.insert(row.*key).second)
      keyField.Fail(fmt::format("\"{}\" is listed twice", row.*key));
    row.clip.path = ReadMediaPath(entry.Child("clip"), mediaDir);
    rows.push_back(std::move(row));
  }
  // An empty list fails here. As "None" and repeats are refused above, a music table that loads
  // has exactly one row, "Main".
  if (!seen.contains(std::string(required))) list.Fail(fmt::format("misses {}", required));
  return rows;
}

}  // namespace

AudioTables AudioTablesLoader::Load(const std::filesystem::path& file,
                                    const std::filesystem::path& mediaDir) {
  const JsonDocument document = ReadJsonFile(file);
  const FieldReader root(document);
  AudioTables tables;
  tables.musics =
      ReadTable<AudioTables::MusicTable>(root.Child("musics"), "music", {"None", "Main"}, "Main",
                                         mediaDir, &AudioTables::MusicTable::music);
  tables.sounds = ReadTable<AudioTables::SoundTable>(root.Child("sounds"), "sound",
                                                     {"None", "CharacterDrop"}, "CharacterDrop",
                                                     mediaDir, &AudioTables::SoundTable::sound);
  return tables;
}
