// Pitched parts and effects: bass, chords, lead, arpeggio, pad, risers, zaps, bells, wobble and
// drone. Every pitch comes from the family's scale and the bar's chord.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "music.h"

namespace contentgen {

namespace {

// Chord tones (scale degrees) of a bar: a triad, with a clustered second in dissonant families.
std::vector<int> ChordTones(const ThemeAudio& theme, int bar) {
  // The triad stays in the first three slots and the clustered second goes last, because several
  // callers pick a tone with Below(3) and so draw from the triad alone. With root 3 the result is
  // {3, 5, 7}, and {3, 5, 7, 4} once dissonance reaches 0.5.
  const int root = theme.ChordDegree(bar);
  std::vector<int> tones = {root, root + 2, root + 4};
  if (theme.dissonance >= 0.5) tones.push_back(root + 1);
  return tones;
}

// Blends linearly by brightness without clamping: with 400 and 1600, a brightness of 0.25 gives
// 700, and a value above 1 would go past high.
double Cutoff(const ThemeAudio& theme, double low, double high) {
  return low + (high - low) * theme.brightness;
}

// Picks one rhythm per bar from mood and halfTime, then plays each hit on the bar's chord root
// with a shared recipe whose filter closes to half its starting cutoff.
void Bass(LoopBuffer& out, const ThemeAudio& theme, const Timing& timing, Random& random) {
  const double step = timing.StepFrames();
  ToneRecipe recipe;
  recipe.wave = theme.wave == Wave::Pluck ? Wave::Triangle : Wave::Saw;
  recipe.env = {0.004, 0.12, 0.6, 0.05};
  recipe.cutoff = Cutoff(theme, 400, 1600);
  recipe.cutoffEnd = recipe.cutoff * 0.5;
  recipe.q = 1.2;
  recipe.gain = 0.5;
  for (int bar = 0; bar < timing.bars; ++bar) {
    const int degree = theme.ChordDegree(bar);
    const double barStart = bar * timing.StepsPerBar() * step;
    std::vector<std::pair<int, int>> hits;  // step, length in steps
    // The order of these tests matters: driving and bouncy keep their own rhythm even in half
    // time, while grinding gets its rhythm only when halfTime is off.
    if (theme.mood == "driving") {
      for (int s = 0; s < 16; s += 2) hits.emplace_back(s, 2);
    } else if (theme.mood == "bouncy") {
      hits = {{0, 3}, {4, 2}, {8, 3}, {12, 2}};
    } else if (theme.halfTime) {
      hits = {{0, 6}, {10, 4}};
    } else if (theme.mood == "grinding") {
      hits = {{0, 3}, {3, 3}, {6, 2}, {10, 3}, {14, 2}};
    } else {
      hits = {{0, 2}, {3, 1}, {6, 2}, {8, 2}, {11, 1}, {14, 2}};
    }
    for (const auto& [s, length] : hits) {
      int note = degree;
      if (theme.mood == "bouncy" && (s == 4 || s == 12)) note = degree + 4;  // oom-pah
      // Chance comes last in the condition, so a random number is drawn only for a bright theme on
      // step 6 or 14. Reordering it would shift every later draw from the same generator.
      const int octave = (theme.mood == "bright" && s % 8 == 6 && random.Chance(0.6)) ? 3 : 2;
      // The gate is 90% of the written length, so a 2-step hit is held for 1.8 steps and repeated
      // notes on one pitch stay separate.
      Tone(out, timing, barStart + s * step, length * timing.StepSeconds() * 0.9,
           theme.Note(note, octave), recipe);
    }
  }
}

// Plucked themes take a path of their own with strummed strings. The others build one recipe per
// bar and play every chord tone at each hit.
void Chords(LoopBuffer& out, const ThemeAudio& theme, const Timing& timing, Random& random) {
  const double step = timing.StepFrames();
  for (int bar = 0; bar < timing.bars; ++bar) {
    const double barStart = bar * timing.StepsPerBar() * step;
    const auto tones = ChordTones(theme, bar);
    if (theme.wave == Wave::Pluck) {  // strummed on the offbeats
      for (int s : {4, 12, 14}) {
        for (std::size_t i = 0; i < tones.size(); ++i) {
          // Each string starts 240 frames after the one before, so a triad is spread over 480
          // frames. The offset is in frames, not steps, and does not follow the tempo.
          Pluck(out, timing, barStart + s * step + static_cast<double>(i) * 240.0,
                theme.Note(tones[i], 4), 0.5, theme.brightness, 0.22, random);
        }
      }
      continue;
    }
    ToneRecipe recipe;
    // This recipe sets no fmIndex, so an Fm theme plays its chords with a square wave instead.
    recipe.wave = theme.wave == Wave::Fm ? Wave::Square : theme.wave;
    recipe.voices = 2;
    recipe.detune = theme.detune;
    recipe.cutoff = Cutoff(theme, 600, 3500);
    recipe.cutoffEnd = recipe.cutoff * 0.6;
    recipe.gain = 0.16;
    std::vector<std::pair<int, int>> hits;
    // Half time is tested before the mood, so a driving theme in half time still gets one long
    // chord of 14 steps, with two steps left before the next bar.
    if (theme.halfTime) {
      recipe.env = {0.08, 0.4, 0.7, 0.4};
      hits = {{0, 14}};
    } else if (theme.mood == "driving") {
      recipe.env = {0.003, 0.1, 0.5, 0.05};
      for (int s = 0; s < 16; s += 2) hits.emplace_back(s, 1);
    } else {
      recipe.env = {0.005, 0.15, 0.4, 0.08};
      hits = {{2, 1}, {6, 1}, {10, 1}, {14, 1}};
      // Drawn once per bar. Step 7 lands behind step 14 in the list, which does no harm since each
      // hit carries its own start position.
      if (random.Chance(0.5)) hits.emplace_back(7, 1);
    }
    for (const auto& [s, length] : hits) {
      for (int tone : tones) {
        Tone(out, timing, barStart + s * step, length * timing.StepSeconds(), theme.Note(tone, 4),
             recipe);
      }
    }
  }
}

// A two-bar motif answered with a variation, on chord tones for strong steps.
void Melody(LoopBuffer& out, const ThemeAudio& theme, const Timing& timing, Random& random,
            int octave, bool arpeggio) {
  const double step = timing.StepFrames();
  ToneRecipe recipe;
  recipe.wave = theme.wave;
  recipe.env = arpeggio ? Envelope{0.002, 0.09, 0.2, 0.06} : Envelope{0.01, 0.2, 0.6, 0.12};
  recipe.cutoff = Cutoff(theme, 1200, 6000);
  recipe.cutoffEnd = recipe.cutoff * (arpeggio ? 0.4 : 0.8);
  recipe.gain = arpeggio ? 0.18 : 0.24;
  recipe.vibratoDepth = arpeggio ? 0 : 0.15 + 0.3 * theme.dissonance;
  recipe.fmIndex = theme.wave == Wave::Fm ? 2.5 : 0;
  if (arpeggio) {
    // In half time a note falls on every second step, so a bar holds 8 notes instead of 16.
    const int rate = theme.halfTime ? 2 : 1;
    // Drawn once, before the bars, so the whole loop keeps one direction: 0 climbs, 1 descends, 2
    // goes up and down.
    const int shape = random.Below(3);
    for (int bar = 0; bar < timing.bars; ++bar) {
      const auto tones = ChordTones(theme, bar);
      if (tones.empty()) continue;
      const double barStart = bar * timing.StepsPerBar() * step;
      // s is the position in steps and i the number of notes played so far in this bar. The
      // pattern is driven by i, so it keeps its shape at either rate and restarts with each bar.
      for (int s = 0, i = 0; s < 16; s += rate, ++i) {
        const int n = static_cast<int>(tones.size());
        // Up and down again: a chord of one tone has nowhere to go.
        const int cycle = std::max(1, 2 * n - 2);
        // With three tones, shape 0 gives 0 1 2, shape 1 gives 2 1 0, and shape 2 counts 0 1 2 3,
        // where the next line folds 3 back to 2 * 3 - 2 - 3 = 1. The end tones are therefore not
        // repeated at the turns.
        int index = shape == 0 ? i % n : (shape == 1 ? (n - 1 - i % n) : (i % cycle));
        if (index >= n) index = 2 * n - 2 - index;
        // The octave flips after every n notes, whatever the shape. For shape 2 with three tones
        // the cycle is 4 notes long, so the flip falls at a different place in each cycle.
        const int up = (i / n) % 2;
        if (theme.wave == Wave::Pluck) {
          Pluck(out, timing, barStart + s * step,
                theme.Note(tones[static_cast<std::size_t>(index)], octave + up), 0.3,
                theme.brightness, 0.25, random);
        } else {
          Tone(out, timing, barStart + s * step, rate * timing.StepSeconds() * 0.6,
               theme.Note(tones[static_cast<std::size_t>(index)], octave + up), recipe);
        }
      }
    }
    return;
  }
  struct Note {
    int step, length, degree;
  };
  std::vector<Note> motif;
  int s = 0;
  // Starts on the root, third or fifth of the first chord, so that a motif whose first note is a
  // rest still has a degree to move on from.
  int degree = theme.ChordDegree(0) + 2 * random.Below(3);
  while (s < 32) {
    // Half time uses lengths of 4, 6 or 8 steps, other themes 1 to 3. The last note is not
    // trimmed, so it may run past step 32.
    const int length = theme.halfTime ? 4 + 2 * random.Below(3) : 1 + random.Below(3);
    // One time in five the slot stays a rest. Time moves on all the same, and degree keeps the
    // last note's value for the next small move.
    if (random.Chance(0.8)) {
      const int bar = s / 16;
      // Notes on a beat jump to a triad tone of their own bar. The others move at most one scale
      // degree from the previous note, which keeps the line singable.
      if (s % 4 == 0) {
        const auto tones = ChordTones(theme, bar);
        degree = tones[static_cast<std::size_t>(random.Below(3))];
      } else {
        degree += random.Below(3) - 1;
      }
      motif.push_back({s, length, degree});
    }
    s += length;
  }
  // The motif spans two bars, so the division leaves the last bar of an odd count without melody.
  for (int half = 0; half < timing.bars / 2; ++half) {
    for (const Note& n : motif) {
      int d = n.degree;
      const int bar = half * 2 + n.step / 16;
      // The answer changes only the second bar of the second pass: its notes are moved by the
      // difference between the two chords. If bar 1 has chord degree 3 and bar 3 has 4, a note on
      // 5 becomes 6.
      if (half == 1 && n.step >= 16)
        d = d - theme.ChordDegree(n.step / 16) + theme.ChordDegree(bar);
      const double start = (half * 32 + n.step) * step;
      if (theme.wave == Wave::Pluck) {
        // Two plucks per step, half a step apart, so a 3-step note is struck six times.
        for (int r = 0; r < n.length * 2; ++r) {  // mandolin tremolo
          Pluck(out, timing, start + r * step / 2, theme.Note(d, octave), 0.2, theme.brightness,
                0.2, random);
        }
      } else {
        Tone(out, timing, start, n.length * timing.StepSeconds() * 0.9, theme.Note(d, octave),
             recipe);
      }
    }
  }
}

void Pad(LoopBuffer& out, const ThemeAudio& theme, const Timing& timing) {
  ToneRecipe recipe;
  recipe.wave = theme.wave == Wave::Square
                    ? Wave::Saw
                    : (theme.wave == Wave::Pluck ? Wave::Triangle : theme.wave);
  recipe.voices = 3;
  // The added 0.002 keeps the three voices slightly apart even when the theme has no detune.
  recipe.detune = theme.detune * 1.5 + 0.002;
  recipe.env = {0.6, 0.5, 0.8, 0.8};
  recipe.cutoff = Cutoff(theme, 300, 1800);
  // The end cutoff lies above the start, so each chord opens up as it sounds, where the bass and
  // chord recipes close.
  recipe.cutoffEnd = Cutoff(theme, 900, 3500);
  recipe.gain = 0.12;
  recipe.vibratoDepth = 0.05;
  recipe.vibratoRate = 0.6;
  const double barSeconds = timing.StepsPerBar() * timing.StepSeconds();
  for (int bar = 0; bar < timing.bars; ++bar) {
    for (int tone : ChordTones(theme, bar)) {
      Tone(out, timing, bar * timing.StepsPerBar() * timing.StepFrames(), barSeconds * 0.85,
           theme.Note(tone, 4), recipe);
    }
  }
}

void Riser(LoopBuffer& out, const ThemeAudio& theme, const Timing& timing, Random& random) {
  // Filtered noise and a sine that sweep up over two bars, then fall back.
  const double rate = timing.sampleRate;
  const auto frames = static_cast<std::int64_t>(out.Frames());
  // The span is half the loop, so the sweep runs twice whatever the number of bars.
  const auto span = frames / 2;
  Svf filter(rate);
  double phase = 0;
  const double low = MidiToHz(theme.Note(0, 3));
  for (std::int64_t i = 0; i < frames; ++i) {
    const double along = static_cast<double>(i % span) / static_cast<double>(span);
    // The filter is retuned every 64 frames, not every frame, to save work. Halfway up, with
    // brightness 0.5, the centre is 300 + 6000 * 0.25 * 1.0 = 1800 Hz.
    if ((i & 63) == 0) filter.Set(300 + 6000 * along * along * (0.5 + theme.brightness), 2.0);
    // Phase is accumulated rather than computed from time, so the pitch can glide without jumps.
    // It ends near four times low, two octaves up.
    phase += low * (1.0 + 3.0 * along * along) / rate;
    // The last 3% fades linearly to nothing, so the drop back to the start of the sweep does not
    // click. At 0.985 the factor is 0.5.
    const double swell = along * along * (along < 0.97 ? 1.0 : (1.0 - along) / 0.03);
    const double v =
        filter.Band(random.Signed()) * 0.9 + std::sin(2 * std::numbers::pi * phase) * 0.25;
    out.Add(i, v * swell * 0.5);
  }
}

void Zap(LoopBuffer& out, const ThemeAudio& theme, const Timing& timing, Random& random) {
  const double rate = timing.sampleRate;
  const double step = timing.StepFrames();
  for (int s = 0; s < timing.Steps(); ++s) {
    // Steps on the beat are left free without drawing a random number. The others fire with the
    // given chance.
    if (s % 4 == 0 || !random.Chance(theme.halfTime ? 0.25 : 0.45)) continue;
    const double top = MidiToHz(
        theme.Note(ChordTones(theme, s / 16)[static_cast<std::size_t>(random.Below(3))], 6));
    Oscillator osc(theme.mood == "dark" ? Wave::Triangle : Wave::Square, rate);
    const auto frames = static_cast<std::int64_t>(0.12 * rate);
    const auto start = static_cast<std::int64_t>(s * step);
    for (std::int64_t i = 0; i < frames; ++i) {
      const double t = static_cast<double>(i) / rate;
      // Pitch and loudness both decay exponentially. A top of 1000 Hz has fallen to about 428 Hz
      // after 0.04 s, and the added 60 Hz keeps the tail from sinking to zero. At the cut after
      // 0.12 s the level is about 7% of its start.
      out.Add(start + i, osc.Next(top * std::exp(-t * 25.0) + 60.0) * std::exp(-t * 22.0) * 0.25);
    }
  }
}

void Bell(LoopBuffer& out, const ThemeAudio& theme, const Timing& timing, Random& random) {
  ToneRecipe recipe;
  recipe.wave = Wave::Fm;
  recipe.env = {0.002, 1.2, 0.0, 0.3};
  recipe.cutoff = recipe.cutoffEnd = 9000;
  recipe.fmIndex = 3.0 + 2.0 * theme.dissonance;
  recipe.gain = 0.22;
  const double step = timing.StepFrames();
  for (int bar = 0; bar < timing.bars; ++bar) {
    const auto tones = ChordTones(theme, bar);
    for (int s : {0, 6, 10}) {
      // The first step of each bar rings without a draw, so the chord change is marked in every
      // bar.
      if (s != 0 && !random.Chance(0.6)) continue;
      Tone(out, timing, (bar * 16 + s) * step, 0.05,
           theme.Note(tones[static_cast<std::size_t>(random.Below(3))], 6), recipe);
    }
  }
}

void Wobble(LoopBuffer& out, const ThemeAudio& theme, const Timing& timing) {
  const double rate = timing.sampleRate;
  const double beatsPerSecond = timing.bpm / 60.0;
  // Two filter swings per beat, or one in half time: at 120 bpm that is 4 Hz or 2 Hz.
  const double lfoRate = beatsPerSecond * (theme.halfTime ? 1.0 : 2.0);
  const auto frames = static_cast<std::int64_t>(out.Frames());
  const auto barFrames = frames / timing.bars;
  Oscillator a(Wave::Saw, rate);
  Oscillator b(Wave::Square, rate);
  Svf filter(rate);
  for (std::int64_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const int bar = static_cast<int>(i / barFrames);
    const double barSeconds = static_cast<double>(barFrames) / rate;
    // LoopHz gets the length of a bar, not of the loop, because the pitch is held for one bar
    // only.
    const double hz = LoopHz(MidiToHz(theme.Note(theme.ChordDegree(bar), 2)), barSeconds);
    const double lfo = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * lfoRate * t);
    if ((i & 31) == 0) filter.Set(120 + lfo * Cutoff(theme, 900, 2600), 3.0);
    // Fades over 200 frames at both ends of each bar, hiding the step in pitch where the chord
    // changes. 100 frames into a bar the gate is 0.5.
    const double gate = std::min(1.0, std::min(static_cast<double>(i % barFrames),
                                               static_cast<double>(barFrames - i % barFrames)) /
                                          200.0);
    // The square runs at half the saw's frequency and adds an octave below it.
    out.Add(i, filter.Low(a.Next(hz) * 0.6 + b.Next(hz * 0.5) * 0.4) * 0.5 * gate);
  }
}

void Drone(LoopBuffer& out, const ThemeAudio& theme, const Timing& timing) {
  const double rate = timing.sampleRate;
  const auto frames = static_cast<std::int64_t>(out.Frames());
  const double loopSeconds = static_cast<double>(frames) / rate;
  std::vector<double> notes = {theme.Note(0, 3), theme.Note(4, 3), theme.Note(0, 4)};
  // Note returns a MIDI number, so this adds six semitones directly, outside the scale.
  if (theme.dissonance > 0) notes.push_back(theme.Note(0, 3) + 6);  // the tritone
  std::vector<Oscillator> oscillators;
  // Two oscillators per note: 2n is tuned up by the theme's detune and 2n + 1 down by it. With a
  // detune of 0.005, 200 Hz becomes a slowly beating pair at about 201 and 199 Hz.
  for (std::size_t n = 0; n < notes.size() * 2; ++n) oscillators.emplace_back(Wave::Saw, rate);
  Svf filter(rate);
  // One whole loop of pre-roll, not written: the resonant filter then starts the loop in the
  // state it ends it in, so the wrap is seamless.
  for (std::int64_t i = -frames; i < frames; ++i) {
    // Pre-roll frames are given the time they have in the loop, so the filter sweep is the same in
    // both passes.
    const double t = static_cast<double>(i < 0 ? i + frames : i) / rate;
    // One slow filter cycle per loop keeps the seam invisible.
    const double sweep = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * t / loopSeconds);
    if ((i & 63) == 0) filter.Set(Cutoff(theme, 250, 900) + sweep * Cutoff(theme, 300, 1500), 1.4);
    double sum = 0;
    for (std::size_t n = 0; n < notes.size(); ++n) {
      const double hz = MidiToHz(notes[n]);
      sum += oscillators[2 * n].Next(LoopHz(hz * (1 + theme.detune), loopSeconds)) +
             oscillators[2 * n + 1].Next(LoopHz(hz * (1 - theme.detune), loopSeconds));
    }
    const double v = filter.Low(sum) * 0.12;
    if (i >= 0) out.Add(i, v);
  }
}

}  // namespace

// Any name not listed ends in Drone, so a misspelt instrument gives a drone and no error. Pad,
// wobble and drone take no random numbers and leave the generator where it was.
void RenderTonal(const std::string& instrument, LoopBuffer& out, const ThemeAudio& theme,
                 const Timing& timing, Random& random) {
  if (instrument == "bass") return Bass(out, theme, timing, random);
  if (instrument == "chords") return Chords(out, theme, timing, random);
  if (instrument == "lead") return Melody(out, theme, timing, random, 5, false);
  if (instrument == "arp") return Melody(out, theme, timing, random, 5, true);
  if (instrument == "pad") return Pad(out, theme, timing);
  if (instrument == "riser") return Riser(out, theme, timing, random);
  if (instrument == "zap") return Zap(out, theme, timing, random);
  if (instrument == "bell") return Bell(out, theme, timing, random);
  if (instrument == "wobble") return Wobble(out, theme, timing);
  return Drone(out, theme, timing);
}

}  // namespace contentgen
