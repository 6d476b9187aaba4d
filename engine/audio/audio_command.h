// What crosses between the main thread and the mixer: commands in (one frame's batch at a
// time, closed by a BatchEnd) and reports out (which batch was applied at which clock, and how
// far the mixer has run). Plain values; clips travel as raw pointers that the audio system
// keeps alive until the mixer has applied every batch that could still reference them.
#pragma once

#include <cstdint>

namespace engine {

class AudioClip;

enum class AudioCommandKind : uint8_t {
  SetClip,  // clip; stops the voice and rewinds it
  Play,     // position: start frame
  Stop,     // rewinds to 0
  Pause,
  UnPause,
  Seek,         // position
  SetLoop,      // flag
  SetVolume,    // value
  SetMute,      // flag
  SetPan,       // value: -1 left .. 1 right
  Release,      // frees the slot
  GlobalPause,  // flag: every voice holds its position while set (the sound fades out and in)
  BatchEnd,     // sequence: closes one frame's batch
};

struct AudioCommand {
  AudioCommandKind kind = AudioCommandKind::BatchEnd;
  bool flag = false;
  uint32_t voice = 0;
  float value = 0;
  const AudioClip* clip = nullptr;
  int64_t position = 0;
  uint64_t sequence = 0;
};

// `clock` counts frames during which voices ran (it stops while all audio is paused); voice
// positions are functions of it. `mixed` counts every frame the mixer produced.
struct AudioReport {
  uint64_t lastBatch = 0;  // the newest batch applied so far
  int64_t batchClock = 0;  // the clock at which the batches of this report were applied
  bool appliedBatches = false;
  int64_t clock = 0;  // the clock after this block
  int64_t mixed = 0;
};

}  // namespace engine
