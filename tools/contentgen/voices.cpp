// Voice-like parts by formant synthesis: a glottal pulse through three vowel resonances, with
// breathy consonant onsets. Choir, sung lead, chanted syllables, hum and beatbox.
#include <array>
#include <cmath>
#include <numbers>

#include "music.h"

namespace contentgen {

namespace {

// Entry f of both arrays describes the same resonance: its centre frequency and its level in the
// mix.
struct Vowel {
  std::array<double, 3> hz;
  std::array<double, 3> gain;
};

constexpr Vowel kA{{800, 1150, 2900}, {1.0, 0.5, 0.25}};
constexpr Vowel kE{{400, 1600, 2700}, {1.0, 0.35, 0.2}};
constexpr Vowel kI{{300, 2300, 3000}, {1.0, 0.25, 0.2}};
constexpr Vowel kO{{450, 800, 2830}, {1.0, 0.6, 0.1}};
constexpr Vowel kU{{325, 700, 2530}, {1.0, 0.3, 0.05}};
// The upper two resonances are nearly silent, which leaves the dull sound of a closed mouth.
constexpr Vowel kM{{250, 1100, 2500}, {1.0, 0.08, 0.03}};

// Only the vowel has no default, so Syllable{kA} is a complete syllable and callers override just
// what differs.
struct Syllable {
  Vowel vowel;
  // Also delays the voiced part, because Sing starts the envelope's clock this much later.
  double breath = 0;      // seconds of breathy onset ("h")
  double plosive = 0;     // strength of a noise click at the start ("t", "k")
  double vibrato = 0.15;  // semitones
  double gain = 0.3;
  Envelope env{0.03, 0.2, 0.8, 0.15};
};

// Adds one syllable to the loop: a pulse mixed with noise feeds three parallel band filters, and
// their weighted sum is shaped by the envelope. The filters are created per call, so no syllable
// colours the next. One random number is drawn per frame, so changing any length alters all later
// draws.
void Sing(LoopBuffer& out, const Timing& timing, const ThemeAudio& theme, double startFrame,
          double gateSeconds, double note, const Syllable& syllable, Random& random) {
  const double rate = timing.sampleRate;
  std::array<Svf, 3> formants{Svf(rate), Svf(rate), Svf(rate)};
  // The resonances get narrower with height: Q is 8, 12 and 16.
  for (std::size_t f = 0; f < 3; ++f)
    formants[f].Set(syllable.vowel.hz[f], 8.0 + 4.0 * static_cast<double>(f));
  Svf breath(rate);
  breath.Set(2500, 0.8);
  const auto frames = static_cast<std::int64_t>(syllable.env.Length(gateSeconds) * rate);
  const auto start = static_cast<std::int64_t>(std::llround(startFrame));
  const double hz = MidiToHz(note);
  const double whisper = theme.mood == "dark" ? 0.45 : 0.08;
  const double growl = theme.mood == "grinding" || theme.mood == "heavy" ? 0.35 : 0.0;
  double phase = 0;
  double subPhase = 0;
  for (std::int64_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    // The vibrato is in semitones, so dividing by 12 turns it into octaves for pow. A depth of
    // 0.15 bends the pitch by at most about 0.9%. It fades in over the first third of a second, so
    // notes start in tune.
    const double vib = std::pow(2.0, syllable.vibrato * std::sin(2 * std::numbers::pi * 5.2 * t) *
                                         std::min(1.0, t * 3.0) / 12.0);
    phase += hz * vib / rate;
    subPhase += hz * vib * 0.5 / rate;
    if (phase >= 1) phase -= std::floor(phase);
    if (subPhase >= 1) subPhase -= std::floor(subPhase);
    // A glottal pulse: a saw with its top rounded off, plus breath noise.
    double source = (2.0 * phase - 1.0) * (1.0 - phase) * 2.0;
    // A square wave an octave below the note roughens the source. It is added before the formants,
    // so it takes on the vowel's colour.
    source += growl * (subPhase < 0.5 ? 0.5 : -0.5);
    const double noise = random.Signed();
    // A crossfade, not an addition: a dark theme at 0.45 loses voice as it gains breath, which
    // keeps the level similar.
    source = source * (1.0 - whisper) + noise * whisper;
    double voiced = 0;
    for (std::size_t f = 0; f < 3; ++f) voiced += formants[f].Band(source) * syllable.vowel.gain[f];
    double v = voiced * syllable.env.At(t - syllable.breath, gateSeconds);
    // Even with breath at 0 the first 0.02 s carry some noise, so each syllable has a soft onset.
    if (t < syllable.breath + 0.02) v += breath.Band(noise) * 0.5 * std::exp(-t * 20.0);
    // The click uses the unfiltered noise and fades to zero in 15 ms, which keeps it sharp against
    // the vowel.
    if (syllable.plosive > 0 && t < 0.015) v += noise * syllable.plosive * (1.0 - t / 0.015);
    out.Add(start + i, v * syllable.gain);
  }
}

}  // namespace

// Sets up syllables by instrument name and leaves the sound to Sing. Any name without a branch of
// its own is performed as beatbox.
void RenderVoice(const std::string& instrument, LoopBuffer& out, const ThemeAudio& theme,
                 const Timing& timing, Random& random) {
  const double step = timing.StepFrames();
  const double stepSeconds = timing.StepSeconds();
  const bool opera = theme.mood == "bouncy";
  if (instrument == "choir") {
    Syllable ah{kA};
    ah.env = {0.25, 0.4, 0.85, 0.5};
    ah.vibrato = opera ? 0.4 : 0.12;
    ah.gain = 0.16;
    for (int bar = 0; bar < timing.bars; ++bar) {
      const int root = theme.ChordDegree(bar);
      // The plain triad is written out here, so the choir stays free of the clustered second that
      // ChordTones adds.
      for (int tone : {root, root + 2, root + 4}) {
        Sing(out, timing, theme, bar * 16 * step, 14 * stepSeconds, theme.Note(tone, 4), ah,
             random);
      }
    }
  } else if (instrument == "vocal") {
    const std::array<Vowel, 4> vowels = {kO, kA, kE, kO};
    int degree = theme.ChordDegree(0) + 4;
    for (int bar = 0; bar < timing.bars; ++bar) {
      const int root = theme.ChordDegree(bar);
      constexpr std::array steps = {0, 4, 6, 10, 12};
      for (int k = 0; k < 5; ++k) {
        // The first slot of each bar is always sung. Skipped slots leave degree alone, so the next
        // small move starts from the last note sung.
        if (k > 0 && !random.Chance(0.7)) continue;
        // Even slots take a chord tone, odd ones stay within one degree of the previous note.
        degree = k % 2 == 0 ? root + 2 * random.Below(3) : degree + random.Below(3) - 1;
        Syllable syllable{vowels[(bar + k) % 4]};
        syllable.breath = k == 0 ? 0.02 : 0.0;
        syllable.vibrato = opera ? 0.45 : 0.2;
        syllable.gain = 0.3;
        // A note lasts until the next slot, sung or not, and the last one to the end of the bar:
        // 4, 2, 4, 2 and 4 steps. The inner condition keeps the index inside the array.
        const int length = k == 4 ? 4 : (steps[k + 1 < 5 ? k + 1 : 4] - steps[k]);
        Sing(out, timing, theme, (bar * 16 + steps[k]) * step,
             std::max(1, length) * stepSeconds * 0.9, theme.Note(degree, 5), syllable, random);
      }
    }
  } else if (instrument == "chant") {
    // "hey" on the backbeats and "ho" answers, on the chord's root and fifth.
    for (int bar = 0; bar < timing.bars; ++bar) {
      const int root = theme.ChordDegree(bar);
      constexpr std::array hits = {4, 12, 14};
      for (int k = 0; k < 3; ++k) {
        // The "ho" on step 14 comes only in every second bar, starting with bar 1.
        if (k == 2 && bar % 2 == 0) continue;
        Syllable syllable{k == 2 ? kO : kE};
        syllable.breath = 0.03;
        syllable.vibrato = 0.0;
        syllable.gain = 0.4;
        syllable.env = {0.01, 0.08, 0.5, 0.08};
        Sing(out, timing, theme, (bar * 16 + hits[k]) * step, 1.5 * stepSeconds,
             theme.Note(k == 2 ? root + 4 : root, 4), syllable, random);
      }
    }
  } else if (instrument == "hum") {
    Syllable mm{kM};
    mm.env = {0.15, 0.3, 0.9, 0.3};
    mm.vibrato = 0.08;
    mm.gain = 0.5;
    for (int bar = 0; bar < timing.bars; ++bar) {
      const int root = theme.ChordDegree(bar);
      Sing(out, timing, theme, bar * 16 * step, 7 * stepSeconds, theme.Note(root, 3), mm, random);
      // The second half of the bar moves to the chord's third or fifth. Both notes hold 7 of their
      // 8 steps, leaving a breath between them.
      Sing(out, timing, theme, (bar * 16 + 8) * step, 7 * stepSeconds,
           theme.Note(root + (random.Chance(0.5) ? 2 : 4), 3), mm, random);
    }
  } else {  // beatbox: "boom" on the kick, "ts" and "ka" around it
    for (int bar = 0; bar < timing.bars; ++bar) {
      for (int s = 0; s < 16; s += 2) {
        Syllable syllable{kU};
        syllable.vibrato = 0;
        syllable.env = {0.003, 0.06, 0.0, 0.03};
        double note = theme.Note(0, 2);
        // The kick falls on steps 0 and 10 and keeps the low note set above. Steps 4 and 12 are
        // "ka", which leaves 2, 6, 8 and 14 for "ts".
        if (s == 0 || s == 10) {
          syllable.gain = 0.9;  // "boom"
        } else if (s == 4 || s == 12) {
          syllable.vowel = kA;
          syllable.plosive = 1.2;  // "ka"
          syllable.gain = 0.5;
          note = theme.Note(0, 4);
        } else {
          syllable.vowel = kI;
          syllable.plosive = 0.6;  // "ts"
          syllable.gain = 0.15;
          note = theme.Note(4, 5);
          // Only the "ts" hits can drop out, one in five, so kick and "ka" hold the beat in every
          // bar.
          if (!random.Chance(0.8)) continue;
        }
        Sing(out, timing, theme, (bar * 16 + s) * step, stepSeconds * 0.5, note, syllable, random);
      }
    }
  }
}

}  // namespace contentgen
