#include "engine/audio/mixer.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mix_kernels.h"

namespace engine {
namespace {
constexpr float kPcmScale = 1.0f / 32768.0f;
constexpr uint32_t kNotLive = UINT32_MAX;
}  // namespace

Mixer::Mixer(int sampleRate, uint32_t maxVoices)
    : sampleRate_(sampleRate),
      voices_(maxVoices),
      livePos_(maxVoices, kNotLive),
      commands_(1u << 16),
      reports_(1u << 14) {
  live_.reserve(maxVoices);
  steady_.reserve(maxVoices);
}

void Mixer::Mix(float* out, int64_t frames) {
  ApplyCommands();
  std::memset(out, 0, static_cast<size_t>(frames) * kChannels * sizeof(float));
  if (!globalPaused_) {
    steady_.clear();
    for (size_t i = 0; i < live_.size();) {
      Voice& v = voices_[live_[i]];
      if (v.playing && !v.paused) {
        if (v.gain == 0 && v.rampLeft == 0) {
          Advance(v, frames);  // muted in this block's batch
        } else if (v.rampLeft == 0 && v.channels == 2 && v.length - v.position > frames) {
          // The common case, mixed four voices at a time below.
          steady_.push_back({v.data + v.position * 2, v.gain});
          v.position += frames;
        } else {
          MixVoice(v, out, frames);
        }
      }
      if (!Sounding(v)) {
        // Silent from here on: out of the live list; its position now costs nothing per block.
        uint32_t slot = live_[i];
        v.parkedAt = clock_ + frames;
        live_[i] = live_.back();
        livePos_[live_[i]] = static_cast<uint32_t>(i);
        livePos_[slot] = kNotLive;  // after the swap: the slot may have been the last one
        live_.pop_back();
        continue;
      }
      ++i;
    }
    size_t k = 0;
    for (; k + 4 <= steady_.size(); k += 4) {
      const int16_t* in[4] = {steady_[k].data, steady_[k + 1].data, steady_[k + 2].data,
                              steady_[k + 3].data};
      const float gain[4] = {steady_[k].gain, steady_[k + 1].gain, steady_[k + 2].gain,
                             steady_[k + 3].gain};
      mix::AddStereo4(out, in, gain, frames);
    }
    for (; k < steady_.size(); ++k) mix::AddStereo(out, steady_[k].data, frames, steady_[k].gain);
    clock_ += frames;
  }
  mixed_ += frames;
  // Sequentially consistent with SetTap: either SetTap sees this block inside the old tap, or
  // this block already sees the new one.
  inTap_.store(true);
  if (MixTap* tap = tap_.load()) tap->OnMixed(out, frames);
  inTap_.store(false);
  if (reportPending_) {
    pending_.clock = clock_;
    pending_.mixed = mixed_;
    if (reports_.Push(pending_)) reportPending_ = false;
  } else {
    AudioReport progress{lastBatch_, 0, false, clock_, mixed_};
    reports_.Push(progress);  // a lost progress report is superseded by the next one
  }
}

void Mixer::SetTap(MixTap* tap) {
  tap_.store(tap);
  while (inTap_.load()) std::this_thread::yield();
}

void Mixer::Unpark(Voice& v) {
  if (v.playing && !v.paused) Advance(v, clock_ - v.parkedAt);
  v.parkedAt = clock_;
}

void Mixer::ApplyCommands() {
  if (reportPending_) return;
  size_t available = commands_.Available();
  if (available == 0) return;
  AudioCommand command;
  bool applied = false;
  for (size_t i = 0; i < available && commands_.Pop(command); ++i) {
    if (command.kind == AudioCommandKind::BatchEnd) {
      lastBatch_ = command.sequence;
      applied = true;
    } else {
      Apply(command);
    }
  }
  if (applied) {
    pending_ = AudioReport{lastBatch_, clock_, true, clock_, mixed_};
    reportPending_ = true;
  }
}

void Mixer::Retarget(Voice& v) {
  float target = v.muted ? 0.0f : v.volume * kPcmScale;
  if (target == v.gain && v.rampLeft == 0) return;
  if (!v.playing || v.paused) {
    // A voice that is not sounding takes its new gain at once; nothing can click.
    v.gain = target;
    v.rampLeft = 0;
    return;
  }
  v.rampLeft = kRampFrames;
  v.step = (target - v.gain) / static_cast<float>(kRampFrames);
}

void Mixer::Apply(const AudioCommand& c) {
  if (c.kind == AudioCommandKind::GlobalPause) {
    globalPaused_ = c.flag;
    return;
  }
  if (c.voice >= voices_.size()) return;
  Voice& v = voices_[c.voice];
  const bool wasLive = livePos_[c.voice] != kNotLive;
  if (!wasLive) Unpark(v);
  switch (c.kind) {
    case AudioCommandKind::SetClip:
      v.data = c.clip ? c.clip->Data().data() : nullptr;
      v.length = c.clip ? c.clip->Samples() : 0;
      v.channels = c.clip ? c.clip->Channels() : 2;
      v.playing = false;
      v.paused = false;
      v.position = 0;
      break;
    case AudioCommandKind::Play:
      if (!v.data || v.length <= 0) break;
      v.playing = true;
      v.paused = false;
      v.position = std::clamp<int64_t>(c.position, 0, v.length - 1);
      // A (re)started voice begins at its gain: restarts are the moment of sample lock.
      v.gain = v.muted ? 0.0f : v.volume * kPcmScale;
      v.rampLeft = 0;
      break;
    case AudioCommandKind::Stop:
      v.playing = false;
      v.paused = false;
      v.position = 0;
      break;
    case AudioCommandKind::Pause:
      v.paused = true;
      break;
    case AudioCommandKind::UnPause:
      v.paused = false;
      break;
    case AudioCommandKind::Seek:
      v.position = v.length > 0 ? std::clamp<int64_t>(c.position, 0, v.length - 1) : 0;
      break;
    case AudioCommandKind::SetLoop:
      v.loop = c.flag;
      break;
    case AudioCommandKind::SetVolume:
      v.volume = c.value;
      Retarget(v);
      break;
    case AudioCommandKind::SetMute:
      v.muted = c.flag;
      Retarget(v);
      break;
    case AudioCommandKind::Release:
      v = Voice{};
      break;
    case AudioCommandKind::GlobalPause:
    case AudioCommandKind::BatchEnd:
      break;
  }
  if (Sounding(v) && !wasLive) {
    livePos_[c.voice] = static_cast<uint32_t>(live_.size());
    live_.push_back(c.voice);
  }
  // A live voice that fell silent leaves the list in the next Mix; a parked one stays parked.
}

void Mixer::Advance(Voice& v, int64_t frames) {
  int64_t p = v.position + frames;
  if (v.loop) {
    // A block is mostly shorter than the loop: a subtraction, not a division.
    v.position = p < v.length ? p : (p - v.length < v.length ? p - v.length : p % v.length);
  } else if (p >= v.length) {
    v.playing = false;
    v.position = 0;
  } else {
    v.position = p;
  }
}

void Mixer::MixVoice(Voice& v, float* out, int64_t frames) {
  int64_t done = 0;
  while (done < frames) {
    int64_t n = std::min(frames - done, v.length - v.position);
    const int16_t* src = v.data + v.position * v.channels;
    float* dst = out + done * kChannels;
    int64_t k = 0;
    if (v.rampLeft > 0) {
      int64_t r = std::min(n, v.rampLeft);
      v.gain = v.channels == 2 ? mix::AddStereoRamp(dst, src, r, v.gain, v.step)
                               : mix::AddMonoRamp(dst, src, r, v.gain, v.step);
      v.rampLeft -= r;
      if (v.rampLeft == 0) v.gain = v.muted ? 0.0f : v.volume * kPcmScale;
      k = r;
    }
    if (k < n && v.gain != 0) {
      if (v.channels == 2)
        mix::AddStereo(dst + k * kChannels, src + k * 2, n - k, v.gain);
      else
        mix::AddMono(dst + k * kChannels, src + k, n - k, v.gain);
    }
    done += n;
    v.position += n;
    if (v.position >= v.length) {
      if (!v.loop) {
        v.playing = false;
        v.position = 0;
        return;
      }
      v.position = 0;
    }
  }
}

}  // namespace engine
