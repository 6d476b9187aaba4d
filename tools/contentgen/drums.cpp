// Drum parts: kick, snare, hats, pitched percussion and a full break, in the family's groove.
#include <array>
#include <cmath>
#include <numbers>

#include "music.h"

namespace contentgen {

namespace {

void Kick(LoopBuffer& out, const Timing& timing, double startFrame, double gain,
          const ThemeAudio& theme) {
  const double rate = timing.sampleRate;
  const double low = 42.0 + 8.0 * theme.brightness;
  // A smaller rate rings longer: when the hit is cut at half a second, about 8% of the level is
  // left in half time and 3% otherwise.
  const double decay = theme.halfTime ? 5.0 : 7.0;
  const auto frames = static_cast<std::int64_t>(0.5 * rate);
  const auto start = static_cast<std::int64_t>(std::llround(startFrame));
  double phase = 0;
  for (std::int64_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double hz = low + 140.0 * std::exp(-t * 35.0);
    // Phase is summed in cycles, sample by sample, so the falling pitch bends the wave without
    // jumps.
    phase += hz / rate;
    // The click fades over a fixed 96 samples, which is 2 ms at 48 kHz, and vanishes at brightness
    // 0.
    const double click =
        i < 96 ? (1.0 - static_cast<double>(i) / 96.0) * 0.4 * theme.brightness : 0.0;
    // Half a millisecond of attack: the hit rises instead of stepping, at the wrap as inside.
    const double attack =
        i < 24 ? 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / 24.0) : 1.0;
    const double v = std::sin(2 * std::numbers::pi * phase) * std::exp(-t * decay) + click;
    out.Add(start + i, v * gain * attack);
  }
}

// Filtered noise over a short sine body; a clap drops the body and ignores brightness. It draws
// one random number per sample, so adding or removing a hit shifts what later code gets from the
// same Random.
void Snare(LoopBuffer& out, const Timing& timing, double startFrame, double gain,
           const ThemeAudio& theme, Random& random, bool clap) {
  const double rate = timing.sampleRate;
  Svf band(rate);
  band.Set(clap ? 1400 : 1800 + 2500 * theme.brightness, clap ? 1.5 : 0.9);
  const auto frames = static_cast<std::int64_t>(0.35 * rate);
  const auto start = static_cast<std::int64_t>(std::llround(startFrame));
  double phase = 0;
  for (std::int64_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    double noiseEnv = std::exp(-t * (clap ? 22.0 : 16.0));
    if (clap) {  // three quick claps then the tail
      // Time is folded into 11 ms bursts: 4 ms at full level, then 30% until the next. At t =
      // 0.013 the fold gives 0.002, so full; at 0.018 it gives 0.007, so 30%. From 33 ms the plain
      // decay takes over.
      const double burst = std::fmod(t, 0.011);
      noiseEnv *= t < 0.033 ? (burst < 0.004 ? 1.0 : 0.3) : 1.0;
    }
    phase += (185.0 - 30.0 * t) / rate;
    const double body = clap ? 0.0 : std::sin(2 * std::numbers::pi * phase) * std::exp(-t * 30.0);
    out.Add(start + i, (band.Band(random.Signed()) * 1.6 * noiseEnv + body * 0.6) * gain);
  }
}

void Hat(LoopBuffer& out, const Timing& timing, double startFrame, double gain, bool open,
         const ThemeAudio& theme, Random& random) {
  const double rate = timing.sampleRate;
  Svf high(rate);
  high.Set(6000 + 4000 * theme.brightness, 0.7);
  const double decay = open ? 9.0 : 45.0;
  // Length goes with decay, so either kind has faded below 5% when it is cut.
  const auto frames = static_cast<std::int64_t>((open ? 0.35 : 0.08) * rate);
  const auto start = static_cast<std::int64_t>(std::llround(startFrame));
  for (std::int64_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    out.Add(start + i, high.High(random.Signed()) * std::exp(-t * decay) * gain);
  }
}

// The pitch starts at 1.6 times the note and falls back onto it: a 110 Hz note begins at 176 Hz.
void Tom(LoopBuffer& out, const Timing& timing, double startFrame, double note, double gain) {
  const double rate = timing.sampleRate;
  const double hz = MidiToHz(note);
  const auto frames = static_cast<std::int64_t>(0.4 * rate);
  const auto start = static_cast<std::int64_t>(std::llround(startFrame));
  double phase = 0;
  for (std::int64_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    phase += hz * (1.0 + 0.6 * std::exp(-t * 30.0)) / rate;
    out.Add(start + i, std::sin(2 * std::numbers::pi * phase) * std::exp(-t * 9.0) * gain);
  }
}

// Steps (16ths within a bar) of the kick for the family's groove.
std::vector<int> KickSteps(const ThemeAudio& theme, int bar, Random& random) {
  if (theme.halfTime) {
    std::vector<int> steps = {0, 10};
    // The bar test comes first, so even bars draw no random number. Steps may be out of order,
    // since the caller adds each hit separately.
    if (bar % 2 == 1 && random.Chance(0.7)) steps.push_back(7);
    if (theme.drive > 0.6) steps.insert(steps.end(), {1, 11});  // double kicks
    return steps;
  }
  if (theme.mood == "bouncy") return {0, 6, 8, 14};
  std::vector<int> steps = {0, 4, 8, 12};
  if (theme.mood == "driving" || theme.mood == "grinding") {
    if (bar == 3) steps.insert(steps.end(), {14, 15});
    if (random.Chance(0.5)) steps.push_back(10);
  }
  return steps;
}

}  // namespace

