/*
 * Plays effects on two child sources, normal and special, and on a queue of positional players
 * that are created on demand. Awake makes both channels and fills the key-to-clip map; the play
 * methods use the channels without a null check, so Awake has to come first. Repeats and delays
 * are tasks timed by waits, not by signals from the sources. LoopSound holds the pending repeat of
 * a looped segment and is cleared when that repeat is cancelled or begins.
 */
#include "base/audio/sound_manager.h"

#include "base/static/wait_for_second_cache.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"
#include "engine/tween/tween_manager.h"

// The field is taken by reference, so a created source is stored in the member itself. A source
// that is already set is kept, and no child object is made.
engine::AudioSource& SoundManager::Channel(engine::AudioSource*& field, const char* name) {
  if (!field) field = &GetScene().CreateObject(name, &Object()).AddComponent<engine::AudioSource>();
  return *field;
}

void SoundManager::Awake() {
  MonoSingletonGlobal<SoundManager>::Awake();
  // An instance that the base Awake has destroyed must not create channels.
  if (IsDestroyed()) return;
  Channel(audioSourceNormal, "Normal");
  Channel(audioSourceSpecial, "Special");
  for (const SoundTable& row : sounds) {
    // A repeated key keeps its first clip and is only logged.
    if (!soundDics.emplace(row.sound, row.clip).second)
      engine::Log::Info("sound dics container keys: {}", ToString(row.sound));
  }
}

// Relies on the channels from Awake and sets them to the same level as _audioVolume.
void SoundManager::Start() {
  _audioVolume = 1.0f;
  audioSourceNormal->SetVolume(1.0f);
  audioSourceSpecial->SetVolume(1.0f);
  queue3d.clear();
}

engine::AudioClipPtr SoundManager::ConvertToClip(Sound sound) const {
  auto it = soundDics.find(sound);
  return it == soundDics.end() ? nullptr : it->second;
}

// RepeatOneShot and AsyncOneShot use this as their waiting time, so with a missing clip they go on
// with no wait beyond the added delay.
float SoundManager::GetSoundLength(Sound sound) const {
  engine::AudioClipPtr clip = ConvertToClip(sound);
  if (!clip) {
    engine::Log::Error("[SoundManager] no clip for the sound {}; its length is taken as 0",
                       ToString(sound));
    return 0.0f;
  }
  return static_cast<float>(clip->Length());
}

// Does nothing when no repeat is pending, so callers need not check first.
void SoundManager::CancelLoopSound() {
  if (LoopSound) StopCoroutine(*LoopSound);
  LoopSound.reset();
}

// With isActive false the clip and isLoop are ignored and the call amounts to Stop(). Otherwise a
// pending segment repeat has to be cancelled, or it would later put its own clip back on this
// channel.
void SoundManager::Play(engine::AudioClipPtr audioClip, bool isActive, bool isLoop) {
  if (!isActive) {
    Stop();
    return;
  }
  CancelLoopSound();
  if (audioSourceNormal->IsPlaying()) audioSourceNormal->Stop();
  audioSourceNormal->SetTime(0);
  audioSourceNormal->SetLoop(isLoop);
  audioSourceNormal->SetClip(std::move(audioClip));
  audioSourceNormal->Play();
}

// Switching off here leaves the clip set on the channel, whereas StopSpecial also clears it.
void SoundManager::PlaySpecial(engine::AudioClipPtr audioClip, bool isActive, bool isLoop) {
  if (!isActive) {
    audioSourceSpecial->Stop();
    return;
  }
  CancelLoopSound();
  if (audioSourceSpecial->IsPlaying()) audioSourceSpecial->Stop();
  audioSourceSpecial->SetTime(0);
  audioSourceSpecial->SetLoop(isLoop);
  audioSourceSpecial->SetClip(std::move(audioClip));
  audioSourceSpecial->Play();
}

