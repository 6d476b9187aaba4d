// Small synthesis toolkit of the content generator: a loop buffer whose writes wrap around (so
// note tails continue at the top and every loop is seamless), oscillators, a state-variable
// filter, envelopes and a seeded random source. Single-threaded per object; no global state.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

namespace contentgen {

// splitmix64: the same numbers on every machine and every run for a given seed.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  // Uniform in [-1, 1).
  double Signed() { return Unit() * 2.0 - 1.0; }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  bool Chance(double p) { return Unit() < p; }

 private:
  std::uint64_t state_;
};

// FNV-1a, for seeds derived from names.
std::uint64_t HashName(std::string_view text, std::uint64_t seed = 1469598103934665603ull);

// Mono samples of exactly one loop; Add wraps past the end to the start.
class LoopBuffer {
 public:
  explicit LoopBuffer(std::size_t frames) : samples_(frames, 0.0f) {}
  void Add(std::int64_t frame, double value) {
    const auto n = static_cast<std::int64_t>(samples_.size());
    std::int64_t i = frame % n;
    if (i < 0) i += n;
    samples_[static_cast<std::size_t>(i)] += static_cast<float>(value);
  }
  void Mix(const LoopBuffer& other, double gain);
  // Removes the mean, then scales so the loudest sample reaches `peak` (a silent loop stays).
  void Normalize(double peak);
  // Levels parts against each other: removes the mean and scales to the integrated loudness
  // `lufs` (EBU R128, the loop measured as it repeats). Throws when that would take a sample past
  // `peak`, so a part that cannot be matched is an error instead of a quieter loop.
  void NormalizeLoudness(double lufs, double peak, int sampleRate);
  // Throws unless the step from the last sample to the first is no larger than the largest step
  // between neighbours inside the loop: a loop that clicks at its wrap is not written.
  void CheckSeamless(const std::string& name) const;
  // Soft saturation; `drive` 0 leaves the signal nearly untouched.
  void Saturate(double drive);
  [[nodiscard]] std::size_t Frames() const { return samples_.size(); }
  [[nodiscard]] const std::vector<float>& Samples() const { return samples_; }
  std::vector<float>& Samples() { return samples_; }

 private:
  std::vector<float> samples_;
};

enum class Wave { Sine, Saw, Square, Triangle, Fm, Pluck };
Wave ParseWave(std::string_view name);

double MidiToHz(double note);
// The nearest frequency that completes a whole number of cycles in `seconds`, so a tone that runs
// through the whole loop meets itself at the seam without a click.
double LoopHz(double hz, double seconds);

// A band-limited (polyBLEP) oscillator with a running phase in cycles.
class Oscillator {
 public:
  Oscillator(Wave wave, double sampleRate) : wave_(wave), rate_(sampleRate) {}
  double Next(double hz, double fmIndex = 0);

 private:
  Wave wave_;
  double rate_;
  double phase_ = 0;
  double modPhase_ = 0;
};

// Topology-preserving state-variable filter.
class Svf {
 public:
  explicit Svf(double sampleRate) : rate_(sampleRate) {}
  void Set(double cutoffHz, double q);
  struct Out {
    double low, band, high;
  };
  Out Process(double x);
  double Low(double x) { return Process(x).low; }
  double Band(double x) { return Process(x).band; }
  double High(double x) { return Process(x).high; }

 private:
  double rate_;
  double a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1;
  double ic1_ = 0, ic2_ = 0;
};

// Attack, decay to sustain while the gate is open, then release; times in seconds.
struct Envelope {
  double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;
  [[nodiscard]] double At(double t, double gate) const;
  [[nodiscard]] double Length(double gate) const { return gate + release; }
};

}  // namespace contentgen
