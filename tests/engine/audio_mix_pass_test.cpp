// The mixer sums many voices in one pass over the block: the pass must give what adding the
// voices one by one gives, whatever the number of voices, their channels, pans, mutes and wraps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mix_kernels.h"
#include "engine/audio/mixer.h"

namespace engine {
namespace {

bool SameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

struct KernelCase {
  int voices;
  int64_t frames;
  bool overwrite;
  int channels;
};

class VoicePass : public ::testing::TestWithParam<KernelCase> {};

TEST_P(VoicePass, GivesTheBitsOfAddingTheVoicesOneByOne) {
  const KernelCase c = GetParam();
  const auto add = c.channels == 2 ? &mix::AddStereo : &mix::AddMono;
  std::mt19937 rng(static_cast<unsigned>(c.voices * 1000 + c.frames));
  std::uniform_int_distribution<int> sample(-32768, 32767);
  std::uniform_real_distribution<float> gain(-1.5f / 32768, 1.5f / 32768);
  std::vector<std::vector<int16_t>> data(static_cast<size_t>(c.voices));
  const int16_t* in[mix::kMonoPass];
  float left[mix::kMonoPass], right[mix::kMonoPass];
  for (int v = 0; v < c.voices; ++v) {
    auto& d = data[static_cast<size_t>(v)];
    for (int64_t i = 0; i < c.frames * c.channels; ++i)
      d.push_back(static_cast<int16_t>(sample(rng)));
    in[v] = d.data();
    left[v] = gain(rng);
    right[v] = gain(rng);
  }
  std::vector<float> start(static_cast<size_t>(c.frames) * 2);
  for (float& s : start) s = gain(rng) * 20000;

  // One by one, from the block's value (from zero for a pass that writes the block).
  std::vector<float> expected = start;
  if (c.overwrite) std::fill(expected.begin(), expected.end(), 0.0f);
  for (int v = 0; v < c.voices; ++v)
    add(expected.data(), &in[v], &left[v], &right[v], 1, c.frames, false);

  std::vector<float> pass = start;
  // A block the pass writes whole may hold anything before.
  if (c.overwrite) std::fill(pass.begin(), pass.end(), std::numeric_limits<float>::quiet_NaN());
  add(pass.data(), in, left, right, c.voices, c.frames, c.overwrite);
  for (size_t i = 0; i < pass.size(); ++i)
    ASSERT_TRUE(SameBits(pass[i], expected[i])) << i << ": " << pass[i] << " vs " << expected[i];
}

INSTANTIATE_TEST_SUITE_P(Voices, VoicePass,
                         ::testing::Values(KernelCase{1, 512, false, 1},
                                           KernelCase{2, 37, false, 1}, KernelCase{3, 513, true, 1},
                                           KernelCase{4, 512, true, 1}, KernelCase{5, 7, false, 1},
                                           KernelCase{6, 1000, false, 1},
                                           KernelCase{7, 255, true, 1},
                                           KernelCase{8, 512, false, 1},
                                           KernelCase{8, 333, true, 1}, KernelCase{1, 512, true, 2},
                                           KernelCase{4, 37, false, 2}, KernelCase{7, 512, true, 2},
                                           KernelCase{8, 1000, false, 2}),
                         [](const auto& info) {
                           return std::to_string(info.param.voices) + "_voices_" +
                                  std::to_string(info.param.frames) +
                                  (info.param.overwrite ? "_written" : "_added") +
                                  (info.param.channels == 2 ? "_stereo" : "_mono");
                         });

// A tone (stereo: a fifth higher on the right), quiet enough that any number of them together
// stays far under the master bus's ceiling: the bus is then an exact delay and the sum of the
// voices shows as it was mixed.
AudioClipPtr Tone(double hz, int64_t frames, double level, int channels) {
  std::vector<float> s;
  for (int64_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s.push_back(static_cast<float>(level * std::sin(2 * std::numbers::pi * hz * (1 + 0.5 * c) *
                                                      static_cast<double>(i) / 48000)));
  return AudioClip::FromFloat("tone", s, channels);
}

struct Voice {
  AudioClipPtr clip;
  float pan;
  bool muted;       // from the start
  int64_t startAt;  // block at which it starts (0: with the others)
  int64_t muteAt;   // block at which it is muted (-1: never)
};

// Renders `blocks` blocks of `block` frames with the voices of `voices` whose index `only`
// picks (-1: all of them), each with the same commands on the same slot.
std::vector<float> Render(const std::vector<Voice>& voices, int only, int64_t blocks,
                          int64_t block) {
  Mixer mixer;
  auto& q = mixer.Commands();
  uint64_t batch = 0;
  std::vector<float> out(static_cast<size_t>(blocks * block) * 2);
  for (int64_t b = 0; b < blocks; ++b) {
    for (uint32_t v = 0; v < voices.size(); ++v) {
      if (only >= 0 && v != static_cast<uint32_t>(only)) continue;
      const Voice& voice = voices[v];
      if (b == voice.startAt) {
        q.Push({.kind = AudioCommandKind::SetClip, .voice = v, .clip = voice.clip.get()});
        q.Push({.kind = AudioCommandKind::SetLoop, .flag = true, .voice = v});
        q.Push({.kind = AudioCommandKind::SetPan, .voice = v, .value = voice.pan});
        q.Push({.kind = AudioCommandKind::SetMute, .flag = voice.muted, .voice = v});
        q.Push({.kind = AudioCommandKind::Play, .voice = v});
      }
      if (b == voice.muteAt) q.Push({.kind = AudioCommandKind::SetMute, .flag = true, .voice = v});
    }
    q.Push({.kind = AudioCommandKind::BatchEnd, .sequence = ++batch});
    mixer.Mix(out.data() + b * block * 2, block);
    AudioReport report;
    while (mixer.Reports().Pop(report)) {
    }
  }
  return out;
}

struct StageCase {
  const char* name;
  int voices;
  int64_t block;
  bool someMuted;
  bool lateStart;  // one voice starts (fading in) while the others play steadily
  bool stereo;     // every other voice stereo
};

class MixerPass : public ::testing::TestWithParam<StageCase> {};

TEST_P(MixerPass, SumsWhatEachVoiceAloneWouldGive) {
  const StageCase c = GetParam();
  std::vector<Voice> voices;
  const double level = 0.3 / c.voices;
  for (int v = 0; v < c.voices; ++v) {
    // Loops of different lengths, none a multiple of the block: each wraps at its own frame.
    const int64_t length = 1500 + 377 * v;
    const float pan = -1.0f + 2.0f * static_cast<float>(v) / std::max(1, c.voices - 1);
    const bool muted = c.someMuted && v % 3 == 2;
    const int64_t startAt = c.lateStart && v == c.voices / 2 ? 3 : 0;
    const int64_t muteAt = c.someMuted && v % 4 == 1 ? 5 : -1;
    const int channels = c.stereo && v % 2 == 1 ? 2 : 1;
    voices.push_back({Tone(110.0 * (v + 1), length, level, channels), pan, muted, startAt, muteAt});
  }
  const int64_t blocks = 40;
  const std::vector<float> all = Render(voices, -1, blocks, c.block);
  std::vector<double> sum(all.size(), 0.0), magnitude(all.size(), 0.0);
  for (int v = 0; v < c.voices; ++v) {
    const std::vector<float> alone = Render(voices, v, blocks, c.block);
    for (size_t i = 0; i < all.size(); ++i) {
      sum[i] += alone[i];
      magnitude[i] += std::abs(alone[i]);
    }
  }
  double loudest = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    // Only the order of the float additions differs: one rounding per voice at most.
    const double tolerance = c.voices * std::numeric_limits<float>::epsilon() * magnitude[i];
    ASSERT_LE(std::abs(all[i] - sum[i]), tolerance)
        << c.name << ", frame " << i / 2 << (i % 2 ? " right" : " left");
    loudest = std::max(loudest, std::abs(sum[i]));
  }
  EXPECT_GT(loudest, 0.05) << c.name;  // the voices were heard
}

INSTANTIATE_TEST_SUITE_P(
    Stages, MixerPass,
    ::testing::Values(StageCase{"one voice", 1, 512, false, false, false},
                      StageCase{"three voices, odd blocks", 3, 333, false, false, false},
                      StageCase{"a full pass of eight", 8, 512, false, false, false},
                      StageCase{"nine: a pass and one more, mutes", 9, 512, true, false, false},
                      StageCase{"twenty, mutes, a late start", 20, 256, true, true, false},
                      StageCase{"eight, a late start, small blocks", 8, 64, false, true, false},
                      StageCase{"mono and stereo, mutes, a late start", 19, 512, true, true, true},
                      StageCase{"mono and stereo, odd blocks", 6, 333, false, false, true}),
    [](const auto& info) { return std::string(1, static_cast<char>('a' + info.index)); });

}  // namespace
}  // namespace engine
