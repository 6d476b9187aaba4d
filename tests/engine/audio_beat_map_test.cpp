/*
 * Tests beat analysis against a synthetic drum loop whose hit times are known, then the store that
 * keeps the resulting maps on disk. The loop is built once per test and analysed either directly
 * or through a BeatMapStore. The store tests tell a map that was read from one that was computed
 * by the Analysed count, and each starts from directories cleared beforehand, since files left by
 * an earlier run would change that count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>

#include "engine/audio/beat_map.h"
#include "engine/audio/beat_map_store.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

constexpr int kRate = 48000;
// In seconds; at kRate it is 960 frames either way.
constexpr double kTolerance = 0.020;

// A drum loop made in the test: kicks, snares and hi-hats at known times over 8 seconds.
struct DrumLoop {
  // Start times in seconds, which serve as the truth that Recall compares against.
  std::vector<double> kicks, snares, hats;
  AudioClipPtr clip;
};

// Adds each drum into one mono buffer. Hats fall at least 0.125 s from any kick or snare, well
// beyond kTolerance, so a hit cannot be matched to the wrong drum's time. The fixed seed repeats
// the same noise on each run.
DrumLoop MakeDrumLoop() {
  DrumLoop loop;
  for (int i = 0; i < 8; ++i) {
    loop.kicks.push_back(0.25 + i * 1.0);
    loop.snares.push_back(0.75 + i * 1.0);
  }
  for (int j = 0; j < 32; ++j) loop.hats.push_back(0.125 + j * 0.25);
  const int frames = 8 * kRate;
  std::vector<float> s(frames, 0.0f);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  for (double t0 : loop.kicks) {
    auto start = static_cast<int>(t0 * kRate);
    double phase = 0;
    // The second condition keeps writes inside the buffer if a hit is moved near the end. The
    // latest sound now is the snare at 7.75 s, which ends at 7.95 s.
    for (int n = 0; n < kRate * 3 / 10 && start + n < frames; ++n) {
      double t = static_cast<double>(n) / kRate;
      double f = 45 + 75 * std::exp(-t / 0.03);
      // The pitch falls from 120 Hz towards 45 Hz, so phase is summed sample by sample; computing
      // it as frequency times elapsed time would bend the sweep.
      phase += 2 * std::numbers::pi * f / kRate;
      // Added, not assigned, because tails overlap: the kick at 0.25 s still sounds when the hat
      // at 0.375 s starts.
      s[start + n] += static_cast<float>(0.8 * std::exp(-t / 0.12) * std::sin(phase));
    }
  }
  for (double t0 : loop.snares) {
    auto start = static_cast<int>(t0 * kRate);
    float smooth = 0, prev = 0;
    for (int n = 0; n < kRate / 5 && start + n < frames; ++n) {
      double t = static_cast<double>(n) / kRate;
      // Noise between about 1 and 5 kHz: a one-pole low-pass of a differentiated noise.
      float white = noise(rng);
      float diff = white - prev;
      prev = white;
      smooth += 0.45f * (diff - smooth);
      double tone = 0.3 * std::sin(2 * std::numbers::pi * 190 * t) * std::exp(-t / 0.05);
      s[start + n] += static_cast<float>(0.6 * std::exp(-t / 0.05) * smooth + tone);
    }
  }
  for (double t0 : loop.hats) {
    auto start = static_cast<int>(t0 * kRate);
    float prev = 0;
    for (int n = 0; n < kRate * 6 / 100 && start + n < frames; ++n) {
      double t = static_cast<double>(n) / kRate;
      float white = noise(rng);
      float high = white - prev;  // a first difference leaves the top of the spectrum
      prev = white;
      s[start + n] += static_cast<float>(0.25 * std::exp(-t / 0.015) * high);
    }
  }
  loop.clip = AudioClip::FromFloat("drums", s, 1);
  return loop;
}

// Gives the share of true times with an entry of this kind within kTolerance. Surplus entries do
// not lower it, and one entry may satisfy two close times. The truth list must not be empty, or
// the division is zero by zero.
double Recall(const BeatMap& map, BeatKind kind, const std::vector<double>& truth) {
  std::vector<BeatEntry> found = map.OfKind(kind);
  int hits = 0;
  for (double t : truth) {
    for (const BeatEntry& e : found) {
      if (std::abs(map.Seconds(e) - t) <= kTolerance) {
        ++hits;
        break;
      }
    }
  }
  return static_cast<double>(hits) / static_cast<double>(truth.size());
}

TEST(AudioBeatMap, FindsTheKicksSnaresAndHatsOfASyntheticLoop) {
  DrumLoop loop = MakeDrumLoop();
  BeatMap map = BeatMap::Analyse(*loop.clip);
  // With 8 kicks or 8 snares, 0.95 demands all of them, as 7/8 is 0.875. The 32 hats may lose one:
  // 31/32 is about 0.969, 30/32 about 0.938.
  EXPECT_GE(Recall(map, BeatKind::Kick, loop.kicks), 0.95);
  EXPECT_GE(Recall(map, BeatKind::Snare, loop.snares), 0.95);
  EXPECT_GE(Recall(map, BeatKind::HitHat, loop.hats), 0.95);
  // Energy peaks: the loud hits, kicks and snares.
  std::vector<double> loud = loop.kicks;
  loud.insert(loud.end(), loop.snares.begin(), loop.snares.end());
  EXPECT_GE(Recall(map, BeatKind::Energy, loud), 0.95);
  for (const BeatEntry& e : map.entries) {
    // The first sound is the hat at 0.125 s, so an entry at or before 0.105 s would mark silence.
    EXPECT_GT(map.Seconds(e), 0.125 - kTolerance)
        << ToString(e.kind) << " before the first hit, at " << map.Seconds(e);
  }
  // Kicks come from the low band alone: nothing else there is taken for one.
  for (const BeatEntry& e : map.OfKind(BeatKind::Kick)) {
    double nearest = 1e9;
    for (double t : loop.kicks) nearest = std::min(nearest, std::abs(map.Seconds(e) - t));
    // Covers what Recall ignores, kicks reported where there are none.
    EXPECT_LE(nearest, kTolerance) << "kick at " << map.Seconds(e);
  }
  // Entries of different kinds may share a frame; the strict comparison accepts ties.
  EXPECT_TRUE(
      std::is_sorted(map.entries.begin(), map.entries.end(),
                     [](const BeatEntry& a, const BeatEntry& b) { return a.frame < b.frame; }));
}

// Removes the directory without creating it again, so a caller that writes a file there itself
// must create it first.
std::filesystem::path FreshDirectory(const std::string& name) {
  auto dir = std::filesystem::path(LOOPSTAGE_TEST_ARTIFACTS) / name;
  std::filesystem::remove_all(dir);
  return dir;
}

TEST(AudioBeatMap, IsAnalysedOncePerContentAndThenReadFromTheDiskCache) {
  DrumLoop loop = MakeDrumLoop();
  const auto dir = FreshDirectory("beatmap_cache");
  BeatMap first;
  {
    BeatMapStore store(dir);
    // Copies the map out, so it remains for comparison after this store is gone. The second store
    // then has only the disk to read from.
    first = *store.Get(*loop.clip);
    EXPECT_EQ(store.Get(*loop.clip)->entries, first.entries);
    EXPECT_EQ(store.Analysed(), 1);
    EXPECT_TRUE(std::filesystem::exists(store.PathFor(*loop.clip)));
  }
  BeatMapStore again(dir);
  // Another clip object with the same samples shares the cached map.
  auto copy = AudioClip::FromPcm16(
      "copy", std::vector<int16_t>(loop.clip->Data().begin(), loop.clip->Data().end()), 1);
  // The clip's name differs from "drums" as well, so the hit rests on the samples.
  EXPECT_EQ(again.Get(*copy)->entries, first.entries);
  EXPECT_EQ(again.Analysed(), 0);
}

TEST(AudioBeatMap, ABrokenCacheFileIsNamedAndAnalysedAgain) {
  DrumLoop loop = MakeDrumLoop();
  const auto dir = FreshDirectory("beatmap_broken");
  BeatMapStore store(dir);
  std::filesystem::create_directories(dir);
  // Version and length are right (8 s at 48000 is 384000 frames), which leaves the unknown kind
  // "Clap" as the fault to be reported.
  std::ofstream(store.PathFor(*loop.clip))
      << R"({"version":)" << BeatMap::kAnalysisVersion
      << R"(,"length":384000,"entries":[{"kind":"Clap","frame":3}]})";
  LogCapture log;
  auto map = store.Get(*loop.clip);
  EXPECT_TRUE(log.Contains(store.PathFor(*loop.clip).string()));
  EXPECT_TRUE(log.Contains("kind"));
  EXPECT_EQ(store.Analysed(), 1);
  EXPECT_FALSE(map->OfKind(BeatKind::Kick).empty());
}

// The content's own maps are found first: nothing is analysed and the cache stays empty.
TEST(AudioBeatMap, AMapThatCameWithTheContentIsReadBeforeTheCache) {
  DrumLoop loop = MakeDrumLoop();
  const auto shipped = FreshDirectory("beatmap_shipped");
  const auto cache = FreshDirectory("beatmap_shipped_cache");
  BeatMap given;
  given.length = loop.clip->Samples();
  // Analysis would not give these entries: frame 7 lies in the silence before the first hat at
  // frame 6000. Equal entries therefore prove that the shipped file was read.
  given.entries = {{BeatKind::Snare, 7}, {BeatKind::Kick, 4800}};
  ASSERT_TRUE(BeatMapStore::Write(shipped, *loop.clip, given));
  BeatMapStore store(cache);
  store.SetShippedDirectory(shipped);
  // With background analysis on, Find returns null for a map it has yet to make, so a result from
  // the first call means it was found ready.
  store.SetBackgroundAnalysis(true);
  auto map = store.Find(loop.clip);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->entries, given.entries);
  EXPECT_EQ(store.Analysed(), 0);
  EXPECT_FALSE(std::filesystem::exists(cache));
}

}  // namespace
}  // namespace engine
