// The audio system: an engine service that owns the mixer, the output device, the clip cache
// and the beat-map store. Main thread only. Audio commands of one frame are collected and
// handed to the mixer as one batch at the AudioFlush phase, so they all take effect on the same
// sample; the mixer's reports come back at the next flush and give every voice its exact
// position. Voices are addressed by generational handles: a stale handle is a no-op.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_command.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/beat_map_store.h"
#include "engine/audio/clip_cache.h"
#include "engine/audio/mixer.h"
#include "engine/core/engine.h"

namespace engine {

struct VoiceHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 = none
  [[nodiscard]] bool Valid() const { return generation != 0; }
  bool operator==(const VoiceHandle&) const = default;
};

class AudioSystem final : public EngineService {
 public:
  // Starts `device` at once. A device that fails to start leaves the system running silently.
  explicit AudioSystem(std::unique_ptr<AudioDevice> device, uint32_t maxVoices = 1024);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The system of the current engine, or nullptr.
  [[nodiscard]] static AudioSystem* Current();

  [[nodiscard]] int SampleRate() const { return mixer_.SampleRate(); }
  [[nodiscard]] Mixer& GetMixer() { return mixer_; }
  [[nodiscard]] AudioDevice& Device() { return *device_; }
  [[nodiscard]] ClipCache& Clips() { return clips_; }
  [[nodiscard]] BeatMapStore& BeatMaps() { return beatMaps_; }

  // Voices. Every change is queued into this frame's batch.
  [[nodiscard]] VoiceHandle CreateVoice();
  void ReleaseVoice(VoiceHandle voice);
  void SetClip(VoiceHandle voice, AudioClipPtr clip);
  void Play(VoiceHandle voice, int64_t startFrame = 0);
  void Stop(VoiceHandle voice);
  void Pause(VoiceHandle voice);
  void UnPause(VoiceHandle voice);
  void Seek(VoiceHandle voice, int64_t frame);
  void SetLoop(VoiceHandle voice, bool loop);
  void SetVolume(VoiceHandle voice, float volume);
  void SetMute(VoiceHandle voice, bool mute);
  // Place on the stereo stage: -1 left .. 0 centre .. 1 right (equal-power law).
  void SetPan(VoiceHandle voice, float pan);
  // A voice that plays `clip` once and frees itself when it ends.
  VoiceHandle PlayOneShot(AudioClipPtr clip, float volume, bool mute);

  // Queries: the position and state the voice has at the mixer's latest known clock, with this
  // frame's not yet applied commands taken as applied now.
  [[nodiscard]] bool IsAlive(VoiceHandle voice) const;
  [[nodiscard]] size_t VoicesInUse() const { return voices_.size() - free_.size(); }
  [[nodiscard]] int64_t Position(VoiceHandle voice) const;
  [[nodiscard]] bool IsPlaying(VoiceHandle voice) const;
  [[nodiscard]] bool IsPaused(VoiceHandle voice) const;
  [[nodiscard]] AudioClipPtr Clip(VoiceHandle voice) const;
  // Frames during which voices ran (stops while all audio is paused), as last reported.
  [[nodiscard]] int64_t Clock() const { return clock_; }
  // Every frame the mixer has produced, as last reported.
  [[nodiscard]] int64_t FramesMixed() const { return mixed_; }

  // Pause of all audio (mirrors Engine::AudioPaused at each flush).
  void SetGlobalPaused(bool paused);

  // Sends this frame's batch and reads the mixer's reports; the AudioFlush phase calls it.
  void Flush();
  void OnFramePhase(FramePhase phase) override;
  void OnShutdown() override;

 private:
  // How a voice moves: the mixer's own rules, replayed on the main thread.
  struct Motion {
    int64_t position = 0;
    int64_t length = 0;
    bool playing = false;
    bool paused = false;
    bool loop = false;
    void Advance(int64_t frames);
    void Apply(const AudioCommand& command);
  };
  struct PendingBatch {
    uint64_t sequence;
    std::vector<AudioCommand> commands;
  };
  struct VoiceState {
    uint32_t generation = 1;
    bool live = false;
    bool oneShot = false;
    AudioClipPtr clip;
    Motion base;  // the state at baseClock, all applied batches included
    int64_t baseClock = 0;
    std::vector<PendingBatch> pending;
  };
  // A clip no voice plays any more; it goes once the mixer has applied the batch that let it go
  // and has mixed the fade-out that may still read it.
  struct Retired {
    uint64_t sequence;
    AudioClipPtr clip;
    int64_t freeAtMixed = -1;  // set once the batch is applied
  };

  VoiceState* Find(VoiceHandle voice);
  const VoiceState* Find(VoiceHandle voice) const;
  [[nodiscard]] Motion Current(const VoiceState& state) const;
  void Queue(uint32_t index, VoiceState& state, AudioCommand command);
  void DrainReports();
  void Resolve(uint64_t lastBatch, int64_t clock);
  void FreeFinishedOneShots();
  void ReleaseSlot(uint32_t index, VoiceState& state);

  Mixer mixer_;
  std::unique_ptr<AudioDevice> device_;
  bool running_ = false;
  ClipCache clips_;
  BeatMapStore beatMaps_;
  std::vector<VoiceState> voices_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> pendingVoices_;  // voices with unapplied batches
  std::vector<uint32_t> oneShots_;
  std::vector<AudioCommand> batch_;
  std::vector<Retired> retired_;
  uint64_t sequence_ = 1;  // the batch being collected
  uint64_t applied_ = 0;   // the newest batch the mixer applied
  int64_t clock_ = 0;
  int64_t mixed_ = 0;
  bool globalPaused_ = false;
  bool warnedFull_ = false;
};

}  // namespace engine
