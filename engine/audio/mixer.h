// The sample-locked mixer. Owned by the audio system; Mix runs on the audio thread (the device
// callback, the null device's thread, or the offline renderer on the main thread) and never
// allocates, locks or logs. Commands arrive through a lock-free queue in whole batches; every
// batch found at the start of a block is applied at that block's first sample, so all commands
// of one frame take effect on the same sample. Positions are integer frames.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/audio/audio_command.h"
#include "engine/audio/master_bus.h"
#include "engine/audio/spsc_queue.h"

namespace engine {

// Receives every block the mixer produced, on the audio thread, right after it was mixed: the
// exact samples the device plays. Must not allocate, lock or log.
class MixTap {
 public:
  virtual ~MixTap() = default;
  virtual void OnMixed(const float* samples, int64_t frames) noexcept = 0;
};

class Mixer {
 public:
  static constexpr int kChannels = 2;
  // Mute, unmute and volume changes glide over this many frames (5 ms at 48 kHz); so does
  // every start, stop, pause and resume, of one voice or of all: a stopped sound fades out from
  // where it was while the voice's position already obeys the command.
  static constexpr int64_t kRampFrames = 240;
  // Gains of a pan position on each side: equal power, unity on both at the centre.
  struct PanGains {
    float left, right;
  };
  [[nodiscard]] static PanGains PanLaw(float pan);

  explicit Mixer(int sampleRate = 48000, uint32_t maxVoices = 1024);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  [[nodiscard]] int SampleRate() const { return sampleRate_; }
  [[nodiscard]] uint32_t MaxVoices() const { return static_cast<uint32_t>(voices_.size()); }

  // Audio thread: renders `frames` interleaved stereo float frames into `out` (overwritten),
  // through the master bus: what leaves here never exceeds its true-peak ceiling.
  void Mix(float* out, int64_t frames);
  // Frames between a batch's sample and the output frame that first carries its effect: the
  // master bus's look-ahead. Every voice is delayed alike, so the lock between them holds.
  static constexpr int64_t kLatencyFrames = MasterBus::kLatencyFrames;
  // The audio thread's own (or any thread's once no device pulls from this mixer).
  [[nodiscard]] MasterBus& Master() { return master_; }

  // The main thread pushes, the audio thread pops.
  [[nodiscard]] SpscQueue<AudioCommand>& Commands() { return commands_; }
  // The audio thread pushes, the main thread pops.
  [[nodiscard]] SpscQueue<AudioReport>& Reports() { return reports_; }

  // Main thread: from the next block on, every mixed block also goes to `tap` (nullptr: none).
  // Returns once the audio thread is no longer inside the previous tap, which may then go.
  void SetTap(MixTap* tap);
  // Main thread: whether a tap receives the blocks (only one can).
  [[nodiscard]] bool HasTap() const { return tap_.load(std::memory_order_acquire) != nullptr; }

 private:
  struct Voice {
    const int16_t* data = nullptr;
    int64_t length = 0;
    int channels = 2;
    int64_t position = 0;
    bool playing = false;
    bool paused = false;
    bool loop = false;
    bool muted = false;
    float volume = 1;
    float panLeft = 1;
    float panRight = 1;
    float gain = 0;  // current gain including the mute ramp, already scaled to float samples
    float step = 0;
    int64_t rampLeft = 0;
    // A voice that is not in the live list (silent, paused or stopped) holds its position as of
    // this clock; a running silent one is brought up to date by arithmetic when next touched.
    int64_t parkedAt = 0;
  };
  struct Steady {
    const int16_t* data;
    float left, right;
  };
  // The fade-out of a sound that was cut (stopped, paused, restarted, given another clip): it
  // reads on from where the voice was, independent of the voice.
  struct Tail {
    const int16_t* data;
    int64_t length;
    int channels;
    int64_t position;
    bool loop;
    float gain, step, left, right;
    int64_t framesLeft;
  };

  void ApplyCommands();
  void Apply(const AudioCommand& command);
  static void Retarget(Voice& voice);
  static void MixVoice(Voice& voice, float* out, int64_t frames);
  // Answers whether `out` now holds the block's sum (`cleared`: it did before).
  [[nodiscard]] bool MixSteady(float* out, int64_t frames, bool cleared);
  void MixTails(float* out, int64_t frames);
  void SpawnTail(const Voice& voice);
  static void FadeIn(Voice& voice);
  [[nodiscard]] static bool StartsSilent(const Voice& voice);
  static void Advance(Voice& voice, int64_t frames);
  void Unpark(Voice& voice);
  [[nodiscard]] static bool Sounding(const Voice& v) {
    return v.playing && !v.paused && (v.gain != 0 || v.rampLeft > 0);
  }
  void PublishReport(bool applied);

  int sampleRate_;
  std::vector<Voice> voices_;
  std::vector<uint32_t> live_;  // slots that may play, in no particular order
  std::vector<uint32_t> livePos_;
  // This block's voices that need no ramp and no wrap, by channel count.
  std::vector<Steady> steadyStereo_;
  std::vector<Steady> steadyMono_;
  std::vector<Tail> tails_;
  MasterBus master_;
  SpscQueue<AudioCommand> commands_;
  SpscQueue<AudioReport> reports_;
  bool globalPaused_ = false;
  int64_t clock_ = 0;
  int64_t mixed_ = 0;
  uint64_t lastBatch_ = 0;
  // A report that found the queue full is kept here, and no further batch is applied until it
  // has been delivered, so the main thread never misses the clock of a batch.
  bool reportPending_ = false;
  AudioReport pending_{};
  std::atomic<MixTap*> tap_{nullptr};
  std::atomic<bool> inTap_{false};
};

}  // namespace engine
