// The audio source component: plays a clip on one mixer voice, with loop, volume and mute, play,
// stop, pause, unpause, play-once over the current sound (one-shots follow the source's mute,
// volume, pause and stop), the position in seconds or sample frames, and the clip's length.
// Main thread only. The voice is taken from the engine's AudioSystem on first use; without an
// audio system the source keeps its settings and plays nothing.
#pragma once

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Cloneable<AudioSource> {
 public:
  AudioSource() = default;
  // A copy has the same settings and no voice (and plays nothing until told to).
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  [[nodiscard]] const AudioClipPtr& Clip() const { return clip_; }
  // Assigning a clip stops the source and rewinds it.
  void SetClip(AudioClipPtr clip);
  [[nodiscard]] bool Loop() const { return loop_; }
  void SetLoop(bool loop);
  [[nodiscard]] float Volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to [0, 1]
  [[nodiscard]] bool Mute() const { return mute_; }
  void SetMute(bool mute);
  // Place on the stereo stage, -1 left .. 1 right (0, the centre, by default).
  [[nodiscard]] float Pan() const { return pan_; }
  void SetPan(float pan);

  // From the beginning, or from a position set while stopped; a playing or paused source
  // restarts from the beginning.
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // Mixes `clip` once over whatever the source plays, at volume() * volumeScale.
  void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);

  [[nodiscard]] bool IsPlaying() const;
  [[nodiscard]] bool IsPaused() const;
  [[nodiscard]] int64_t TimeSamples() const;
  void SetTimeSamples(int64_t frame);
  [[nodiscard]] double Time() const;
  void SetTime(double seconds);
  // The clip's length in seconds (0 without a clip).
  [[nodiscard]] double Length() const { return clip_ ? clip_->Length() : 0.0; }

  // Counts restarts and jumps (play, stop, seek, new clip), so observers can tell a jump from
  // running on.
  [[nodiscard]] uint64_t Epoch() const { return epoch_; }
  // The position the latest jump went to.
  [[nodiscard]] int64_t EpochStart() const { return epochStart_; }
  [[nodiscard]] VoiceHandle Voice() const { return voice_; }
  [[nodiscard]] AudioSystem* System() const { return system_; }

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  AudioSystem* Acquire();
  void PruneOneShots();
  void Jump(int64_t frame);

  AudioClipPtr clip_;
  bool loop_ = false;
  float volume_ = 1.0f;
  bool mute_ = false;
  float pan_ = 0.0f;
  int64_t playFrom_ = 0;  // a position set while stopped; the next Play starts there
  uint64_t epoch_ = 0;
  int64_t epochStart_ = 0;
  AudioSystem* system_ = nullptr;
  VoiceHandle voice_;
  std::vector<VoiceHandle> oneShots_;
};

}  // namespace engine