void SoundManager::Stop() {
  audioSourceNormal->SetClip(nullptr);
  audioSourceNormal->Stop();
  // Without this, a pending segment repeat would start the channel again after the stop.
  CancelLoopSound();
}

// Cancels only the coming repeat; what is sounding now plays on, and as the source's own loop flag
// is off for segments, it ends with the clip.
void SoundManager::DisableLoopSound() {
  CancelLoopSound();
}

engine::Task SoundManager::LoopSegment(engine::AudioClipPtr clip, float startTime, float endTime) {
  co_await WaitForSecondCache::GetWFSCache(endTime);
  // The next segment replaces this task as LoopSound.
  LoopSound.reset();
  // LoopSound is already empty here, so the cancel at the start of this call finds nothing and the
  // running task does not stop itself.
  PlaySoundLoopWithTime(std::move(clip), startTime, endTime);
}

void SoundManager::PlaySoundLoopWithTime(engine::AudioClipPtr audioClip, float startTime,
                                         float endTime) {
  CancelLoopSound();
  // The source's own looping would go back to the start of the clip and not to startTime, so it is
  // off and LoopSegment does the repeating.
  audioSourceNormal->SetLoop(false);
  // The clip is copied here because LoopSegment still needs it; the last use below moves it.
  audioSourceNormal->SetClip(audioClip);
  audioSourceNormal->SetTime(startTime);
  audioSourceNormal->Play();
  LoopSound = StartCoroutine(LoopSegment(std::move(audioClip), startTime, endTime));
}

// The volume argument has no effect; the channel's own volume decides.
void SoundManager::PlayOnShot(Sound sound, float /*volume*/) {
  audioSourceNormal->PlayOneShot(ConvertToClip(sound));
}

void SoundManager::PlayOnShot(engine::AudioClipPtr sound, float /*volume*/) {
  audioSourceNormal->PlayOneShot(std::move(sound));
}

void SoundManager::PlayOneShotSpecial(Sound sound, float /*volume*/) {
  audioSourceSpecial->PlayOneShot(ConvertToClip(sound));
}

void SoundManager::PlaySound(Sound id, float volumeMultiply) {
  if (id == Sound::None) return;
  PlayOnShot(id, volumeMultiply);
}

void SoundManager::PlayLoopInfinity(Sound sound) {
  audioSourceNormal->SetClip(ConvertToClip(sound));
  audioSourceNormal->Play();
}

void SoundManager::PlayLoopSpecial(Sound sound) {
  audioSourceSpecial->SetClip(ConvertToClip(sound));
  audioSourceSpecial->SetLoop(false);
  audioSourceSpecial->Play();
}

void SoundManager::PlayLoopSpecial(engine::AudioClipPtr clip) {
  audioSourceSpecial->SetClip(std::move(clip));
  audioSourceSpecial->SetLoop(true);
  audioSourceSpecial->Play();
}

void SoundManager::StopSpecial() {
  audioSourceSpecial->SetClip(nullptr);
  audioSourceSpecial->Stop();
}

engine::Task SoundManager::PlayLater(Sound sound) {
  co_await WaitForSecondCache::GetWFSCache(0.2);
  audioSourceNormal->SetClip(ConvertToClip(sound));
  audioSourceNormal->Play();
}

// The channel is tested at the moment of the call: if busy, the request is dropped; if free, the
// sound starts 0.2 s later.
void SoundManager::PlaySoundWithPlaying(Sound sound) {
  if (audioSourceNormal->IsPlaying()) return;
  StartCoroutine(PlayLater(sound));
}

// Waiting for the clip's length after each shot keeps the repeats from overlapping: a 0.5 s clip
// with after 1 and count 3 starts at about 1.0, 1.5 and 2.0 s, and the task ends near 2.5 s. An
// after of zero or less skips the first wait, and a count of zero or less plays nothing.
engine::Task SoundManager::RepeatOneShot(engine::AudioSource* channel, Sound sound, float after,
                                         int count) {
  if (after > 0) co_await WaitForSecondCache::GetWFSCache(after);
  for (int i = 0; i < count; ++i) {
    channel->PlayOneShot(ConvertToClip(sound));
    co_await WaitForSecondCache::GetWFSCache(GetSoundLength(sound));
  }
}

