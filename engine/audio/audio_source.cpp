/*
 * Plays a clip on one mixer voice and keeps the settings on the component itself. Setters store
 * the value first, then push it through Acquire, which creates a missing voice and fills it from
 * the stored settings, so nothing set earlier is lost. One-shots get voices of their own; dead
 * handles are pruned before volume, mute, pause or stop is passed on to the rest. Restarts and
 * seeks go through Jump, which is how observers notice a break in the position.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/beat_detector.h"
#include "engine/core/scene_object.h"

namespace engine {

// The voice, the one-shots, the pending start position and the epoch keep their defaults, so two
// sources never release the same voice.
AudioSource::AudioSource(const AudioSource& other)
    : Cloneable<AudioSource>(other),
      clip_(other.clip_),
      loop_(other.loop_),
      volume_(other.volume_),
      mute_(other.mute_),
      pan_(other.pan_) {}

// The audio system may already be gone when the engine shuts down after it; OnDestroy has
// released the voice in the normal case.
AudioSource::~AudioSource() = default;

AudioSystem* AudioSource::Acquire() {
  if (system_ && system_->IsAlive(voice_)) return system_;
  system_ = AudioSystem::Current();
  if (!system_) return nullptr;
  voice_ = system_->CreateVoice();
  if (!voice_.Valid()) return nullptr;
  system_->SetClip(voice_, clip_);
  system_->SetLoop(voice_, loop_);
  system_->SetVolume(voice_, volume_);
  system_->SetMute(voice_, mute_);
  if (pan_ != 0.0f) system_->SetPan(voice_, pan_);
  return system_;
}

void AudioSource::Jump(int64_t frame) {
  ++epoch_;
  epochStart_ = frame;
}

void AudioSource::PruneOneShots() {
  if (!system_) {
    oneShots_.clear();
    return;
  }
  std::erase_if(oneShots_, [this](VoiceHandle h) { return !system_->IsAlive(h); });
}

void AudioSource::SetClip(AudioClipPtr clip) {
  clip_ = std::move(clip);
  playFrom_ = 0;
  Jump(0);
  if (AudioSystem* s = Acquire()) s->SetClip(voice_, clip_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (AudioSystem* s = Acquire()) s->SetLoop(voice_, loop);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (AudioSystem* s = Acquire()) {
    s->SetVolume(voice_, volume_);
    PruneOneShots();
    for (VoiceHandle h : oneShots_) s->SetVolume(h, volume_);
  }
}

void AudioSource::SetPan(float pan) {
  pan_ = std::clamp(pan, -1.0f, 1.0f);
  if (AudioSystem* s = Acquire()) s->SetPan(voice_, pan_);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  // Runs on every SetMute(false), even if the source was not muted, and before the voice itself is
  // unmuted.
  if (!mute && ObjectPtr())
    if (auto* detector = Object().GetComponent<BeatDetector>()) detector->OnSourceUnmuted(*this);
  if (AudioSystem* s = Acquire()) {
    s->SetMute(voice_, mute);
    PruneOneShots();
    for (VoiceHandle h : oneShots_) s->SetMute(h, mute);
  }
}

void AudioSource::Play() {
  AudioSystem* s = Acquire();
  if (!s) return;
  // After SetTimeSamples(24000) on a stopped source, the first Play starts at 24000; a second one
  // during playback starts at 0, because the pending position is used once.
  int64_t start = (s->IsPlaying(voice_) || s->IsPaused(voice_)) ? 0 : playFrom_;
  playFrom_ = 0;
  Jump(start);
  s->Play(voice_, start);
}

void AudioSource::Stop() {
  playFrom_ = 0;
  // Counted even without an audio system, so the epoch advances on every Stop.
  Jump(0);
  if (!system_) return;
  system_->Stop(voice_);
  PruneOneShots();
  for (VoiceHandle h : oneShots_) system_->ReleaseVoice(h);
  oneShots_.clear();
}

void AudioSource::Pause() {
  if (!system_) return;
  system_->Pause(voice_);
  PruneOneShots();
  for (VoiceHandle h : oneShots_) system_->Pause(h);
}

void AudioSource::UnPause() {
  if (!system_) return;
  system_->UnPause(voice_);
  PruneOneShots();
  for (VoiceHandle h : oneShots_) system_->UnPause(h);
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
  if (!clip) return;
  AudioSystem* s = Acquire();
  if (!s) return;
  PruneOneShots();
  VoiceHandle h = s->PlayOneShot(std::move(clip), volume_ * std::max(volumeScale, 0.0f), mute_);
  if (h.Valid()) oneShots_.push_back(h);
}

bool AudioSource::IsPlaying() const {
  return system_ && system_->IsPlaying(voice_);
}

bool AudioSource::IsPaused() const {
  return system_ && system_->IsPaused(voice_);
}

int64_t AudioSource::TimeSamples() const {
  if (system_ && system_->IsAlive(voice_) && (IsPlaying() || IsPaused()))
    return system_->Position(voice_);
  return playFrom_;
}

void AudioSource::SetTimeSamples(int64_t frame) {
  int64_t length = clip_ ? clip_->Samples() : 0;
  // With a 48000-frame clip, 60000 becomes 47999. Without frames the answer is 0, since clamping
  // to an upper bound of -1 would be undefined.
  frame = length > 0 ? std::clamp<int64_t>(frame, 0, length - 1) : 0;
  Jump(frame);
  if (system_ && (IsPlaying() || IsPaused())) {
    system_->Seek(voice_, frame);
  } else {
    playFrom_ = frame;
  }
}

double AudioSource::Time() const {
  int rate = clip_ ? clip_->Frequency() : 48000;
  return static_cast<double>(TimeSamples()) / rate;
}

void AudioSource::SetTime(double seconds) {
  int rate = clip_ ? clip_->Frequency() : 48000;
  // Rounds down to a whole frame: 0.5 s at 48000 Hz is frame 24000. Negative times become 0.
  SetTimeSamples(static_cast<int64_t>(std::floor(std::max(seconds, 0.0) * rate)));
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroy() {
  // The stored pointer may outlive its system, so it is compared with the current one before
  // anything is called through it.
  if (!system_ || AudioSystem::Current() != system_) return;
  PruneOneShots();
  for (VoiceHandle h : oneShots_) system_->ReleaseVoice(h);
  oneShots_.clear();
  system_->ReleaseVoice(voice_);
  voice_ = {};
}

}  // namespace engine
