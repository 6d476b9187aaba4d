/*
 * Implements the toolkit's number source, loop levelling, oscillator, filter and envelope.
 * Oscillators and filters carry state from one sample to the next, so each sounding voice needs
 * its own and must call it once per sample in order. The envelope is a pure function of time. The
 * levelling steps work on a whole finished loop and change it in place.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/audio/loudness_meter.h"

namespace contentgen {

std::uint64_t Random::Next() {
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// Reading bytes as unsigned gives the same hash whether or not char is signed. Empty text returns
// the seed itself.
std::uint64_t HashName(std::string_view text, std::uint64_t seed) {
  std::uint64_t h = seed;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Adds from the start over the shorter of the two lengths; unlike Add, nothing wraps.
void LoopBuffer::Mix(const LoopBuffer& other, double gain) {
  const std::size_t n = std::min(samples_.size(), other.samples_.size());
  for (std::size_t i = 0; i < n; ++i) {
    samples_[i] += static_cast<float>(other.samples_[i] * gain);
  }
}

void LoopBuffer::Normalize(double peak) {
  double mean = 0;
  for (float s : samples_) mean += s;
  mean /= static_cast<double>(samples_.size());
  double loudest = 0;
  for (float& s : samples_) {
    s = static_cast<float>(s - mean);
    loudest = std::max(loudest, static_cast<double>(std::fabs(s)));
  }
  // Avoids dividing by almost zero; the mean is already removed by then.
  if (loudest < 1e-9) return;
  const double gain = peak / loudest;
  for (float& s : samples_) s = static_cast<float>(s * gain);
}

void LoopBuffer::NormalizeLoudness(double lufs, double peak, int sampleRate) {
  double mean = 0;
  for (float v : samples_) mean += v;
  mean /= static_cast<double>(samples_.size());
  for (float& v : samples_) v = static_cast<float>(v - mean);
  // Measured over two passes, as the loop is heard: the gating sees the wrap like any moment.
  std::vector<float> twice(samples_);
  twice.insert(twice.end(), samples_.begin(), samples_.end());
  const engine::LoudnessFigures now = engine::MeasureLoudness(twice, 1, sampleRate);
  if (now.integratedLufs <= -70) return;  // silence stays silence
  // Decibels to amplitude: from -32 to -26 LUFS is 6 dB, a factor of about 2.
  const double gain = std::pow(10.0, (lufs - now.integratedLufs) / 20.0);
  double loudest = 0;
  for (float& v : samples_) {
    v = static_cast<float>(v * gain);
    loudest = std::max(loudest, static_cast<double>(std::fabs(v)));
  }
  // The samples are already scaled when this throws, so the buffer must not be used afterwards.
  if (loudest > peak) {
    throw std::runtime_error("a part at " + std::to_string(lufs) + " LUFS peaks at " +
                             std::to_string(loudest) + ", past " + std::to_string(peak));
  }
}

void LoopBuffer::CheckSeamless(const std::string& name) const {
  const engine::StepFigures steps = engine::MeasureSteps(samples_, 1);
  if (steps.wrapStep > steps.largestStep) {
    throw std::runtime_error(name + ": the loop steps by " + std::to_string(steps.wrapStep) +
                             " at its wrap, more than its largest step inside (" +
                             std::to_string(steps.largestStep) + ")");
  }
}

void LoopBuffer::Saturate(double drive) {
  const double k = 1.0 + drive * 5.0;
  // Makes full scale map to full scale. With drive 1, k is 6 and an input of 0.5 comes out at
  // about 0.995.
  const double norm = 1.0 / std::tanh(k);
  for (float& s : samples_) s = static_cast<float>(std::tanh(s * k) * norm);
}

Wave ParseWave(std::string_view name) {
  if (name == "sine") return Wave::Sine;
  if (name == "saw") return Wave::Saw;
  if (name == "square") return Wave::Square;
  if (name == "triangle") return Wave::Triangle;
  if (name == "fm") return Wave::Fm;
  if (name == "pluck") return Wave::Pluck;
  throw std::runtime_error("unknown wave \"" + std::string(name) + "\"");
}

// Note 69 is 440 Hz and 12 semitones double it, so note 60 gives about 261.6 Hz.
double MidiToHz(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// 440.3 Hz over 8 seconds is 3522.4 cycles, rounded to 3522, giving 440.25 Hz. At least one cycle
// is kept, so low tones never become 0 Hz.
double LoopHz(double hz, double seconds) {
  return std::max(1.0, std::round(hz * seconds)) / seconds;
}

namespace {

// Smooths the jump at the phase wrap and is zero farther than one sample from it. At phase 0 it
// returns -1, which moves the saw from -1 to 0, the middle of its jump.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

double Oscillator::Next(double hz, double fmIndex) {
  const double dt = std::min(hz / rate_, 0.45);
  double out = 0;
  switch (wave_) {
    case Wave::Sine:
      out = std::sin(2 * std::numbers::pi * phase_);
      break;
    case Wave::Saw:
      out = 2.0 * phase_ - 1.0 - PolyBlep(phase_, dt);
      break;
    case Wave::Square: {
      out = phase_ < 0.5 ? 1.0 : -1.0;
      out += PolyBlep(phase_, dt);
      // The square also jumps down at half a cycle, so the same correction is applied there with
      // opposite sign.
      double shifted = phase_ + 0.5;
      if (shifted >= 1.0) shifted -= 1.0;
      out -= PolyBlep(shifted, dt);
      break;
    }
    case Wave::Triangle:
      out = 1.0 - 4.0 * std::fabs(phase_ - 0.5);
      break;
    case Wave::Fm:
    case Wave::Pluck: {
      const double mod = std::sin(2 * std::numbers::pi * modPhase_);
      out = std::sin(2 * std::numbers::pi * phase_ + fmIndex * mod);
      modPhase_ += dt * (wave_ == Wave::Fm ? 2.0 : 3.0);
      if (modPhase_ >= 1.0) modPhase_ -= std::floor(modPhase_);
      break;
    }
  }
  phase_ += dt;
  if (phase_ >= 1.0) phase_ -= std::floor(phase_);
  return out;
}

// The clamp keeps tan short of its pole. Only coefficients change, so the cutoff can move while
// sound runs; call this before the first Process.
void Svf::Set(double cutoffHz, double q) {
  const double fc = std::clamp(cutoffHz, 20.0, rate_ * 0.45);
  const double g = std::tan(std::numbers::pi * fc / rate_);
  k_ = 1.0 / std::max(q, 0.1);
  a1_ = 1.0 / (1.0 + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

// Every call advances the state, so use just one of Process, Low, Band or High per sample.
Svf::Out Svf::Process(double x) {
  const double v3 = x - ic2_;
  const double v1 = a1_ * ic1_ + a2_ * v3;
  const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2 * v1 - ic1_;
  ic2_ = 2 * v2 - ic2_;
  return {v2, v1, x - k_ * v1 - v2};
}

double Envelope::At(double t, double gate) const {
  if (t < 0) return 0;
  auto held = [&](double u) {
    if (u < attack) return u / attack;
    const double d = u - attack;
    if (d < decay) return 1.0 + (sustain - 1.0) * (d / decay);
    return sustain;
  };
  if (t < gate) return held(t);
  const double r = t - gate;
  if (r >= release) return 0;
  // Release starts from the level reached at the gate's end: closing halfway through the attack
  // fades from 0.5, without a jump.
  return held(gate) * (1.0 - r / release);
}

}  // namespace contentgen
