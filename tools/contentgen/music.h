// The musical rules every generated loop follows: a common tempo and length, and per clip family a
// key, scale, chord progression and sound palette, so that any set of parts of one family plays
// together as music. Rendering is pure: the same arguments give the same samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "synth.h"

namespace contentgen {

struct Timing {
  int sampleRate = 48000;
  double bpm = 120;
  int bars = 4;
  int beatsPerBar = 4;
  [[nodiscard]] std::int64_t Frames() const;
  [[nodiscard]] double StepFrames() const { return sampleRate * 60.0 / bpm / 4.0; }  // a 16th
  [[nodiscard]] double StepSeconds() const { return 60.0 / bpm / 4.0; }
  [[nodiscard]] int StepsPerBar() const { return beatsPerBar * 4; }
  [[nodiscard]] int Steps() const { return bars * StepsPerBar(); }
};

struct ThemeAudio {
  std::string family;
  std::string mood;
  int root = 60;
  std::vector<int> scale;        // semitones above the root, one octave
  std::vector<int> progression;  // scale degree of each bar's chord
  double brightness = 0.7;       // 0 dark .. 1 bright
  double drive = 0;              // saturation
  double detune = 0.005;         // relative spread of stacked voices
  double dissonance = 0;         // 0 consonant .. 1 clusters and tritones
  bool halfTime = false;
  Wave wave = Wave::Saw;
  double loudnessLufs = -26;  // every part's integrated loudness, as a mono loop

  // MIDI note of a scale degree (may be negative or beyond 6) in an octave (4 = the root's).
  [[nodiscard]] double Note(int degree, int octave) const;
  [[nodiscard]] int ChordDegree(int bar) const;
};

// One character's part for one clip family. `instrument` names the part ("kick", "pad", "choir").
[[nodiscard]] LoopBuffer RenderPart(const std::string& instrument, const ThemeAudio& theme,
                                    const Timing& timing, std::uint64_t seed);
[[nodiscard]] bool IsKnownInstrument(const std::string& instrument);

// The short effect played when a character lands on the stage.
[[nodiscard]] LoopBuffer RenderDropEffect(const Timing& timing, double seconds);

// Shared building blocks of the part renderers.
struct ToneRecipe {
  Wave wave = Wave::Saw;
  Envelope env;
  double cutoff = 4000;     // filter cutoff at the note's start
  double cutoffEnd = 4000;  // and at the end of its gate
  double q = 0.7;
  double gain = 0.3;
  int voices = 1;
  double detune = 0;
  double vibratoDepth = 0;  // semitones
  double vibratoRate = 5;
  double fmIndex = 0;
};

void Tone(LoopBuffer& out, const Timing& timing, double startFrame, double gateSeconds, double note,
          const ToneRecipe& recipe);
void Pluck(LoopBuffer& out, const Timing& timing, double startFrame, double note, double seconds,
           double brightness, double gain, Random& random);

void RenderDrums(const std::string& instrument, LoopBuffer& out, const ThemeAudio& theme,
                 const Timing& timing, Random& random);
void RenderTonal(const std::string& instrument, LoopBuffer& out, const ThemeAudio& theme,
                 const Timing& timing, Random& random);
void RenderVoice(const std::string& instrument, LoopBuffer& out, const ThemeAudio& theme,
                 const Timing& timing, Random& random);

}  // namespace contentgen
