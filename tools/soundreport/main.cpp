// The sound report: plays the generated loops through the game's own mixer (voices, pan, master
// bus and limiter) and writes docs/SOUND.md: per loop family the peaks and loudness of a stage
// of 1, 8 and 20 figures, each family's loudness spread, the largest wrap step of any loop, and
// the largest sample step at each transition of the whole mix. Every figure comes from
// libebur128 or from the output samples; nothing is estimated.
#include <CLI/CLI.hpp>
#include <array>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/loudness_meter.h"
#include "engine/audio/mixer.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioClipPtr;
using engine::AudioCommand;
using engine::AudioCommandKind;
using engine::Mixer;

// Each name is both a key under the theme file's audio families and, with "AudioClip" in front, a
// key of a character entry: "Horror" is looked up as "AudioClipHorror". A changed spelling here
// breaks both lookups.
constexpr std::array kFamilies = {"Normal",  "Horror",    "Battle",
                                  "Monster", "Monstrous", "ItalianBrainrot"};
// Runs parallel to kFamilies and is read with the same index, so the two lists must keep the same
// order and length.
constexpr std::array kThemesOf = {"Normal",
                                  "Horror, Kpop, PoppyPlaytime",
                                  "Battle (its right side)",
                                  "Monster",
                                  "Monstrous",
                                  "ItalianBrainrot"};
// The mixer, the loudness measurements and the time windows share this rate: kRate / 1000 is 48
// frames (1 ms) and kRate / 50 is 960 frames (20 ms).
constexpr int kRate = 48000;

// A file that won't open and text that won't parse both throw. Nothing in main catches that, so
// the run ends before the report is written.
nlohmann::json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file.string() + ": cannot be opened");
  return nlohmann::json::parse(in);
}

std::vector<float> ToFloat(const engine::AudioClip& clip) {
  std::vector<float> s(clip.Data().size());
  // Dividing by 32768 maps -32768 to exactly -1.0 and 16384 to 0.5; the largest positive 16-bit
  // sample lands just under 1.0.
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(clip.Data()[i]) / 32768.0f;
  return s;
}

// A stage driven the way the game drives it: one voice per loop, all restarted in one batch,
// the placed figures unmuted and panned by their slot.
class Stage {
 public:
  // A voice's number is its loop's index in loops_. The commands carry raw clip pointers, so
  // loops_ must hold the clips for as long as the mixer may play them. Voices start muted, and
  // sound only once Place unmutes them.
  explicit Stage(std::vector<AudioClipPtr> loops) : loops_(std::move(loops)) {
    for (uint32_t v = 0; v < loops_.size(); ++v) {
      Push({.kind = AudioCommandKind::SetClip, .voice = v, .clip = loops_[v].get()});
      Push({.kind = AudioCommandKind::SetLoop, .flag = true, .voice = v});
      Push({.kind = AudioCommandKind::SetMute, .flag = true, .voice = v});
    }
    Batch();
  }
  // Slots evenly across the stage, the outer ones at +-0.6, as the game places them.
  static float SlotPan(size_t index, size_t count) {
    // With 8 figures, index 0 gives -0.6, index 1 about -0.43 and index 7 gives 0.6. A lone figure
    // sits in the centre, which also avoids dividing by count - 1 = 0.
    return count < 2 ? 0.0f
                     : -0.6f + 1.2f * static_cast<float>(index) / static_cast<float>(count - 1);
  }
  // Unmutes the first `figures` voices and leaves the rest as they were. The count must not exceed
  // the number of loops, since v is the voice number too. Like RestartAll and MuteAll, it only
  // queues commands; the caller closes them with Batch.
  void Place(size_t figures) {
    for (uint32_t v = 0; v < figures; ++v) {
      Push({.kind = AudioCommandKind::SetPan, .voice = v, .value = SlotPan(v, figures)});
      Push({.kind = AudioCommandKind::SetMute, .flag = false, .voice = v});
    }
  }
  // Muted voices are restarted as well, so the loops share one starting point whichever of them
  // are audible.
  void RestartAll() {
    for (uint32_t v = 0; v < loops_.size(); ++v) Push({.kind = AudioCommandKind::Play, .voice = v});
  }
  void MuteAll() {
    for (uint32_t v = 0; v < loops_.size(); ++v)
      Push({.kind = AudioCommandKind::SetMute, .flag = true, .voice = v});
  }
  void Push(AudioCommand c) { mixer_.Commands().Push(c); }
  // The counter is raised before use, so the constructor's batch is number 1 and later ones count
  // up from there.
  void Batch() { Push({.kind = AudioCommandKind::BatchEnd, .sequence = ++batch_}); }
  // `frames` of output in the engine's 800-frame blocks.
  std::vector<float> Render(int64_t frames) {
    // Two floats per frame, left and right interleaved, hence the factor 2 here and in the offset
    // passed to Mix.
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    // The last block is cut to what remains: 2000 frames are mixed as 800, 800 and 400.
    for (int64_t done = 0; done < frames; done += 800)
      mixer_.Mix(out.data() + done * 2, std::min<int64_t>(800, frames - done));
    // Nothing here uses the mixer's reports; they are popped and dropped so that they don't pile
    // up in the queue over a long render.
    engine::AudioReport report;
    while (mixer_.Reports().Pop(report)) {
    }
    return out;
  }
  Mixer& GetMixer() { return mixer_; }

