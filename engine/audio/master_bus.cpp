#include "engine/audio/master_bus.h"

#include <algorithm>
#include <array>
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
      passQuiet_(options.passQuietChunks),
      ceiling_(FromDb(options.ceilingDbtp - kAimMarginDb)),
      release_(static_cast<float>(
          1.0 - std::exp(-static_cast<double>(kGroup) /
                         (options.releaseSeconds * static_cast<double>(sampleRate))))),
      line_(static_cast<size_t>(kLatencyFrames + kChunk) * 2, 0.0f),
      spare_(line_.size(), 0.0f),
      gains_(kChunk, 1.0f) {
  // Windowed sinc interpolation at the quarter points between a frame and the next: tap i
  // weighs the frame i - 5 before the earlier of the two.
  std::array<std::array<double, kTaps>, 3> phases{};
  for (int k = 1; k <= 3; ++k) {
    double sum = 0;
    auto& c = phases[static_cast<size_t>(k - 1)];
    for (int i = 0; i < kTaps; ++i) {
      const double d = 5.0 + k / 4.0 - i;
      const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * d / 6.5);  // Hann
      c[static_cast<size_t>(i)] = Sinc(d) * window;
      sum += c[static_cast<size_t>(i)];
    }
    for (double& w : c) w /= sum;
  }
  // The half point's taps are symmetric and the three-quarter point's mirror the quarter's.
  const auto& quarter = phases[0];
  for (size_t i = 0; i < 6; ++i) {
    taps_.half[i] = static_cast<float>(phases[1][i]);
    taps_.even[i] = static_cast<float>((quarter[i] + quarter[kTaps - 1 - i]) / 2);
    taps_.odd[i] = static_cast<float>((quarter[i] - quarter[kTaps - 1 - i]) / 2);
  }
  // No interpolated point exceeds the loudest sample times its phase's sum of |weights|.
  float spread = 1.0f;
  for (const auto& c : phases) {
    float norm = 0;
    for (double w : c) norm += std::abs(static_cast<float>(w));
    spread = std::max(spread, norm);
  }
  spread_ = spread;
  quietPeak_ = ceiling_ / spread;
  Reset();
}

void MasterBus::Reset() noexcept {
  history_.fill(0.0f);
  std::fill(line_.begin(), line_.end(), 0.0f);
  std::fill(spare_.begin(), spare_.end(), 0.0f);
  ready_.fill(1.0f);
  readyBelowUnity_ = 0;
  unityRun_ = kWindow + 2;
  groupPeak_ = 0;
  groupMax_ = 0;
  lastGroupMax_ = 0;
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
    float* chunk = samples + done * 2;
    // One pass over the chunk finds the loudest sample of each control group.
    const int64_t groups = mix::GroupAbsMax(groupMaxima_.data(), chunk, n, kGroup - groupFill_);
    const float loudest = mix::AbsMax(groupMaxima_.data(), groups);
    if (passQuiet_ && CanBypass(loudest)) {
      Bypass(chunk, n, loudest);
    } else {
      Analyse(chunk, n, loudest);
      Output(chunk, n);
    }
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
  PushReady(smoothed);
}

void MasterBus::PushReady(float gain) noexcept {
  ready_[static_cast<size_t>((readyFirst_ + readyCount_) % 64)] = gain;
  ++readyCount_;
  if (gain < 1.0f) ++readyBelowUnity_;
}

float MasterBus::Interpolate(const float* samples, int64_t from, int64_t to) noexcept {
  // Chunk frames [from, to), each estimated as the larger of the frame itself and the three
  // interpolated points just before it, on either channel. The window of frame q starts
  // kHistory frames before it: in the chunk itself, or for the first frames in a copy of the
  // frames before the chunk followed by the chunk's start.
  const float* window = stage_.data() + 2 * from;
  if (from >= kHistory) {
    window = samples + 2 * (from - kHistory);
  } else {
    std::copy(history_.begin(), history_.end(), stage_.begin());
    std::copy(samples, samples + static_cast<std::ptrdiff_t>(2) * to,
              stage_.begin() + static_cast<std::ptrdiff_t>(2) * kHistory);
  }
  std::array<float, static_cast<std::size_t>(2) * kGroup> peaks;
  mix::InterpolatedPeaks(peaks.data(), window, to - from, taps_);
  return mix::AbsMax(peaks.data(), 2 * (to - from));
}

void MasterBus::Analyse(const float* samples, int64_t frames, float loudest) noexcept {
  // Below quietPeak_ no sample and no interpolated point can reach the ceiling. A quiet chunk
  // (the frames the interpolator reads before it lie in this group or the one before) is not
  // interpolated.
  const bool quiet = std::max({loudest, lastGroupMax_, groupMax_}) < quietPeak_;
  for (int64_t q = 0, g = 0; q < frames; ++g) {
    const int64_t end = std::min(frames, q + (kGroup - groupFill_));
    if (quiet) {
      groupMax_ = std::max(groupMax_, loudest);
    } else {
      groupMax_ = std::max(groupMax_, groupMaxima_[static_cast<size_t>(g)]);
      // Only a stretch whose samples come near the ceiling pays for the interpolation.
      if (std::max(lastGroupMax_, groupMax_) * spread_ > ceiling_)
        groupPeak_ = std::max(groupPeak_, Interpolate(samples, q, end));
    }
    groupFill_ += static_cast<int>(end - q);
    analysed_ += end - q;
    q = end;
    if (groupFill_ == kGroup) {
      EndGroup(groupPeak_);
      groupPeak_ = 0;
      groupFill_ = 0;
      lastGroupMax_ = groupMax_;
      groupMax_ = 0;
    }
  }
  KeepHistory(samples, frames);
}

