#include "engine/audio/beat_map.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <type_traits>

#include "engine/platform/log.h"

#if defined(LOOPSTAGE_AUBIO_LIBRARY)
#include <dlfcn.h>
#endif

namespace engine {
namespace {

// The aubio calls the analysis makes. With LOOPSTAGE_AUBIO_LIBRARY (a shared aubio) the
// library is opened when the first clip is analysed: a game whose beat maps all come from the
// disk cache never loads it, nor the codec libraries it pulls in (start-up time and memory).
// clang-format off
#define LOOPSTAGE_AUBIO_CALLS(X)                                                    \
  X(newOnset, new_aubio_onset)                                                      \
  X(setThreshold, aubio_onset_set_threshold) X(setSilence, aubio_onset_set_silence) \
  X(setMinIoiMs, aubio_onset_set_minioi_ms) X(onsetDo, aubio_onset_do)             \
  X(getLast, aubio_onset_get_last) X(delOnset, del_aubio_onset)                   \
  X(newFvec, new_fvec) X(delFvec, del_fvec)
// clang-format on

struct Aubio {
// The arguments are a member's name and a function's: in parentheses they would not declare.
#define LOOPSTAGE_AUBIO_FIELD(field, symbol) \
  decltype(&symbol) field = nullptr;  // NOLINT(bugprone-macro-parentheses)
  LOOPSTAGE_AUBIO_CALLS(LOOPSTAGE_AUBIO_FIELD)
#undef LOOPSTAGE_AUBIO_FIELD
  bool ready = false;
};

Aubio OpenAubio() {
  Aubio a;
  bool all = true;
#if defined(LOOPSTAGE_AUBIO_LIBRARY)
  void* library = dlopen(LOOPSTAGE_AUBIO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    Log::Error("[BeatMap] cannot open {}: {}; clips get no beats", LOOPSTAGE_AUBIO_LIBRARY,
               dlerror());
    return a;
  }
  auto bind = [library, &all](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(library, name));
    all = all && fn != nullptr;
  };
#define LOOPSTAGE_AUBIO_BIND(field, symbol) bind(a.field, #symbol);
#else
#define LOOPSTAGE_AUBIO_BIND(field, symbol) a.field = &symbol;
#endif
  LOOPSTAGE_AUBIO_CALLS(LOOPSTAGE_AUBIO_BIND)
#undef LOOPSTAGE_AUBIO_BIND
  if (!all) Log::Error("[BeatMap] the aubio library lacks a function; clips get no beats");
  a.ready = all;
  return a;
}
#undef LOOPSTAGE_AUBIO_CALLS

// Opened once, then only read (any thread may analyse).
const Aubio& AubioApi() {
  static const Aubio api = OpenAubio();
  return api;
}

// Every band is read in hops of this many of its own frames' worth of time: 5.3 ms.
constexpr double kHopSeconds = 256.0 / 48000.0;

struct Biquad {
  double b0, b1, b2, a1, a2;
};

// Second-order sections after the audio EQ cookbook (R. Bristow-Johnson).
Biquad LowPass(double f0, double rate, double q) {
  double w = 2 * std::numbers::pi * f0 / rate;
  double c = std::cos(w);
  double alpha = std::sin(w) / (2 * q);
  double a0 = 1 + alpha;
  return {(1 - c) / 2 / a0, (1 - c) / a0, (1 - c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}
Biquad HighPass(double f0, double rate, double q) {
  double w = 2 * std::numbers::pi * f0 / rate;
  double c = std::cos(w);
  double alpha = std::sin(w) / (2 * q);
  double a0 = 1 + alpha;
  return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}
// Runs the signal through the sections in one pass (transposed direct form II, in double):
// one sample goes through every section before the next, so the sections' sums overlap.
template <size_t N>
std::vector<smpl_t> Filtered(std::vector<smpl_t> signal, const std::array<Biquad, N>& chain) {
  std::array<double, N> z1{};
  std::array<double, N> z2{};
  for (smpl_t& sample : signal) {
    double x = sample;
    for (size_t k = 0; k < N; ++k) {
      const Biquad& s = chain[k];
      const double y = s.b0 * x + z1[k];
      z1[k] = s.b1 * x - s.a1 * y + z2[k];
      z2[k] = s.b2 * x - s.a2 * y;
      x = y;
    }
    sample = static_cast<smpl_t>(x);
  }
  return signal;
}

// Every `factor`-th sample: the caller has already filtered away what would fold over.
std::vector<smpl_t> Decimated(const std::vector<smpl_t>& in, size_t factor) {
  std::vector<smpl_t> out((in.size() + factor - 1) / factor);
  for (size_t i = 0; i < out.size(); ++i) out[i] = in[i * factor];
  return out;
}

constexpr smpl_t kBandRangeDb = 15.0f;

// The level of the loudest hop, in dB (aubio's silence gate compares against the same measure).
smpl_t PeakDb(const std::vector<smpl_t>& signal, size_t hop) {
  double peak = 0;
  for (size_t start = 0; start < signal.size(); start += hop) {
    size_t n = std::min<size_t>(hop, signal.size() - start);
    double energy = 0;
    for (size_t i = 0; i < n; ++i) energy += double(signal[start + i]) * signal[start + i];
    peak = std::max(peak, energy / static_cast<double>(hop));
  }
  return peak > 0 ? static_cast<smpl_t>(10 * std::log10(peak)) : -90.0f;
}

struct OnsetSettings {
  const char* method;
  uint_t window;  // analysis window in the band's own frames (the hop is kHopSeconds)
  smpl_t threshold;
  smpl_t silenceDb;
  smpl_t minIntervalMs;
};

// The onsets of `signal` (at `rate`), in frames of `clipRate`.
std::vector<int64_t> Onsets(const Aubio& aubio, const std::vector<smpl_t>& signal, uint_t rate,
                            uint_t clipRate, const OnsetSettings& settings) {
  std::vector<int64_t> frames;
  const auto hopSize = std::max<size_t>(1, static_cast<size_t>(std::lround(kHopSeconds * rate)));
  aubio_onset_t* onset =
      aubio.newOnset(settings.method, settings.window, static_cast<uint_t>(hopSize), rate);
  if (!onset) return frames;
  aubio.setThreshold(onset, settings.threshold);
  // Without a silence gate aubio reports an onset at 0 for a clip that does not start silent.
  // The gate also follows the band's own loudest moment, so what leaks into a band from other
  // instruments (far below that band's own hits) is not taken for a hit.
  aubio.setSilence(onset, std::max(settings.silenceDb, PeakDb(signal, hopSize) - kBandRangeDb));
  aubio.setMinIoiMs(onset, settings.minIntervalMs);
  fvec_t* out = aubio.newFvec(1);
  std::vector<smpl_t> hop(hopSize);
  for (size_t start = 0; start < signal.size(); start += hopSize) {
    size_t n = std::min<size_t>(hopSize, signal.size() - start);
    std::fill(hop.begin(), hop.end(), 0.0f);
    std::copy_n(signal.begin() + static_cast<std::ptrdiff_t>(start), n, hop.begin());
    fvec_t in{static_cast<uint_t>(hopSize), hop.data()};
    aubio.onsetDo(onset, &in, out);
    if (out->data[0] != 0) {
      const auto last = static_cast<int64_t>(aubio.getLast(onset));
      frames.push_back(last * static_cast<int64_t>(clipRate) / static_cast<int64_t>(rate));
    }
  }
  aubio.delFvec(out);
  aubio.delOnset(onset);
  return frames;
}

}  // namespace

std::string_view ToString(BeatKind kind) {
  switch (kind) {
    case BeatKind::Energy:
      return "Energy";
    case BeatKind::Kick:
      return "Kick";
    case BeatKind::Snare:
      return "Snare";
    case BeatKind::HitHat:
      return "HitHat";
  }
  return "Energy";
}

std::optional<BeatKind> BeatKindFromString(std::string_view text) {
  for (BeatKind k : {BeatKind::Energy, BeatKind::Kick, BeatKind::Snare, BeatKind::HitHat})
    if (ToString(k) == text) return k;
  return std::nullopt;
}

std::vector<BeatEntry> BeatMap::OfKind(BeatKind kind) const {
  std::vector<BeatEntry> out;
  for (const BeatEntry& e : entries)
    if (e.kind == kind) out.push_back(e);
  return out;
}

BeatMap BeatMap::Analyse(const AudioClip& clip) {
  BeatMap map;
  map.sampleRate = clip.Frequency();
  map.length = clip.Samples();
  const Aubio& aubio = AubioApi();
  if (map.length <= 0 || !aubio.ready) return map;
  const int channels = clip.Channels();
  const auto rate = static_cast<double>(clip.Frequency());
  std::vector<smpl_t> mono(static_cast<size_t>(map.length));
  auto data = clip.Data();
  for (int64_t f = 0; f < map.length; ++f) {
    float sum = 0;
    for (int c = 0; c < channels; ++c)
      sum += static_cast<float>(data[static_cast<size_t>(f * channels + c)]);
    mono[static_cast<size_t>(f)] = sum / (32768.0f * static_cast<float>(channels));
  }
  const auto urate = static_cast<uint_t>(clip.Frequency());
  constexpr double kQ = std::numbers::sqrt2 / 2;
  // The low bands are read at a fraction of the clip's rate: what lies above their top is
  // filtered away first, then only every few samples are kept, so their onset passes and their
  // later filters cost a fraction of a full-rate one. The snare and kick bands share the
  // filter that clears the way for the first decimation.
  constexpr size_t kLowFactor = 4;   // 12 kHz: the snare band, up to 4 kHz
  constexpr size_t kBassFactor = 2;  // and again: 6 kHz, the kick band, up to 100 Hz
  const double lowRate = rate / kLowFactor;
  const double bassRate = lowRate / kBassFactor;
  const std::vector<smpl_t> low = Decimated(
      Filtered(mono, std::array{LowPass(4000, rate, kQ), LowPass(4000, rate, kQ)}), kLowFactor);
  std::vector<smpl_t> bass =
      Decimated(Filtered(low, std::array{LowPass(100, lowRate, kQ)}), kBassFactor);
  struct Band {
    BeatKind kind;
    std::vector<smpl_t> signal;
    double rate;
    OnsetSettings settings;
  };
  std::array<Band, 4> bands = {{
      {BeatKind::Energy, std::move(mono), rate, {"energy", 256, 0.6f, -35.0f, 90.0f}},
      {BeatKind::Kick,
       Filtered(std::move(bass),
                std::array{LowPass(100, bassRate, kQ), LowPass(100, bassRate, kQ)}),
       bassRate,
       {"energy", 128, 0.3f, -45.0f, 60.0f}},
      {BeatKind::Snare,
       Filtered(low, std::array{HighPass(400, lowRate, kQ), HighPass(400, lowRate, kQ)}),
       lowRate,
       {"hfc", 128, 0.3f, -45.0f, 60.0f}},
      {BeatKind::HitHat, {}, rate, {"hfc", 256, 0.3f, -50.0f, 40.0f}},
  }};
  bands[3].signal =
      Filtered(bands[0].signal, std::array{HighPass(7000, rate, kQ), HighPass(7000, rate, kQ)});
  for (const Band& band : bands) {
    for (int64_t frame :
         Onsets(aubio, band.signal, static_cast<uint_t>(band.rate), urate, band.settings)) {
      if (frame < map.length) map.entries.push_back({band.kind, frame});
    }
  }
  std::stable_sort(map.entries.begin(), map.entries.end(),
                   [](const BeatEntry& a, const BeatEntry& b) { return a.frame < b.frame; });
  return map;
}

}  // namespace engine