// Returns the task to the caller, whereas PlaySoundWithCounter starts it on this component.
engine::Task SoundManager::PlayOnShotCustom(Sound sound, float /*volume*/, float after,
                                            int numberPlay) {
  return RepeatOneShot(audioSourceNormal, sound, after, numberPlay);
}

engine::Task SoundManager::PlayOnShotSpecial(Sound sound, float /*volume*/, float after,
                                             int numberPlay) {
  return RepeatOneShot(audioSourceSpecial, sound, after, numberPlay);
}

void SoundManager::PlaySoundWithCounter(Sound sound, int counter) {
  StartCoroutine(RepeatOneShot(audioSourceNormal, sound, 0, counter));
}

// One flag serves every sound, so while it is set, requests through PlaySoundAsync and
// PlaySoundAsyncWithDelay are dropped, not queued. The delay follows the clip: 0.4 s of sound with
// a delay of 0.3 blocks for about 0.7 s.
engine::Task SoundManager::AsyncOneShot(Sound sound, float delay) {
  isPlayingAsync = true;
  audioSourceNormal->PlayOneShot(ConvertToClip(sound));
  co_await WaitForSecondCache::GetWFSCache(GetSoundLength(sound) + delay);
  isPlayingAsync = false;
}

void SoundManager::PlaySoundAsync(Sound sound) {
  if (isPlayingAsync) return;
  StartCoroutine(AsyncOneShot(sound, 0));
}

void SoundManager::PlaySoundAsyncWithDelay(Sound sound, float delay) {
  if (isPlayingAsync) return;
  StartCoroutine(AsyncOneShot(sound, delay));
}

void SoundManager::PlaySoundAtLocation(Sound id, engine::Vec3 worldPosition, float volumeMultiply) {
  if (id == Sound::None) return;
  const float volume = _audioVolume;
  // A player is created only when none is idle, so sounds that overlap each get their own.
  if (queue3d.empty()) {
    engine::SceneObject& child = GetScene().CreateObject("Audio3D", &Object());
    // Added before the Audio3D is used, so that SpawnAudio3D finds this source on the object.
    child.AddComponent<engine::AudioSource>();
    queue3d.push_back(&child.AddComponent<Audio3D>());
  }
  engine::AudioClipPtr clip = ConvertToClip(id);
  if (!clip) return;  // the new player stays in the queue
  Audio3D* player = queue3d.front();
  // A player is out of the queue while it sounds, so no other call can take it; its action puts it
  // back at the end.
  queue3d.pop_front();
  // The base volume is read at the call: 0.5 with a multiplier of 0.8 plays at 0.4.
  player->SpawnAudio3D(std::move(clip), worldPosition, volume * volumeMultiply,
                       [this, player] { queue3d.push_back(player); });
}

void SoundManager::Turn(bool isEnable) {
  audioSourceNormal->SetMute(!isEnable);
  audioSourceSpecial->SetMute(!isEnable);
}

// The base changes at once for later positional sounds, while the two channels glide to the new
// level over one second.
void SoundManager::VolumeChange(float toVolume) {
  _audioVolume = toVolume;
  engine::AudioSource* normal = audioSourceNormal;
  engine::AudioSource* special = audioSourceSpecial;
  auto* tweens = GetEngine().GetService<engine::TweenManager>();
  auto set = [normal, special](float v) {
    normal->SetVolume(v);
    special->SetVolume(v);
  };
  if (!tweens) {
    set(toVolume);
    return;
  }
  // The glide starts from the normal channel's volume and writes each step to both, which keeps
  // the channels equal.
  tweens->To([normal] { return normal->Volume(); }, set, toVolume, 1.0f);
}