void MasterBus::KeepHistory(const float* samples, int64_t frames) noexcept {
  const int64_t kept = std::min<int64_t>(frames, kHistory);
  std::copy(history_.begin() + 2 * kept, history_.end(), history_.begin());
  std::copy(samples + 2 * (frames - kept), samples + 2 * frames,
            history_.begin() + 2 * (kHistory - kept));
}

void MasterBus::Output(float* samples, int64_t frames) noexcept {
  // Output frame e carries input frame e - kLatencyFrames, whose gain is that of control group
  // (e - kLatencyFrames + kDetectLag) / kGroup, ramped from the previous group's value.
  if (lastGain_ == 1.0f && readyBelowUnity_ == 0) {
    PassAtUnity(frames);
    Delay(samples, frames);
    return;
  }
  constexpr int64_t kFirst = kLatencyFrames - kDetectLag;
  float* gains = gains_.data();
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
      if (target < 1.0f) --readyBelowUnity_;
      lastGain_ = target;
      ++readyFirst_;
      --readyCount_;
    }
    i += n;
  }
  emitted_ += frames;
  if (unity) {
    Delay(samples, frames);
    return;
  }
  float* line = line_.data();
  std::copy(samples, samples + frames * 2, line + kLatencyFrames * 2);
  for (int64_t i = 0; i < frames; ++i) {
    samples[2 * i] = line[2 * i] * gains[i];
    samples[2 * i + 1] = line[2 * i + 1] * gains[i];
  }
  std::copy(line + frames * 2, line + (frames + kLatencyFrames) * 2, line);
}

bool MasterBus::CanBypass(float loudest) const noexcept {
  // Unity now and in every gain already decided; the control idle, and the part of a group
  // analysed before this chunk needing no cut either.
  if (unityRun_ <= kWindow || lastGain_ != 1.0f || readyBelowUnity_ != 0 || groupPeak_ > ceiling_)
    return false;
  // The loudest sample of the chunk and of the frames before it the interpolator reads (in this
  // group or the one before), times the largest sum of |weights|, bounds every point the
  // interpolator could find: under the ceiling, no cut.
  return std::max({loudest, lastGroupMax_, groupMax_}) < quietPeak_;
}

void MasterBus::Bypass(float* samples, int64_t frames, float loudest) noexcept {
  // The detector: every group this chunk completes needs no cut, and the control, idle, decides
  // unity for each; only its history of the last frames is kept for the next chunk.
  const int64_t completedBefore = analysed_ / kGroup;
  const int64_t completed = (groupFill_ + frames) / kGroup;
  // EndGroup decides group g - 1 - kWindow when group g ends; those before the first are none.
  const int64_t decided = std::clamp<int64_t>(completedBefore + completed - kWindow, 0, completed);
  ready_.fill(1.0f);  // every ready gain is already 1: the ring holds nothing else
  readyCount_ += decided;
  groupFill_ = static_cast<int>((groupFill_ + frames) % kGroup);
  if (completed > 0) {
    groupPeak_ = 0;
    lastGroupMax_ = completed == 1 ? std::max(groupMax_, loudest) : loudest;
    groupMax_ = groupFill_ > 0 ? loudest : 0.0f;
  } else {
    groupMax_ = std::max(groupMax_, loudest);
  }
  analysed_ += frames;
  KeepHistory(samples, frames);

  PassAtUnity(frames);
  Delay(samples, frames);
}

void MasterBus::PassAtUnity(int64_t frames) noexcept {
  // Every group that ends in these output frames takes its gain, 1 like all the ready ones.
  constexpr int64_t kFirst = kLatencyFrames - kDetectLag;
  const int64_t from = std::max(emitted_, kFirst) - kFirst;
  const int64_t to = std::max(emitted_ + frames, kFirst) - kFirst;
  const int64_t ended = std::min(readyCount_, to / kGroup - from / kGroup);
  readyFirst_ += ended;
  readyCount_ -= ended;
  emitted_ += frames;
}

void MasterBus::Delay(float* samples, int64_t frames) noexcept {
  // In place: the line's frames come out first, and the chunk's last kLatencyFrames become the
  // next line (the spare one, swapped in).
  constexpr int64_t kLine = kLatencyFrames * 2;
  const int64_t n = frames * 2;
  float* line = line_.data();
  float* spare = spare_.data();
  if (frames >= kLatencyFrames) {
    std::copy(samples + n - kLine, samples + n, spare);
    std::copy_backward(samples, samples + n - kLine, samples + n);
    std::copy(line, line + kLine, samples);
    line_.swap(spare_);
  } else {
    std::copy(samples, samples + n, spare);
    std::copy(line, line + n, samples);
    std::copy(line + n, line + kLine, line);
    std::copy(spare, spare + n, line + kLine - n);
  }
}

}  // namespace engine
