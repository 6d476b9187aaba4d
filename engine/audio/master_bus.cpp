#include "engine/audio/master_bus.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/mix_kernels.h"

namespace engine {
namespace {

// The detector aims this far under the ceiling: the gain moves within a control step, and a
// meter's own interpolation filter differs a little from this one.
constexpr float kAimMarginDb = 0.3f;

float FromDb(float db) {
  return std::pow(10.0f, db / 20.0f);
}

double Sinc(double x) {
  if (std::abs(x) < 1e-12) return 1.0;
  return std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

}  // namespace

MasterBus::MasterBus(int sampleRate, Options options)
    : makeUp_(FromDb(options.gainDb)),
      ceiling_(FromDb(options.ceilingDbtp - kAimMarginDb)),
      release_(static_cast<float>(
          1.0 - std::exp(-static_cast<double>(kGroup) / (options.releaseSeconds * sampleRate)))),
      left_(kHistory + kChunk, 0.0f),
      right_(kHistory + kChunk, 0.0f),
      line_(static_cast<size_t>(kLatencyFrames + kChunk) * 2, 0.0f),
      gains_(kChunk, 1.0f) {
  // Windowed sinc interpolation at the quarter points between a frame and the next: tap i
  // weighs the frame i - 5 before the earlier of the two.
  for (int k = 1; k <= 3; ++k) {
    double sum = 0;
    std::array<double, kTaps> c{};
    for (int i = 0; i < kTaps; ++i) {
      const double d = 5.0 + k / 4.0 - i;
      const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * d / 6.5);  // Hann
      c[static_cast<size_t>(i)] = Sinc(d) * window;
      sum += c[static_cast<size_t>(i)];
    }
    for (int i = 0; i < kTaps; ++i)
      phases_[static_cast<size_t>(k - 1)][static_cast<size_t>(i)] =
          static_cast<float>(c[static_cast<size_t>(i)] / sum);
  }
  // No interpolated point exceeds the loudest sample times its phase's sum of |weights|.
  float spread = 1.0f;
  for (const auto& c : phases_) {
    float norm = 0;
    for (float w : c) norm += std::abs(w);
    spread = std::max(spread, norm);
  }
  spread_ = spread;
  quietPeak_ = ceiling_ / spread;
  Reset();
}

void MasterBus::Reset() noexcept {
  std::fill(left_.begin(), left_.end(), 0.0f);
  std::fill(right_.begin(), right_.end(), 0.0f);
  std::fill(line_.begin(), line_.end(), 0.0f);
  unityRun_ = kWindow + 2;
  groupPeak_ = 0;
  groupFill_ = 0;
  analysed_ = 0;
  needed_.fill(1.0f);
  neededPos_ = 0;
  released_ = 1;
  smooth_.fill(1.0f);
  smoothPos_ = 0;
  smoothSum_ = kWindow;
  readyFirst_ = 0;
  readyCount_ = 0;
  lastGain_ = 1;
  emitted_ = 0;
  lowest_ = 1;
}

float MasterBus::TakeLowestGain() noexcept {
  float lowest = lowest_;
  lowest_ = 1;
  return lowest;
}

void MasterBus::Process(float* samples, int64_t frames) noexcept {
  if (makeUp_ != 1.0f) {
    for (int64_t i = 0; i < frames * 2; ++i) samples[i] *= makeUp_;
  }
  for (int64_t done = 0; done < frames;) {
    const int64_t n = std::min<int64_t>(kChunk, frames - done);
    Analyse(samples + done * 2, n);
    Output(samples + done * 2, n);
    done += n;
  }
}

void MasterBus::EndGroup(float peak) noexcept {
  const float needed = peak > ceiling_ ? ceiling_ / peak : 1.0f;
  float smoothed = 1.0f;
  if (needed == 1.0f && unityRun_ > kWindow) {
    // Idle: every value of the window is already exactly 1, and stays so.
  } else {
    needed_[static_cast<size_t>(neededPos_)] = needed;
    neededPos_ = (neededPos_ + 1) % (kWindow + 1);
    // The lowest gain any group of the window needs; the released gain recovers towards unity
    // but never above it, and the average over the window falls ahead of every peak.
    const float lowest = *std::min_element(needed_.begin(), needed_.end());
    released_ = std::min(lowest, released_ + (1.0f - released_) * release_);
    if (released_ > 0.99999f) released_ = 1.0f;
    smoothSum_ += static_cast<double>(released_) - smooth_[static_cast<size_t>(smoothPos_)];
    smooth_[static_cast<size_t>(smoothPos_)] = released_;
    smoothPos_ = (smoothPos_ + 1) % kWindow;
    smoothed = std::min(1.0f, static_cast<float>(smoothSum_ / kWindow));
    unityRun_ = needed == 1.0f && released_ == 1.0f ? unityRun_ + 1 : 0;
    if (unityRun_ > kWindow) {
      smoothSum_ = kWindow;  // no rounding left over once idle
      smoothed = 1.0f;
    }
  }
  // The control step just ended decides the gain of the group kWindow steps back.
  const int64_t group = analysed_ / kGroup - 1 - kWindow;
  if (group < 0) {
    if (group == -1) lastGain_ = smoothed;  // where the first group's ramp starts
    return;
  }
  ready_[static_cast<size_t>((readyFirst_ + readyCount_) % 64)] = smoothed;
  ++readyCount_;
}

float MasterBus::EstimatePeak(int64_t from, int64_t to) const noexcept {
  // Chunk frames [from, to), each estimated as the larger of the frame itself and the three
  // interpolated points just before it, on either channel. Only a stretch whose samples come
  // near the ceiling pays for the interpolation.
  const float* l = left_.data();
  const float* r = right_.data();
  const float around = std::max(mix::AbsMax(l + from, to - from + kHistory),
                                mix::AbsMax(r + from, to - from + kHistory));
  if (around * spread_ <= ceiling_) return around;
  // Taps outermost, frames innermost: the compiler runs a group's frames side by side.
  const int64_t n = to - from;
  float peak = std::max(mix::AbsMax(l + from + kTaps / 2, n), mix::AbsMax(r + from + kTaps / 2, n));
  for (const auto& c : phases_) {
    float a[kGroup] = {}, b[kGroup] = {};
    for (int i = 0; i < kTaps; ++i) {
      const float w = c[static_cast<size_t>(i)];
      const float* li = l + from + i;
      const float* ri = r + from + i;
      for (int64_t q = 0; q < n; ++q) {
        a[q] += w * li[q];
        b[q] += w * ri[q];
      }
    }
    peak = std::max({peak, mix::AbsMax(a, n), mix::AbsMax(b, n)});
  }
  return peak;
}

void MasterBus::Analyse(const float* samples, int64_t frames) noexcept {
  float* l = left_.data();
  float* r = right_.data();
  const float loudest = std::max(
      {mix::AbsMax(samples, frames * 2), mix::AbsMax(l, kHistory), mix::AbsMax(r, kHistory)});
  // Below quietPeak_ no sample and no interpolated point can reach the ceiling. A quiet chunk
  // is not interpolated: only its last frames are kept, for the start of the next one.
  const bool quiet = loudest < quietPeak_;
  const int64_t keepFrom = quiet ? std::max<int64_t>(0, frames - kHistory) : 0;
  for (int64_t i = keepFrom; i < frames; ++i) {
    l[kHistory + i] = samples[2 * i];
    r[kHistory + i] = samples[2 * i + 1];
  }
  for (int64_t q = 0; q < frames;) {
    const int64_t end = std::min(frames, q + (kGroup - groupFill_));
    if (!quiet) groupPeak_ = std::max(groupPeak_, EstimatePeak(q, end));
    groupFill_ += static_cast<int>(end - q);
    analysed_ += end - q;
    q = end;
    if (groupFill_ == kGroup) {
      EndGroup(groupPeak_);
      groupPeak_ = 0;
      groupFill_ = 0;
    }
  }
  std::copy(l + frames, l + frames + kHistory, l);
  std::copy(r + frames, r + frames + kHistory, r);
}

void MasterBus::Output(float* samples, int64_t frames) noexcept {
  // Output frame e carries input frame e - kLatencyFrames, whose gain is that of control group
  // (e - kLatencyFrames + kDetectLag) / kGroup, ramped from the previous group's value.
  constexpr int64_t kFirst = kLatencyFrames - kDetectLag;
  float* line = line_.data();
  float* gains = gains_.data();
  std::copy(samples, samples + frames * 2, line + kLatencyFrames * 2);
  bool unity = true;
  for (int64_t i = 0; i < frames;) {
    const int64_t e = emitted_ + i;
    if (e < kFirst) {
      const int64_t n = std::min(frames - i, kFirst - e);
      if (!unity) std::fill(gains + i, gains + i + n, 1.0f);
      i += n;
      continue;
    }
    const int64_t j = (e - kFirst) % kGroup;
    const int64_t n = std::min(frames - i, kGroup - j);
    const float target = readyCount_ > 0 ? ready_[static_cast<size_t>(readyFirst_ % 64)] : 1.0f;
    if (lastGain_ == 1.0f && target == 1.0f) {
      if (!unity) std::fill(gains + i, gains + i + n, 1.0f);
    } else {
      if (unity) std::fill(gains, gains + i, 1.0f);  // the stretch before was at unity
      unity = false;
      for (int64_t k = 0; k < n; ++k)
        gains[i + k] = lastGain_ + (target - lastGain_) * static_cast<float>(j + k + 1) / kGroup;
      lowest_ = std::min({lowest_, lastGain_, target});
    }
    if (j + n == kGroup && readyCount_ > 0) {
      lastGain_ = target;
      ++readyFirst_;
      --readyCount_;
    }
    i += n;
  }
  emitted_ += frames;
  if (unity) {
    std::copy(line, line + frames * 2, samples);
  } else {
    for (int64_t i = 0; i < frames; ++i) {
      samples[2 * i] = line[2 * i] * gains[i];
      samples[2 * i + 1] = line[2 * i + 1] * gains[i];
    }
  }
  std::copy(line + frames * 2, line + (frames + kLatencyFrames) * 2, line);
}

}  // namespace engine
