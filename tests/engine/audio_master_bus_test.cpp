#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/loudness_meter.h"
#include "engine/audio/master_bus.h"
#include "engine/audio/mixer.h"

namespace engine {
namespace {

// A mono tone as 16-bit samples.
AudioClipPtr Tone(double hz, double phase, double level, int64_t frames = 48000) {
  std::vector<float> s(static_cast<size_t>(frames));
  for (int64_t i = 0; i < frames; ++i)
    s[static_cast<size_t>(i)] = static_cast<float>(
        level * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / 48000 + phase));
  return AudioClip::FromFloat("tone", s, 1);
}

std::vector<float> Render(Mixer& mixer, int64_t frames, int64_t block) {
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  for (int64_t done = 0; done < frames; done += block)
    mixer.Mix(out.data() + done * 2, std::min(block, frames - done));
  return out;
}

void PlayAll(Mixer& mixer, const std::vector<AudioClipPtr>& clips) {
  auto& q = mixer.Commands();
  for (uint32_t v = 0; v < clips.size(); ++v) {
    q.Push({.kind = AudioCommandKind::SetClip, .voice = v, .clip = clips[v].get()});
    q.Push({.kind = AudioCommandKind::SetLoop, .flag = true, .voice = v});
    q.Push({.kind = AudioCommandKind::SetVolume, .voice = v, .value = 1.0f});
    q.Push({.kind = AudioCommandKind::Play, .voice = v});
  }
  q.Push({.kind = AudioCommandKind::BatchEnd, .sequence = 1});
}

struct LoudCase {
  const char* name;
  int voices;
  double hz;
  double phase;  // 45 degrees at a quarter of the rate puts every peak between two samples
  int64_t block;
};

class MasterBusLimits : public ::testing::TestWithParam<LoudCase> {};

TEST_P(MasterBusLimits, OutputStaysUnderTheTruePeakCeiling) {
  const LoudCase& c = GetParam();
  Mixer mixer;
  std::vector<AudioClipPtr> clips;
  for (int v = 0; v < c.voices; ++v) clips.push_back(Tone(c.hz * (1 + 0.01 * v), c.phase, 0.9));
  PlayAll(mixer, clips);
  const std::vector<float> out = Render(mixer, 3 * 48000, c.block);
  const LoudnessFigures f = MeasureLoudness(out, 2, 48000);
  EXPECT_LE(f.truePeakDbtp, -1.0) << c.name;
  EXPECT_LT(f.samplePeakDbfs, -1.0) << c.name;
  // The limiter reduces, it does not mute.
  EXPECT_GT(f.truePeakDbtp, -3.0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Stages, MasterBusLimits,
    ::testing::Values(LoudCase{"twenty loud voices", 20, 220, 0, 800},
                      LoudCase{"one voice, peaks between samples", 1, 12000, 0.785398, 800},
                      LoudCase{"eight voices, odd blocks", 8, 110, 0, 333},
                      LoudCase{"one block of a second", 4, 3000, 0.3, 48000}),
    [](const auto& info) { return std::string(1, static_cast<char>('a' + info.index)); });

TEST(MasterBus, LeavesAQuietMixUntouchedApartFromItsLatency) {
  Mixer mixer;
  AudioClipPtr clip = Tone(440, 0, 0.5, 4800);
  PlayAll(mixer, {clip});
  const std::vector<float> out = Render(mixer, 4800 + Mixer::kLatencyFrames, 800);
  for (int64_t i = 0; i < Mixer::kLatencyFrames; ++i) ASSERT_EQ(out[static_cast<size_t>(i) * 2], 0);
  for (int64_t i = Mixer::kRampFrames; i < 4800; ++i) {  // past the start's fade-in
    const float expected = static_cast<float>(clip->Data()[static_cast<size_t>(i)]) / 32768.0f;
    const auto at = static_cast<size_t>(i + Mixer::kLatencyFrames) * 2;
    ASSERT_EQ(out[at], expected) << i;
    ASSERT_EQ(out[at + 1], expected) << i;
  }
  EXPECT_EQ(mixer.Master().TakeLowestGain(), 1.0f);
}

TEST(MasterBus, AShortPeakIsCaughtBeforeItArrivesAndReleasedSmoothly) {
  // Silence, one loud burst of 2 ms, silence: the gain falls before the burst (no overshoot)
  // and climbs back without a step.
  MasterBus bus;
  std::vector<float> in(48000 * 2, 0.0f);
  for (int i = 24000; i < 24096; ++i) in[i * 2] = in[i * 2 + 1] = (i % 2 ? 1.8f : -1.8f);
  std::vector<float> buf = in;
  bus.Process(buf.data(), 48000);
  float peak = 0;
  for (float v : buf) peak = std::max(peak, std::abs(v));
  EXPECT_LE(20 * std::log10(peak), -1.0);
  EXPECT_LT(bus.TakeLowestGain(), 0.5f);
}

// Silence with, every 1000 frames, the twelve samples that make the largest point the bus's
// interpolator can find between two samples (the signs of its taps at the half point: a
// Nyquist-rate pattern whose phase turns over in the middle), at `level`.
std::vector<float> InterSamplePeaks(float level, int64_t frames) {
  const float pattern[12] = {-1, 1, -1, 1, -1, 1, 1, -1, 1, -1, 1, -1};
  std::vector<float> s(static_cast<size_t>(frames) * 2, 0.0f);
  for (int64_t at = 500; at + 12 < frames; at += 1000)
    for (int i = 0; i < 12; ++i) {
      s[static_cast<size_t>(at + i) * 2] = level * pattern[i];
      s[static_cast<size_t>(at + i) * 2 + 1] = -level * pattern[i];
    }
  return s;
}

TEST(MasterBus, PassesSamplesUnderItsBypassLevelUntouchedAndTheirTruePeakStaysUnderTheCeiling) {
  MasterBus bus;
  const std::vector<float> in = InterSamplePeaks(bus.BypassBelow() * 0.999f, 24000);
  // The pattern is a true-peak trap: far over its sample peak between two samples.
  EXPECT_GT(MeasureLoudness(in, 2, 48000).truePeakDbtp, 20 * std::log10(bus.BypassBelow()) + 4.0);
  std::vector<float> out = in;
  for (int64_t done = 0; done < 24000; done += 512)
    bus.Process(out.data() + done * 2, std::min<int64_t>(512, 24000 - done));
  EXPECT_EQ(bus.TakeLowestGain(), 1.0f);
  for (size_t i = 0; i + MasterBus::kLatencyFrames * 2 < out.size(); ++i)
    ASSERT_EQ(out[i + MasterBus::kLatencyFrames * 2], in[i]) << i;
  EXPECT_LE(MeasureLoudness(out, 2, 48000).truePeakDbtp, -1.0);
}

TEST(MasterBus, CutsTheSamePatternJustOverItsBypassLevel) {
  MasterBus bus;
  std::vector<float> out = InterSamplePeaks(bus.BypassBelow() * 1.25f, 24000);
  for (int64_t done = 0; done < 24000; done += 512)
    bus.Process(out.data() + done * 2, std::min<int64_t>(512, 24000 - done));
  EXPECT_LT(bus.TakeLowestGain(), 1.0f);
  EXPECT_LE(MeasureLoudness(out, 2, 48000).truePeakDbtp, -1.0);
}

// Quiet and loud stretches in turn, with inter-sample peaks near the bypass level: whatever the
// size of the blocks the bus is given, it passes, limits and releases on the same samples, and
// on those of a bus that analyses every chunk in full.
TEST(MasterBus, GivesTheSameSamplesForAnyBlockSizeAsAFullAnalysis) {
  const int64_t frames = 4 * 48000;
  std::vector<float> in(static_cast<size_t>(frames) * 2);
  const std::vector<float> traps = InterSamplePeaks(MasterBus().BypassBelow() * 1.02f, frames);
  for (int64_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / 48000;
    const double level = (i / 12000) % 3 == 0 ? 0.2 : ((i / 12000) % 3 == 1 ? 1.4 : 0.0);
    const auto at = static_cast<size_t>(i) * 2;
    in[at] = static_cast<float>(level * std::sin(2 * std::numbers::pi * 330 * t)) + traps[at];
    in[at + 1] =
        static_cast<float>(level * std::sin(2 * std::numbers::pi * 550 * t)) + traps[at + 1];
  }
  auto run = [&](int64_t block, bool passQuiet) {
    MasterBus bus(48000, {.passQuietChunks = passQuiet});
    std::vector<float> out = in;
    for (int64_t done = 0; done < frames; done += block)
      bus.Process(out.data() + done * 2, std::min(block, frames - done));
    return out;
  };
  const std::vector<float> reference = run(512, false);
  EXPECT_LE(MeasureLoudness(reference, 2, 48000).truePeakDbtp, -1.0);
  for (const int64_t block :
       std::initializer_list<int64_t>{5, 64, 111, 256, 333, 512, 4096, frames}) {
    const std::vector<float> out = run(block, true);
    for (size_t i = 0; i < out.size(); ++i)
      ASSERT_EQ(out[i], reference[i]) << "blocks of " << block << ", sample " << i;
  }
}

}  // namespace
}  // namespace engine