// Adds one part to the buffer, bar by bar. Any name other than the four tested ones plays the
// breakbeat instead of failing. Positions stay fractional until a voice rounds its own start, so
// errors don't pile up: with 5000.4 frames a step, step 8 lands on 40003 and not on 40000.
void RenderDrums(const std::string& instrument, LoopBuffer& out, const ThemeAudio& theme,
                 const Timing& timing, Random& random) {
  const double step = timing.StepFrames();
  const int perBar = timing.StepsPerBar();
  for (int bar = 0; bar < timing.bars; ++bar) {
    const double barStart = bar * perBar * step;
    if (instrument == "kick") {
      for (int s : KickSteps(theme, bar, random))
        Kick(out, timing, barStart + s * step, 0.9, theme);
    } else if (instrument == "snare") {
      const bool clap = theme.mood == "bouncy" || theme.mood == "bright";
      // Half time has one backbeat, on step 8, instead of two on steps 4 and 12.
      if (theme.halfTime) {
        Snare(out, timing, barStart + 8 * step, 0.8, theme, random, clap);
      } else {
        Snare(out, timing, barStart + 4 * step, 0.8, theme, random, clap);
        Snare(out, timing, barStart + 12 * step, 0.8, theme, random, clap);
      }
      if (bar == timing.bars - 1) {  // a fill into the top of the loop
        for (int s = 13; s < 16; ++s) {
          // The gain climbs 0.35, 0.45, 0.55 towards the loop's start, on the snare sound even
          // where the backbeat claps.
          Snare(out, timing, barStart + s * step, 0.35 + 0.1 * (s - 13), theme, random, false);
        }
      }
    } else if (instrument == "hats") {
      // Gives 4, 16 or 8 hats in a 16-step bar. Half time is tested first and visits only
      // multiples of 4, so it never meets an offbeat or an open hat.
      const int every = theme.halfTime ? 4 : (theme.mood == "driving" ? 1 : 2);
      for (int s = 0; s < perBar; s += every) {
        const bool offbeat = s % 4 == 2;
        const bool open = offbeat && theme.mood != "dark" && random.Chance(0.35);
        const double accent = s % 4 == 0 ? 0.5 : 0.3 + 0.15 * random.Unit();
        Hat(out, timing, barStart + s * step, accent, open, theme, random);
      }
    } else if (instrument == "perc") {
      // Toms tuned to the chord so they sit in the harmony.
      const int degree = theme.ChordDegree(bar);
      constexpr std::array pattern = {0, 3, 6, 10, 11, 14};
      for (int s : pattern) {
        // Each step is decided separately, so a bar averages 4.8 of the six hits, or 3 in half
        // time.
        if (!random.Chance(theme.halfTime ? 0.5 : 0.8)) continue;
        // Integer division makes the pattern's offsets 0, 4, 2, 0, 0, 4: step 14 gives 14 / 3 = 4,
        // then 4 % 3 = 1, so 4.
        const int offset = (s / 3) % 3 == 0 ? 0 : ((s / 3) % 3 == 1 ? 4 : 2);
        Tom(out, timing, barStart + s * step, theme.Note(degree + offset, 3), 0.6);
      }
    } else {  // breakbeat: a syncopated kit of its own
      // The pattern here ignores mood and half time; the theme still shapes the sound of the hits.
      for (int s : {0, 10}) Kick(out, timing, barStart + s * step, 0.7, theme);
      if (bar % 2 == 1) Kick(out, timing, barStart + 7 * step, 0.5, theme);
      Snare(out, timing, barStart + 4 * step, 0.6, theme, random, false);
      Snare(out, timing, barStart + 12 * step, 0.6, theme, random, false);
      if (random.Chance(0.6)) Snare(out, timing, barStart + 15 * step, 0.25, theme, random, false);
      for (int s = 0; s < perBar; s += 2) {
        Hat(out, timing, barStart + s * step, 0.22, s == 6, theme, random);
      }
    }
  }
}

}  // namespace contentgen
