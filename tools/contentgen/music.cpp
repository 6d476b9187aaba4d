/*
 * Renders instrument parts and single sounds into sample buffers. Timing fixes the length,
 * ThemeAudio turns scale degrees into MIDI note numbers, and RenderPart picks a renderer by the
 * instrument's name and then applies the theme's drive. Tone and Pluck add one note to a buffer
 * the caller owns, so overlapping notes sum. Random values come from generators seeded by the
 * inputs or a fixed name, which makes the result repeatable.
 */
#include "music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace contentgen {

namespace {

// These three tables decide both which names are accepted and which renderer gets them. A name
// belongs in one table, since RenderPart stops at the first match.
constexpr std::array<const char*, 5> kDrums = {"kick", "snare", "hats", "perc", "breakbeat"};
constexpr std::array<const char*, 10> kTonal = {"riser", "zap",    "bell", "wobble", "drone",
                                                "bass",  "chords", "lead", "arp",    "pad"};
constexpr std::array<const char*, 5> kVoices = {"choir", "vocal", "chant", "hum", "beatbox"};

template <std::size_t N>
bool Contains(const std::array<const char*, N>& list, const std::string& name) {
  return std::any_of(list.begin(), list.end(), [&](const char* n) { return name == n; });
}

}  // namespace

// 8 bars of 4 beats at 120 BPM last 16 s, which is 768000 frames at 48 kHz. One such bar at 130
// BPM and 44.1 kHz gives 81415.38 and throws, since a rounded length would no longer match the
// beat.
std::int64_t Timing::Frames() const {
  const double frames = bars * beatsPerBar * 60.0 / bpm * sampleRate;
  if (std::floor(frames) != frames) {
    throw std::runtime_error("tempo and length do not give a whole number of frames");
  }
  return static_cast<std::int64_t>(frames);
}

double ThemeAudio::Note(int degree, int octave) const {
  const int size = static_cast<int>(scale.size());
  // Rounds down for negative degrees, where plain division would round towards zero and give a
  // negative index. With 7 notes, degree -1 gives shift -1 and index 6, the top note an octave
  // lower; degree 9 gives shift 1 and index 2.
  int octaveShift = degree >= 0 ? degree / size : -((-degree + size - 1) / size);
  const int index = degree - octaveShift * size;
  return root + 12.0 * (octave - 4 + octaveShift) + scale[static_cast<std::size_t>(index)];
}

int ThemeAudio::ChordDegree(int bar) const {
  // The progression repeats: with 4 chords, bar 5 uses entry 1. Bars count from 0.
  return progression[static_cast<std::size_t>(bar) % progression.size()];
}

bool IsKnownInstrument(const std::string& instrument) {
  return Contains(kDrums, instrument) || Contains(kTonal, instrument) ||
         Contains(kVoices, instrument);
}

LoopBuffer RenderPart(const std::string& instrument, const ThemeAudio& theme, const Timing& timing,
                      std::uint64_t seed) {
  LoopBuffer out(static_cast<std::size_t>(timing.Frames()));
  Random random(seed);
  if (Contains(kDrums, instrument)) {
    RenderDrums(instrument, out, theme, timing, random);
  } else if (Contains(kTonal, instrument)) {
    RenderTonal(instrument, out, theme, timing, random);
  } else if (Contains(kVoices, instrument)) {
    RenderVoice(instrument, out, theme, timing, random);
  } else {
    throw std::runtime_error("unknown instrument \"" + instrument + "\"");
  }
  // Levelling first makes the saturation act equally on quiet and loud parts. Without drive the
  // level is left to the caller.
  if (theme.drive > 0) {
    out.Normalize(1.0);
    out.Saturate(theme.drive);
  }
  return out;
}

