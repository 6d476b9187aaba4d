#include "engine/audio/beat_map.h"

#include <aubio/aubio.h>

#include <algorithm>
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
  X(newFilterBiquad, new_aubio_filter_biquad) X(filterDo, aubio_filter_do)         \
  X(delFilter, del_aubio_filter) X(newOnset, new_aubio_onset)                     \
  X(setThreshold, aubio_onset_set_threshold) X(setSilence, aubio_onset_set_silence) \
  X(setMinIoiMs, aubio_onset_set_minioi_ms) X(onsetDo, aubio_onset_do)             \
  X(getLast, aubio_onset_get_last) X(delOnset, del_aubio_onset)                   \
  X(newFvec, new_fvec) X(delFvec, del_fvec)
// clang-format on

struct Aubio {
#define LOOPSTAGE_AUBIO_FIELD(field, symbol) decltype(&symbol) field = nullptr;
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

constexpr uint_t kWindow = 1024;
constexpr uint_t kHop = 256;

struct Biquad {
  double b0, b1, b2, a1, a2;
};

// Second-order sections after the audio EQ cookbook (R. Bristow-Johnson).
Biquad LowPass(double f0, double rate, double q) {
  double w = 2 * std::numbers::pi * f0 / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  double a0 = 1 + alpha;
  return {(1 - c) / 2 / a0, (1 - c) / a0, (1 - c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}
Biquad HighPass(double f0, double rate, double q) {
  double w = 2 * std::numbers::pi * f0 / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  double a0 = 1 + alpha;
  return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}
// Runs the signal through each section in turn (aubio's biquad filters).
std::vector<smpl_t> Filtered(const Aubio& aubio, const std::vector<smpl_t>& in,
                             std::initializer_list<Biquad> chain) {
  std::vector<smpl_t> out = in;
  fvec_t buffer{static_cast<uint_t>(out.size()), out.data()};
  for (const Biquad& s : chain) {
    aubio_filter_t* f = aubio.newFilterBiquad(s.b0, s.b1, s.b2, s.a1, s.a2);
    if (!f) continue;
    aubio.filterDo(f, &buffer);
    aubio.delFilter(f);
  }
  return out;
}

constexpr smpl_t kBandRangeDb = 15.0f;

// The level of the loudest hop, in dB (aubio's silence gate compares against the same measure).
smpl_t PeakDb(const std::vector<smpl_t>& signal) {
  double peak = 0;
  for (size_t start = 0; start < signal.size(); start += kHop) {
    size_t n = std::min<size_t>(kHop, signal.size() - start);
    double energy = 0;
    for (size_t i = 0; i < n; ++i) energy += double(signal[start + i]) * signal[start + i];
    peak = std::max(peak, energy / kHop);
  }
  return peak > 0 ? static_cast<smpl_t>(10 * std::log10(peak)) : -90.0f;
}

struct OnsetSettings {
  const char* method;
  smpl_t threshold;
  smpl_t silenceDb;
  smpl_t minIntervalMs;
};

std::vector<int64_t> Onsets(const Aubio& aubio, const std::vector<smpl_t>& signal, uint_t rate,
                            const OnsetSettings& settings) {
  std::vector<int64_t> frames;
  aubio_onset_t* onset = aubio.newOnset(settings.method, kWindow, kHop, rate);
  if (!onset) return frames;
  aubio.setThreshold(onset, settings.threshold);
  // Without a silence gate aubio reports an onset at 0 for a clip that does not start silent.
  // The gate also follows the band's own loudest moment, so what leaks into a band from other
  // instruments (far below that band's own hits) is not taken for a hit.
  aubio.setSilence(onset, std::max(settings.silenceDb, PeakDb(signal) - kBandRangeDb));
  aubio.setMinIoiMs(onset, settings.minIntervalMs);
  fvec_t* out = aubio.newFvec(1);
  std::vector<smpl_t> hop(kHop);
  for (size_t start = 0; start < signal.size(); start += kHop) {
    size_t n = std::min<size_t>(kHop, signal.size() - start);
    std::fill(hop.begin(), hop.end(), 0.0f);
    std::copy_n(signal.begin() + static_cast<std::ptrdiff_t>(start), n, hop.begin());
    fvec_t in{kHop, hop.data()};
    aubio.onsetDo(onset, &in, out);
    if (out->data[0] != 0) frames.push_back(static_cast<int64_t>(aubio.getLast(onset)));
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
    for (int c = 0; c < channels; ++c) sum += data[static_cast<size_t>(f * channels + c)];
    mono[static_cast<size_t>(f)] = sum / (32768.0f * static_cast<float>(channels));
  }
  const auto urate = static_cast<uint_t>(clip.Frequency());
  constexpr double kQ = std::numbers::sqrt2 / 2;
  struct Band {
    BeatKind kind;
    std::vector<smpl_t> signal;
    OnsetSettings settings;
  };
  Band bands[] = {
      {BeatKind::Energy, mono, {"energy", 0.6f, -35.0f, 90.0f}},
      {BeatKind::Kick,
       Filtered(aubio, mono,
                {LowPass(100, rate, kQ), LowPass(100, rate, kQ), LowPass(100, rate, kQ)}),
       {"energy", 0.3f, -45.0f, 60.0f}},
      {BeatKind::Snare,
       Filtered(aubio, mono,
                {HighPass(400, rate, kQ), HighPass(400, rate, kQ), LowPass(4000, rate, kQ)}),
       {"hfc", 0.3f, -45.0f, 60.0f}},
      {BeatKind::HitHat,
       Filtered(aubio, mono, {HighPass(7000, rate, kQ), HighPass(7000, rate, kQ)}),
       {"hfc", 0.3f, -50.0f, 40.0f}},
  };
  for (const Band& band : bands) {
    for (int64_t frame : Onsets(aubio, band.signal, urate, band.settings)) {
      if (frame < map.length) map.entries.push_back({band.kind, frame});
    }
  }
  std::stable_sort(map.entries.begin(), map.entries.end(),
                   [](const BeatEntry& a, const BeatEntry& b) { return a.frame < b.frame; });
  return map;
}

}  // namespace engine