 private:
  Mixer mixer_{kRate, 256};
  uint64_t batch_ = 0;
  std::vector<AudioClipPtr> loops_;
};

std::string Fixed(double v, int digits = 1) {
  std::array<char, 32> buf{};
  std::snprintf(buf.data(), buf.size(), "%.*f", digits, v);
  return buf.data();
}

// The largest step of `samples` inside [from, to) frames, either channel.
float LargestStep(const std::vector<float>& samples, int64_t from, int64_t to) {
  float largest = 0;
  // Each frame is compared with the one before it, so the scan can't start below frame 1. The two
  // channels are compared separately, two floats apart.
  for (int64_t i = std::max<int64_t>(from, 1); i < to; ++i)
    for (int c = 0; c < 2; ++c)
      largest = std::max(largest, std::abs(samples[static_cast<size_t>(i * 2 + c)] -
                                           samples[static_cast<size_t>((i - 1) * 2 + c)]));
  return largest;
}

// Where `samples` fall silent for good, or start from silence: the step into (out of) the
// silence and the loudest sample in the millisecond next to it; "-" when the stretch neither
// starts nor ends silent.
std::string SilenceEdge(const std::vector<float>& samples) {
  const auto frames = static_cast<int64_t>(samples.size() / 2);
  // Silence means exactly zero in both channels; even a tiny remainder of a fade still counts as
  // sound.
  auto silent = [&samples](int64_t f) {
    return samples[static_cast<size_t>(f) * 2] == 0 && samples[static_cast<size_t>(f) * 2 + 1] == 0;
  };
  auto loudest = [&samples](int64_t from, int64_t to) {
    float peak = 0;
    for (int64_t f = std::max<int64_t>(0, from); f < to; ++f)
      peak = std::max({peak, std::abs(samples[static_cast<size_t>(f) * 2]),
                       std::abs(samples[static_cast<size_t>(f) * 2 + 1])});
    return peak;
  };
  constexpr int64_t kMillisecond = kRate / 1000;
  // Walks back over the trailing silence, leaving `end` one past the last sounding frame.
  int64_t end = frames;
  while (end > 0 && silent(end - 1)) --end;
  // The silence must last more than 1 ms to count, and end > 0 rules out a wholly silent stretch.
  // As the next frame is zero, the level of the last sounding frame is itself the step. In 1000
  // frames with the last sound at frame 499, `end` is 500: the step comes from frame 499 and the
  // peak from frames 452 to 499.
  if (end < frames - kMillisecond && end > 0)
    return Fixed(loudest(end - 1, end), 4) + ", " + Fixed(loudest(end - kMillisecond, end), 4);
  // Reached only when the stretch doesn't end in silence, so a stretch with silence at both ends
  // is reported by its end.
  int64_t start = 0;
  while (start < frames && silent(start)) ++start;
  if (start > kMillisecond && start < frames)
    return Fixed(loudest(start, start + 1), 4) + ", " +
           Fixed(loudest(start, std::min(frames, start + kMillisecond)), 4);
  return "-";
}

}  // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): std::terminate prints one that escapes
int main(int argc, char** argv) {
  CLI::App app{"Writes the sound report of the generated content"};
  std::string contentDir;
  std::string outFile;
  app.add_option("--content", contentDir, "the generated content folder")->required();
  app.add_option("--out", outFile, "the Markdown file to write")->required();
  CLI11_PARSE(app, argc, argv);
  const fs::path content = contentDir;
  const nlohmann::json characters = ReadJson(content / "characters.json");
  const nlohmann::json themes = ReadJson(content / "themes.json");

  // The report is built up in memory and written at the very end, so an earlier failure leaves an
  // existing output file untouched.
  std::ostringstream md;
  md << "# Sound\n\n"
        "Written by `make sound-report` (tools/soundreport) from the generated content, through "
        "the game's own mixer: voices panned by slot, the master bus and its true-peak limiter. "
        "Loudness and true peak are measured with libebur128 (EBU R128 / ITU BS.1770); steps "
        "are the largest difference between neighbouring output samples, in full scale.\n\n";

  // Loops: loudness per family, wrap steps.
  std::map<std::string, std::vector<AudioClipPtr>> loops;
  float largestWrap = 0;
  std::string largestWrapLoop;
  int overWrap = 0;
  int loopCount = 0;
  md << "## Loops\n\n| family | themes | loops | integrated loudness, min to max | spread | "
        "target |\n|---|---|---|---|---|---|\n";
  for (size_t f = 0; f < kFamilies.size(); ++f) {
    const std::string family = kFamilies[f];
    double low = 0;
    // Starts far below any normal loudness so that the first loop replaces it; `low` is instead
    // set outright by the first loop. Loops at -20.5 and -18.0 LUFS give a spread of 2.50 LU.
    double high = -200;
    for (const auto& entry : characters.at("Characters")) {
      const std::string key = "AudioClip" + family;
      // Characters with no loop for this family, or an empty path, are skipped and don't enter the
      // counts.
      if (!entry.contains(key) || entry.at(key).get<std::string>().empty()) continue;
      AudioClipPtr clip =
          engine::AudioClip::Load((content / entry.at(key).get<std::string>()).string());
      if (!clip) return 1;
      std::vector<float> s = ToFloat(*clip);
      const engine::StepFigures steps = engine::MeasureSteps(s, clip->Channels());
      ++loopCount;
      // Counts the loops whose seam is rougher than anything inside them; an equal step doesn't
      // count.
      if (steps.wrapStep > steps.largestStep) ++overWrap;
      if (steps.wrapStep > largestWrap) {
        largestWrap = steps.wrapStep;
        largestWrapLoop = entry.at(key).get<std::string>();
      }
      // The loop is measured played twice in a row, so the loudness covers the seam as it is heard
      // when looping.
      std::vector<float> twice(s);
      twice.insert(twice.end(), s.begin(), s.end());
      const double lufs = engine::MeasureLoudness(twice, clip->Channels(), kRate).integratedLufs;
      // The family's list is still empty only for its first loop, because the clip is added below.
      // The clip is moved there, so it must not be used after that.
      low = loops[family].empty() ? lufs : std::min(low, lufs);
      high = std::max(high, lufs);
      loops[family].push_back(std::move(clip));
    }
    const double target = themes.at("audio").at("families").at(family).at("loudnessLufs");
    md << "| " << family << " | " << kThemesOf[f] << " | " << loops[family].size() << " | "
       << Fixed(low, 2) << " to " << Fixed(high, 2) << " LUFS | " << Fixed(high - low, 2)
       << " LU | " << Fixed(target) << " LUFS |\n";
  }
  md << "\nLargest wrap step of any loop: " << Fixed(largestWrap, 4) << " (" << largestWrapLoop
     << "); loops whose wrap step exceeds their largest step inside: " << overWrap << " of "
     << loopCount << ".\n\n";

  // Stages.
  md << "## Stages\n\nEach stage plays the family's first N loops of the catalog, restarted "
        "together and panned by slot; 16 s (two loops) measured after the start.\n\n"
        "| family | figures | sample peak | true peak | integrated loudness | before the "
        "limiter | limiter's deepest cut |\n|---|---|---|---|---|---|---|\n";
  for (const char* family : kFamilies) {
    for (size_t figures : {1u, 8u, 20u}) {
      // A family with fewer loops than asked for plays what it has: with 12 loops, the 20-figure
      // stage holds 12, and the row prints that real number.
      std::vector<AudioClipPtr> set(
          loops[family].begin(),
          loops[family].begin() + static_cast<long>(std::min(figures, loops[family].size())));
      Stage stage(set);
      stage.RestartAll();
      stage.Place(set.size());
      stage.Batch();
      // The first loop's length stands for the whole set. The hand-made sum below indexes each
      // clip by i % length, one sample per frame, so the loops of a stage must be mono and equally
      // long.
      const int64_t length = set[0]->Samples();
      std::vector<float> out = stage.Render(2 * length + Mixer::kLatencyFrames);
      // Drops the mixer's delay from the front, leaving 2 * length frames that cover the same
      // stretch as `sum`.
      out.erase(out.begin(), out.begin() + Mixer::kLatencyFrames * 2);
      const engine::LoudnessFigures after = engine::MeasureLoudness(out, 2, kRate);
      // The same voices summed without the master bus: what reaches the limiter.
      std::vector<float> sum(static_cast<size_t>(2 * length) * 2, 0.0f);
      for (size_t v = 0; v < set.size(); ++v) {
        // Uses the same slot pans as Place, so the sum differs from the stage in the master bus
        // and not in the panning.
        const Mixer::PanGains pan = Mixer::PanLaw(Stage::SlotPan(v, set.size()));
        const auto& d = set[v]->Data();
        for (int64_t i = 0; i < 2 * length; ++i) {
          const float x = static_cast<float>(d[static_cast<size_t>(i % length)]) / 32768.0f;
          sum[static_cast<size_t>(i) * 2] += x * pan.left;
          sum[static_cast<size_t>(i) * 2 + 1] += x * pan.right;
        }
      }
      const engine::LoudnessFigures before = engine::MeasureLoudness(sum, 2, kRate);
      // A linear gain, turned into decibels in the row: 1.0 prints as 0.0 dB and 0.5 as -6.0 dB.
      const float cut = stage.GetMixer().Master().TakeLowestGain();
      md << "| " << family << " | " << set.size() << " | " << Fixed(after.samplePeakDbfs, 2)
         << " dBFS | " << Fixed(after.truePeakDbtp, 2) << " dBTP | " << Fixed(after.integratedLufs)
         << " LUFS | " << Fixed(before.integratedLufs) << " LUFS, true peak "
         << Fixed(before.truePeakDbtp, 1) << " dBTP | " << Fixed(20 * std::log10(cut), 1)
         << " dB |\n";
    }
  }

  // Transitions, on an 8-figure Normal stage and the menu music. Each moment is played on two
  // identical stages, one of which goes on as it was: a click shows as a step the other lacks.
  md << "\n## Transitions\n\nThe largest sample step within 20 ms of each moment, and within the "
        "same 20 ms of the same stage going on as it was (a hard cut of a loud mix would step by "
        "its full level), and where the sound goes to or comes from silence, its loudest sample "
        "the step into or out of it, and its loudest sample in the millisecond next to it (a cut "
        "steps by the music's level, a fade by almost nothing).\n\n| moment | largest step, with "
        "the moment | the same 20 ms "
        "without it | at the silence: step, loudest in 1 ms |\n|---|---|---|---|\n";
  using Setup = std::function<void(Stage&)>;
  // Both stages get the same clips, setup and second of playing, and both close a batch, so `act`
  // is the only difference between them. `act` therefore needs no Batch of its own, while `setup`
  // must close its own.
  auto measure = [&md](const char* name, const std::vector<AudioClipPtr>& clips, const Setup& setup,
                       const Setup& act) {
    Stage changed(clips);
    Stage unchanged(clips);
    setup(changed);
    setup(unchanged);
    changed.Render(kRate);
    unchanged.Render(kRate);
    act(changed);
    changed.Batch();
    unchanged.Batch();
    // The mixer's delay is added to the 20 ms, because the effect of `act` reaches the output only
    // after it.
    const int64_t frames = kRate / 50 + Mixer::kLatencyFrames;
    const std::vector<float> a = changed.Render(frames);
    const std::vector<float> b = unchanged.Render(frames);
    md << "| " << name << " | " << Fixed(LargestStep(a, 0, frames), 4) << " | "
       << Fixed(LargestStep(b, 0, frames), 4) << " | " << SilenceEdge(a) << " |\n";
  };
  // Needs at least eight Normal loops in the catalog.
  const std::vector<AudioClipPtr> eight(loops["Normal"].begin(), loops["Normal"].begin() + 8);
  const Setup playing = [](Stage& s) {
    s.RestartAll();
    s.Place(8);
    s.Batch();
  };
  const Setup paused = [&playing](Stage& s) {
    playing(s);
    // The stage plays for a second before it is paused; measure then renders another second, so
    // the pause has settled before the resume is tested.
    s.Render(kRate);
    s.Push({.kind = AudioCommandKind::GlobalPause, .flag = true});
    s.Batch();
  };
  measure("ad pause of the whole mix", eight, playing,
          [](Stage& s) { s.Push({.kind = AudioCommandKind::GlobalPause, .flag = true}); });
  measure("ad resume of the whole mix", eight, paused,
          [](Stage& s) { s.Push({.kind = AudioCommandKind::GlobalPause, .flag = false}); });
  // No figure is placed again, so the restarted loops stay muted and the moment ends in silence.
  measure("theme switch (every loop muted and restarted)", eight, playing, [](Stage& s) {
    s.MuteAll();
    s.RestartAll();
  });
  // The empty setup leaves the voices muted and never started, as the constructor made them. The
  // act starts them together and unmutes just the first, in the centre.
  measure(
      "first figure on an empty stage (every loop restarted)", eight, [](Stage&) {},
      [](Stage& s) {
        s.RestartAll();
        s.Place(1);
      });
  AudioClipPtr music = engine::AudioClip::Load(
      (content / themes.at("audio").at("menuMusic").at("file").get<std::string>()).string());
  if (!music) return 1;
  const Setup musicPlaying = [](Stage& s) {
    s.RestartAll();
    s.Place(1);
    s.Batch();
  };
  // Pauses the one voice rather than the whole mix, unlike the ad moments above.
  measure("menu music stop (paused)", {music}, musicPlaying,
          [](Stage& s) { s.Push({.kind = AudioCommandKind::Pause, .voice = 0}); });
  measure(
      "menu music start (resumed)", {music},
      [&musicPlaying](Stage& s) {
        musicPlaying(s);
        s.Render(kRate);
        s.Push({.kind = AudioCommandKind::Pause, .voice = 0});
        s.Batch();
      },
      [](Stage& s) { s.Push({.kind = AudioCommandKind::UnPause, .voice = 0}); });
  // Binary mode keeps plain line feeds on platforms that would otherwise translate them.
  std::ofstream out(outFile, std::ios::binary);
  out << md.str();
  // Tested after writing, so it catches a file that couldn't be opened as well: writing to such a
  // stream leaves it in a failed state.
  if (!out) {
    std::fprintf(stderr, "soundreport: cannot write %s\n", outFile.c_str());
    return 1;
  }
  return 0;
}
