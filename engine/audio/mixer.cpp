#include "engine/audio/mixer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <thread>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mix_kernels.h"

namespace engine {
namespace {
constexpr float kPcmScale = 1.0f / 32768.0f;
constexpr uint32_t kNotLive = UINT32_MAX;
// A start on a sample this close to zero (-54 dBFS) makes no audible step.
constexpr int16_t kSilentStart = 64;

// One voice at a steady gain: the same kernel, and so the same samples, as a pass of many.
void AddVoice(float* out, const int16_t* in, int channels, int64_t frames, float left,
              float right) {
  const std::array<const int16_t*, 1> sources = {in};
  (channels == 2 ? mix::AddStereo : mix::AddMono)(out, sources.data(), &left, &right, 1, frames,
                                                  false);
}
}  // namespace

Mixer::PanGains Mixer::PanLaw(float pan) {
  const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * std::numbers::pi / 4;
  return {static_cast<float>(std::numbers::sqrt2 * std::cos(angle)),
          static_cast<float>(std::numbers::sqrt2 * std::sin(angle))};
}

Mixer::Mixer(int sampleRate, uint32_t maxVoices)
    : sampleRate_(sampleRate),
      voices_(maxVoices),
      livePos_(maxVoices, kNotLive),
      master_(sampleRate),
      commands_(1u << 16),
      reports_(1u << 14) {
  live_.reserve(maxVoices);
  steadyStereo_.reserve(maxVoices);
  steadyMono_.reserve(maxVoices);
  tails_.reserve(maxVoices);
}

void Mixer::Mix(float* out, int64_t frames) {
  ApplyCommands();
  // The block is cleared before the first voice adds to it, unless a pass of mono voices comes
  // first and writes it whole.
  bool cleared = false;
  auto clear = [&] {
    if (!cleared) std::memset(out, 0, static_cast<size_t>(frames) * kChannels * sizeof(float));
    cleared = true;
  };
  if (!globalPaused_) {
    steadyStereo_.clear();
    steadyMono_.clear();
    for (size_t i = 0; i < live_.size();) {
      Voice& v = voices_[live_[i]];
      if (v.playing && !v.paused) {
        if (v.gain == 0 && v.rampLeft == 0) {
          Advance(v, frames);  // muted in this block's batch
        } else if (v.rampLeft == 0 && v.length - v.position > frames) {
          // The common case, mixed four voices at a time below.
          (v.channels == 2 ? steadyStereo_ : steadyMono_)
              .push_back(
                  {v.data + v.position * v.channels, v.gain * v.panLeft, v.gain * v.panRight});
          v.position += frames;
        } else {
          clear();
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
    cleared = MixSteady(out, frames, cleared);
    clock_ += frames;
  }
  clear();
  MixTails(out, frames);
  master_.Process(out, frames);
  mixed_ += frames;
  // Without a tap the block costs no fence. With one, sequentially consistent with SetTap:
  // either SetTap sees this block inside the old tap, or this block already sees the new one.
  if (tap_.load(std::memory_order_relaxed) != nullptr) {
    inTap_.store(true);
    if (MixTap* tap = tap_.load()) tap->OnMixed(out, frames);
    inTap_.store(false);
  }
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

bool Mixer::MixSteady(float* out, int64_t frames, bool cleared) {
  // A pass of up to kMonoPass voices at a time over the output block, mono ones then stereo
  // ones; the first pass writes the block if nothing was added to it yet.
  for (const auto* steady : {&steadyMono_, &steadyStereo_}) {
    const auto add = steady == &steadyMono_ ? &mix::AddMono : &mix::AddStereo;
    for (size_t k = 0; k < steady->size(); k += mix::kMonoPass) {
      const size_t count = std::min<size_t>(mix::kMonoPass, steady->size() - k);
      std::array<const int16_t*, mix::kMonoPass> in;
      std::array<float, mix::kMonoPass> left;
      std::array<float, mix::kMonoPass> right;
      for (size_t v = 0; v < count; ++v) {
        in[v] = (*steady)[k + v].data;
        left[v] = (*steady)[k + v].left;
        right[v] = (*steady)[k + v].right;
      }
      add(out, in.data(), left.data(), right.data(), static_cast<int>(count), frames, !cleared);
      cleared = true;
    }
  }
  return cleared;
}

void Mixer::MixTails(float* out, int64_t frames) {
  for (size_t i = 0; i < tails_.size();) {
    Tail& t = tails_[i];
    int64_t done = 0;
    while (done < frames && t.framesLeft > 0) {
      const int64_t n = std::min({frames - done, t.framesLeft, t.length - t.position});
      const int16_t* src = t.data + t.position * t.channels;
      float* dst = out + done * kChannels;
      t.gain = t.channels == 2 ? mix::AddStereoRamp(dst, src, n, t.gain, t.step, t.left, t.right)
                               : mix::AddMonoRamp(dst, src, n, t.gain, t.step, t.left, t.right);
      done += n;
      t.framesLeft -= n;
      t.position += n;
      if (t.position >= t.length) {
        if (!t.loop) t.framesLeft = 0;
        t.position = 0;
      }
    }
    if (t.framesLeft <= 0) {
      tails_[i] = tails_.back();
      tails_.pop_back();
      continue;
    }
    ++i;
  }
}

void Mixer::SpawnTail(const Voice& v) {
  if (globalPaused_ || !Sounding(v) || !v.data || v.gain == 0) return;
  if (tails_.size() == tails_.capacity()) return;  // never grows on the audio thread
  tails_.push_back({v.data, v.length, v.channels, v.position, v.loop, v.gain,
                    -v.gain / static_cast<float>(kRampFrames), v.panLeft, v.panRight, kRampFrames});
}

bool Mixer::StartsSilent(const Voice& v) {
  const int16_t* frame = v.data + v.position * v.channels;
  for (int c = 0; c < v.channels; ++c)
    if (frame[c] > kSilentStart || frame[c] < -kSilentStart) return false;
  return true;
}

void Mixer::FadeIn(Voice& v) {
  v.gain = 0;
  v.rampLeft = 0;
  Retarget(v);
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
    if (c.flag == globalPaused_) return;
    if (c.flag) {
      for (uint32_t slot : live_) SpawnTail(voices_[slot]);
      globalPaused_ = true;
    } else {
      globalPaused_ = false;
      for (uint32_t slot : live_)
        if (Sounding(voices_[slot])) FadeIn(voices_[slot]);
    }
    return;
  }
  if (c.voice >= voices_.size()) return;
  Voice& v = voices_[c.voice];
  const bool wasLive = livePos_[c.voice] != kNotLive;
  if (!wasLive) Unpark(v);
  switch (c.kind) {
    case AudioCommandKind::SetClip:
      SpawnTail(v);
      v.data = c.clip ? c.clip->Data().data() : nullptr;
      v.length = c.clip ? c.clip->Samples() : 0;
      v.channels = c.clip ? c.clip->Channels() : 2;
      v.playing = false;
      v.paused = false;
      v.position = 0;
      break;
    case AudioCommandKind::Play:
      if (!v.data || v.length <= 0) break;
      SpawnTail(v);
      v.playing = true;
      v.paused = false;
      v.position = std::clamp<int64_t>(c.position, 0, v.length - 1);
      // The position is exact at once (the moment of sample lock); only the level glides in,
      // unless the clip starts there from silence (an effect's own attack stays as made).
      if (StartsSilent(v)) {
        v.gain = v.muted ? 0.0f : v.volume * kPcmScale;
        v.rampLeft = 0;
      } else {
        FadeIn(v);
      }
      break;
    case AudioCommandKind::Stop:
      SpawnTail(v);
      v.playing = false;
      v.paused = false;
      v.position = 0;
      break;
    case AudioCommandKind::Pause:
      SpawnTail(v);
      v.paused = true;
      break;
    case AudioCommandKind::UnPause:
      if (!v.paused) break;
      v.paused = false;
      FadeIn(v);
      break;
    case AudioCommandKind::Seek:
      SpawnTail(v);
      v.position = v.length > 0 ? std::clamp<int64_t>(c.position, 0, v.length - 1) : 0;
      if (Sounding(v)) FadeIn(v);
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
    case AudioCommandKind::SetPan: {
      const PanGains gains = PanLaw(c.value);
      v.panLeft = gains.left;
      v.panRight = gains.right;
      break;
    }
    case AudioCommandKind::Release:
      SpawnTail(v);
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
      v.gain = v.channels == 2
                   ? mix::AddStereoRamp(dst, src, r, v.gain, v.step, v.panLeft, v.panRight)
                   : mix::AddMonoRamp(dst, src, r, v.gain, v.step, v.panLeft, v.panRight);
      v.rampLeft -= r;
      if (v.rampLeft == 0) v.gain = v.muted ? 0.0f : v.volume * kPcmScale;
      k = r;
    }
    if (k < n && v.gain != 0)
      AddVoice(dst + k * kChannels, src + k * v.channels, v.channels, n - k, v.gain * v.panLeft,
               v.gain * v.panRight);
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