void Tone(LoopBuffer& out, const Timing& timing, double startFrame, double gateSeconds, double note,
          const ToneRecipe& recipe) {
  const double rate = timing.sampleRate;
  const auto frames = static_cast<std::int64_t>(recipe.env.Length(gateSeconds) * rate);
  const auto start = static_cast<std::int64_t>(std::llround(startFrame));
  std::vector<Oscillator> oscillators;
  for (int v = 0; v < recipe.voices; ++v) oscillators.emplace_back(recipe.wave, rate);
  Svf filter(rate);
  const double baseHz = MidiToHz(note);
  for (std::int64_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    // The filter is retuned every 64 frames, starting with the first, to save work. The cutoff
    // moves linearly over the gate and then holds: 2000 to 500 Hz is at 1250 halfway.
    if ((i & 63) == 0) {
      const double along = std::min(t / std::max(gateSeconds, 1e-3), 1.0);
      filter.Set(recipe.cutoff + (recipe.cutoffEnd - recipe.cutoff) * along, recipe.q);
    }
    // The depth is in semitones: 1 raises the pitch by a factor of about 1.059 at the peak.
    const double vibrato =
        recipe.vibratoDepth > 0
            ? std::pow(2.0, recipe.vibratoDepth *
                                std::sin(2 * std::numbers::pi * recipe.vibratoRate * t) / 12.0)
            : 1.0;
    double sum = 0;
    for (int v = 0; v < recipe.voices; ++v) {
      // Spreads voices evenly from -1 to 1, so three get -1, 0 and 1. A single voice is handled
      // apart to avoid dividing by zero.
      const double spread = recipe.voices > 1 ? (2.0 * v / (recipe.voices - 1) - 1.0) : 0.0;
      const double hz = baseHz * vibrato * (1.0 + recipe.detune * spread);
      const double index = recipe.fmIndex * (0.3 + 0.7 * recipe.env.At(t, gateSeconds));
      sum += oscillators[static_cast<std::size_t>(v)].Next(hz, index);
    }
    // Detuned voices add up roughly in power, so four are divided by 2, not 4.
    sum /= std::sqrt(static_cast<double>(recipe.voices));
    out.Add(start + i, filter.Low(sum) * recipe.env.At(t, gateSeconds) * recipe.gain);
  }
}

void Pluck(LoopBuffer& out, const Timing& timing, double startFrame, double note, double seconds,
           double brightness, double gain, Random& random) {
  // Karplus-Strong: a noise burst circulating in a damped delay line.
  const double rate = timing.sampleRate;
  // The delay is a whole number of frames: 440 Hz at 48 kHz gives 109, slightly sharp.
  const auto period = std::max<std::size_t>(2, static_cast<std::size_t>(rate / MidiToHz(note)));
  std::vector<double> line(period);
  for (double& s : line) s = random.Signed();
  const double damping = 0.5 - 0.02 * (1.0 - brightness);
  const auto frames = static_cast<std::int64_t>(seconds * rate);
  const auto start = static_cast<std::int64_t>(std::llround(startFrame));
  std::size_t index = 0;
  for (std::int64_t i = 0; i < frames; ++i) {
    const std::size_t next = (index + 1) % period;
    const double value = line[index];
    // Averaging neighbours removes high frequencies first; the factor 0.998 makes the string die
    // away even at full brightness.
    line[index] = (line[index] + line[next]) * damping * 0.998;
    index = next;
    // Fades the last 256 frames so the cut-off string does not click.
    const double fade = i > frames - 256 ? static_cast<double>(frames - i) / 256.0 : 1.0;
    out.Add(start + i, value * gain * fade);
  }
}

LoopBuffer RenderDropEffect(const Timing& timing, double seconds) {
  const double rate = timing.sampleRate;
  LoopBuffer out(static_cast<std::size_t>(seconds * rate));
  Random random(HashName("CharacterDrop"));
  Oscillator body(Wave::Sine, rate);
  Oscillator sparkle(Wave::Triangle, rate);
  Svf noiseFilter(rate);
  noiseFilter.Set(3000, 0.8);
  const auto frames = static_cast<std::int64_t>(out.Frames());
  for (std::int64_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double along = t / seconds;
    // The pitch falls from 290 Hz towards 70 Hz while the level decays.
    const double thump = body.Next(220.0 * std::exp(-t * 18.0) + 70.0) * std::exp(-t * 14.0);
    const double ping = sparkle.Next(880.0 + 660.0 * along) * std::exp(-t * 9.0) * 0.35;
    const double puff = noiseFilter.Band(random.Signed()) * std::exp(-t * 40.0) * 0.6;
    // A linear fade over the last 20 ms.
    const double fade = std::min(1.0, (seconds - t) / 0.02);
    out.Samples()[static_cast<std::size_t>(i)] = static_cast<float>((thump + ping + puff) * fade);
  }
  out.Normalize(0.7);
  return out;
}

}  // namespace contentgen
