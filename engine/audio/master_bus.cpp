#include "engine/audio/master_bus.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
      peaks_(kChunk, 0.0f),
      delay_(static_cast<size_t>(kLatencyFrames) * 2, 0.0f) {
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
  quietPeak_ = ceiling_ / spread;
  Reset();
}

void MasterBus::Reset() noexcept {
  std::fill(left_.begin(), left_.end(), 0.0f);
  std::fill(right_.begin(), right_.end(), 0.0f);
  std::fill(delay_.begin(), delay_.end(), 0.0f);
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
  delayPos_ = 0;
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
  needed_[static_cast<size_t>(neededPos_)] = peak > ceiling_ ? ceiling_ / peak : 1.0f;
  neededPos_ = (neededPos_ + 1) % (kWindow + 1);
  // The lowest gain any group of the window needs; the released gain recovers towards unity
  // but never above it, and the average over the window falls ahead of every peak.
  const float lowest = *std::min_element(needed_.begin(), needed_.end());
  released_ = std::min(lowest, released_ + (1.0f - released_) * release_);
  if (released_ > 0.99999f) released_ = 1.0f;
  smoothSum_ += static_cast<double>(released_) - smooth_[static_cast<size_t>(smoothPos_)];
  smooth_[static_cast<size_t>(smoothPos_)] = released_;
  smoothPos_ = (smoothPos_ + 1) % kWindow;
  float smoothed = std::min(1.0f, static_cast<float>(smoothSum_ / kWindow));
  if (std::all_of(smooth_.begin(), smooth_.end(), [](float v) { return v == 1.0f; })) {
    smoothSum_ = kWindow;  // no rounding left over once idle
    smoothed = 1.0f;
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

void MasterBus::Analyse(const float* samples, int64_t frames) noexcept {
  float* l = left_.data();
  float* r = right_.data();
  float loudest = 0;
  for (int i = 0; i < kHistory; ++i) loudest = std::max({loudest, std::abs(l[i]), std::abs(r[i])});
  for (int64_t i = 0; i < frames; ++i) {
    l[kHistory + i] = samples[2 * i];
    r[kHistory + i] = samples[2 * i + 1];
    loudest = std::max({loudest, std::abs(samples[2 * i]), std::abs(samples[2 * i + 1])});
  }
  // Below quietPeak_ no sample and no interpolated point can reach the ceiling.
  const bool quiet = loudest < quietPeak_;
  float* peaks = peaks_.data();
  if (!quiet) {
    // The estimate for chunk frame q - kDetectLag: the larger of the frame itself and the three
    // interpolated points just before it, on either channel.
    for (int64_t q = 0; q < frames; ++q)
      peaks[q] = std::max(std::abs(l[q + kTaps / 2]), std::abs(r[q + kTaps / 2]));
    for (const auto& c : phases_) {
      for (int64_t q = 0; q < frames; ++q) {
        float a = 0, b = 0;
        for (int i = 0; i < kTaps; ++i) {
          a += c[static_cast<size_t>(i)] * l[q + i];
          b += c[static_cast<size_t>(i)] * r[q + i];
        }
        peaks[q] = std::max(peaks[q], std::max(std::abs(a), std::abs(b)));
      }
    }
  }
  for (int64_t q = 0; q < frames; ++q) {
    if (!quiet) groupPeak_ = std::max(groupPeak_, peaks[q]);
    ++analysed_;
    if (++groupFill_ == kGroup) {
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
  float* delay = delay_.data();
  for (int64_t i = 0; i < frames; ++i) {
    const int64_t e = emitted_++;
    float gain = 1.0f;
    if (e >= kFirst) {
      const int64_t j = (e - kFirst) % kGroup;
      const float target = readyCount_ > 0 ? ready_[static_cast<size_t>(readyFirst_ % 64)] : 1.0f;
      gain = lastGain_ + (target - lastGain_) * static_cast<float>(j + 1) / kGroup;
      if (j == kGroup - 1 && readyCount_ > 0) {
        lastGain_ = target;
        ++readyFirst_;
        --readyCount_;
      }
    }
    lowest_ = std::min(lowest_, gain);
    const auto slot = static_cast<size_t>(delayPos_) * 2;
    const float outL = delay[slot] * gain;
    const float outR = delay[slot + 1] * gain;
    delay[slot] = samples[2 * i];
    delay[slot + 1] = samples[2 * i + 1];
    samples[2 * i] = outL;
    samples[2 * i + 1] = outR;
    if (++delayPos_ == kLatencyFrames) delayPos_ = 0;
  }
}

}  // namespace engine
