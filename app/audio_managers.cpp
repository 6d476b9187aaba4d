/*
 * Adds both managers to the holder and fills their clip lists from the content rows whose name
 * matches.
 */
#include "app/audio_managers.h"

#include "base/audio/music_manager.h"
#include "base/audio/sound_manager.h"
#include "game/content/content_clips.h"

AudioManagers AudioManagers::Add(engine::SceneObject& holder, const GameContent& content,
                                 engine::ClipCache& clips) {
  AudioManagers out;
  out.music = &holder.AddComponent<MusicManager>();
  // Rows with other names are skipped; several matching rows are all added, and none leaves the
  // list empty.
  for (const auto& row : content.audio.musics)
    if (row.music == ToString(Music::Main))
      out.music->musics.push_back({Music::Main, BindClip(clips, row.clip)});
  out.sound = &holder.AddComponent<SoundManager>();
  for (const auto& row : content.audio.sounds)
    if (row.sound == ToString(Sound::CharacterDrop))
      out.sound->sounds.push_back({Sound::CharacterDrop, BindClip(clips, row.clip)});
  return out;
}
