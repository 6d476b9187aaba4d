/*
 * Turns the designer's documents into a finished output folder in three stages: read, queue, run.
 * ReadDocuments and ReadSettings fill one Plan, the Add...Jobs functions check parts of it and
 * queue closures on a JobList, and Run works through them on several threads. The closures hold
 * references and pointers into the Plan, so it must not change or move once queuing starts.
 * Copying the JSON and writing the manifest come last, because the manifest lists what it finds on
 * disk.
 */
#include "generator.h"

#include <array>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/beat_map_store.h"
#include "figures.h"
#include "music.h"
#include "scenery.h"
#include "wav_writer.h"

namespace contentgen {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Each name is a key under themes.json's audio.families and, after "AudioClip", the character
// field that holds the loop's path. Kpop and PoppyPlaytime are looks without a family, so they get
// figures but no loops.
constexpr std::array kFamilies = {"Normal",  "Horror",    "Battle",
                                  "Monster", "Monstrous", "ItalianBrainrot"};
// Each name must be a key of themes.json's "looks"; it also becomes the folder beside the figure
// file that holds that look's parts.
constexpr std::array kLooks = {"Normal",    "Horror",          "Battle", "Monster",
                               "Monstrous", "ItalianBrainrot", "Kpop",   "PoppyPlaytime"};
// The sizes of the desktop icon (the hicolor theme's usual ones).
constexpr std::array kAppIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};
// Icons[0..3] show these looks.
constexpr std::array kIconLooks = {"Normal", "ItalianBrainrot", "Kpop", "PoppyPlaytime"};
// Copied unchanged once the jobs are done. ads.json and daily_rewards.json are not parsed here, so
// a missing one shows up only at that copy.
constexpr std::array kDataFiles = {"characters.json",   "scene.json",  "audio.json",
                                   "backgrounds.json",  "themes.json", "daily_rewards.json",
                                   "translations.json", "ads.json"};

json ReadJson(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Without this test a missing file would be reported as a parse error on empty input.
  if (!in) throw std::runtime_error(file.string() + ": cannot be opened");
  try {
    return json::parse(in);
  } catch (const json::exception& e) {
    // The parser's message knows the position but not the document, so the file name is put in
    // front.
    throw std::runtime_error(file.string() + ": " + e.what());
  }
}

// Returns a reference into `node`, which must outlive it. `where` is the path so far:
// "characters.json: Characters[2]" with key "ID" gives "characters.json: Characters[2].ID:
// missing".
const json& Field(const json& node, const std::string& key, const std::string& where) {
  if (!node.is_object() || !node.contains(key)) {
    throw std::runtime_error(where + "." + key + ": missing");
  }
  return node.at(key);
}

void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  // Binary mode keeps "\n" as one byte on every platform, so sizes and contents do not vary with
  // the system.
  std::ofstream out(file, std::ios::binary);
  out << text;
  // A failed open also ends up here, since writing to an unopened stream leaves it in the failed
  // state.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

ThemeAudio ReadFamily(const std::string& name, const json& node) {
  ThemeAudio t;
  t.family = name;
  t.mood = node.at("mood").get<std::string>();
  t.root = node.at("root").get<int>();
  t.scale = node.at("scale").get<std::vector<int>>();
  t.progression = node.at("progression").get<std::vector<int>>();
  t.brightness = node.at("brightness").get<double>();
  t.drive = node.at("drive").get<double>();
  t.detune = node.at("detune").get<double>();
  t.dissonance = node.at("dissonance").get<double>();
  t.halfTime = node.at("halfTime").get<bool>();
  t.wave = ParseWave(node.at("wave").get<std::string>());
  t.loudnessLufs = node.at("loudnessLufs").get<double>();
  // ThemeAudio::Note divides by the scale's size and ChordDegree takes a remainder by the
  // progression's, so empty lists must be stopped before any rendering.
  if (t.scale.size() != 7 || t.progression.empty()) {
    throw std::runtime_error("themes.json: audio.families." + name +
                             ": a scale needs 7 notes and a progression one chord");
  }
  return t;
}

ThemeLook ReadLook(const json& looks, const std::string& name) {
  const json* node = &looks.at(name);
  // Follows one step of borrowing: the result keeps the requested name but takes colours and
  // costume from the lender. The lender must therefore hold those values itself.
  if (node->contains("borrows")) node = &looks.at(node->at("borrows").get<std::string>());
  return {name, ParseHex(node->at("sky").get<std::string>()),
          ParseHex(node->at("ground").get<std::string>()),
          ParseHex(node->at("accent").get<std::string>()), node->at("costume").get<std::string>()};
}

// The loops' beat maps ship with the content, so the game analyses none of them.
constexpr const char* kBeatMapDir = "beatmaps";

// Analyses the loop as the game decodes it (the map is keyed by the decoded samples' hash).
void WriteBeatMap(const fs::path& loopFile, const fs::path& directory) {
  const engine::AudioClipPtr clip = engine::AudioClip::Load(loopFile.string());
  if (!clip) throw std::runtime_error(loopFile.string() + ": cannot be read back");
  if (!engine::BeatMapStore::Write(directory, *clip, engine::BeatMap::Analyse(*clip)))
    throw std::runtime_error("cannot write the beat map of " + loopFile.string());
}

// Collects work first and runs it afterwards. Workers read jobs_ without a lock, so nothing may be
// added during Run, and because jobs overlap in no fixed order, two of them must not write the
// same file or depend on each other.
class JobList {
 public:
  void Add(std::function<void()> job) { jobs_.push_back(std::move(job)); }

  void Run(unsigned threads) {
    // hardware_concurrency may return 0 when the count is unknown; at least one thread is used
    // then.
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    // Caps the threads at the number of jobs: 8 threads for 3 jobs become 3. The lower bound of 1
    // covers an empty list.
    threads =
        std::min<unsigned>(threads, static_cast<unsigned>(std::max<std::size_t>(1, jobs_.size())));
    // The shared index hands each job to exactly one worker. A worker takes the next job as soon
    // as it is free, so a long one does not hold up the rest.
    std::atomic<std::size_t> next{0};
    std::mutex errorMutex;
    std::string error;
    auto worker = [&] {
      for (std::size_t i = next++; i < jobs_.size(); i = next++) {
        try {
          jobs_[i]();
        } catch (const std::exception& e) {
          // An exception leaving a thread's function would end the program, so it is kept as text.
          // The first to arrive wins, and the remaining jobs still run.
          std::lock_guard lock(errorMutex);
          if (error.empty()) error = e.what();
        }
      }
    };
    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread works too: 4 threads means 3 in the pool.
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    // Joining comes before `error` is read without the lock, and before the locals the workers
    // refer to go out of scope.
    for (auto& thread : pool) thread.join();
    if (!error.empty()) throw std::runtime_error(error);
  }

 private:
  std::vector<std::function<void()>> jobs_;
};

// The check takes json's destructor, which its members run, for one that may throw.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct CharacterInput {
  std::string id, role, instrument, silhouette;
  Rgb colour;
  std::uint64_t seed = 0;
  // A copy of the character's whole JSON node, from which the job builders look up clip, icon and
  // figure paths.
  json entry;
};

// What the jobs read: the designer's documents, the loops' timing, the theme families and
// looks. Lives until every job has run.
// NOLINTNEXTLINE(bugprone-exception-escape): as CharacterInput's
struct Plan {
  fs::path in, out;
  json characters, scene, audio, backgrounds, themes, translations;
  Timing timing;
  // The peak limit handed to the loudness matching of the loops.
  double peak = 0;
  std::map<std::string, ThemeAudio> families;
  // Null until ReadSettings. It points into this object's own `themes`, so a copied or moved Plan
  // would still point at the old one.
  const json* looks = nullptr;  // themes.json's "looks"
  int pixelsPerUnit = 0;
  std::vector<CharacterInput> inputs;

  [[nodiscard]] const json& AudioRoot() const { return themes.at("audio"); }
  // Joins what belongs to the character (shape, colour, seed) with what belongs to the look
  // (costume, accent). The seed is the same in all looks of a character.
  [[nodiscard]] FigureRecipe Figure(const CharacterInput& c, const std::string& look) const {
    const ThemeLook theme = ReadLook(*looks, look);
    return {c.id, c.role, c.silhouette, look, theme.costume, c.colour, theme.accent, c.seed};
  }
};

// Validates the characters before any job exists, so a bad entry is reported with its index
// instead of failing in the middle of rendering.
std::vector<CharacterInput> ReadCharacters(const json& characters) {
  std::vector<CharacterInput> inputs;
  const json& list = Field(characters, "Characters", "characters.json");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string where = "characters.json: Characters[" + std::to_string(i) + "]";
    const json& entry = list[i];
    const json& gen = Field(entry, "Generate", where);
    CharacterInput c;
    c.id = Field(entry, "ID", where).get<std::string>();
    c.role = Field(entry, "Role", where).get<std::string>();
    c.instrument = Field(gen, "instrument", where + ".Generate").get<std::string>();
    c.silhouette = Field(gen, "silhouette", where + ".Generate").get<std::string>();
    c.colour = ParseHex(Field(gen, "colour", where + ".Generate").get<std::string>());
    c.seed = Field(gen, "seed", where + ".Generate").get<std::uint64_t>();
    // RenderPart would reject the name as well, but only from inside a job.
    if (!IsKnownInstrument(c.instrument)) {
      throw std::runtime_error(where + ".Generate.instrument: unknown \"" + c.instrument + "\"");
    }
    c.entry = entry;
    inputs.push_back(std::move(c));
  }
  return inputs;
}

// Runs before the old output is removed, so a document that is missing or does not parse leaves
// the previous result in place. Returning by value is fine here because `looks` is not set yet.
Plan ReadDocuments(const GeneratorOptions& options) {
  Plan plan;
  plan.in = options.contentDir;
  plan.out = options.outputDir;
  plan.characters = ReadJson(plan.in / "characters.json");
  plan.scene = ReadJson(plan.in / "scene.json");
  plan.audio = ReadJson(plan.in / "audio.json");
  plan.backgrounds = ReadJson(plan.in / "backgrounds.json");
  plan.themes = ReadJson(plan.in / "themes.json");
  plan.translations = ReadJson(plan.in / "translations.json");
  return plan;
}

// The timing, families, looks and characters out of the documents; `plan` stays where it is
// from here on (it points into its own documents).
void ReadSettings(Plan& plan) {
  const json& audioRoot = plan.AudioRoot();
  plan.timing.sampleRate = audioRoot.at("sampleRate").get<int>();
  plan.timing.bpm = audioRoot.at("bpm").get<double>();
  plan.timing.bars = audioRoot.at("bars").get<int>();
  plan.timing.beatsPerBar = audioRoot.at("beatsPerBar").get<int>();
  plan.peak = audioRoot.at("peak").get<double>();
  for (const char* name : kFamilies) {
    plan.families[name] = ReadFamily(name, audioRoot.at("families").at(name));
  }
  // From here on the Plan must keep its address.
  plan.looks = &plan.themes.at("looks");
  plan.pixelsPerUnit = plan.themes.at("figure").at("partsPixelsPerUnit").get<int>();
  plan.inputs = ReadCharacters(plan.characters);
}

// Every character's loop per clip family, each loudness-matched, checked seamless and analysed
// into its beat map; these are the longest jobs.
void AddLoopJobs(JobList& jobs, const Plan& plan, GeneratorReport& report) {
  for (const CharacterInput& c : plan.inputs) {
    for (const char* family : kFamilies) {
      const std::string key = std::string("AudioClip") + family;
      // A missing or empty path means the character has no loop in this family.
      if (!c.entry.contains(key) || c.entry.at(key).get<std::string>().empty()) continue;
      const fs::path file = plan.out / c.entry.at(key).get<std::string>();
      // Counted while queuing, on a single thread, so the counter needs no lock.
      ++report.loops;
      // `c` is captured as a pointer to the element in plan.inputs; a reference to the loop
      // variable's element would do the same, but `file` is a local and has to be copied.
      jobs.Add([&plan, c = &c, family, file] {
        const Timing& timing = plan.timing;
        // The seed depends on the character's seed, its ID and the family, not on job order, so a
        // loop comes out the same on any thread and differs between families.
        const std::uint64_t seed = HashName(family, HashName(c->id, c->seed));
        const ThemeAudio& theme = plan.families.at(family);
        LoopBuffer loop = RenderPart(c->instrument, theme, timing, seed);
        const std::string name = file.filename().string() + " of " + c->id;
        try {
          loop.NormalizeLoudness(theme.loudnessLufs, plan.peak, timing.sampleRate);
        } catch (const std::exception& e) {
          // Adds which clip and character failed, as the loudness step is not given either.
          throw std::runtime_error(name + ": " + e.what());
        }
        // Checked after the level is final and before anything is written, so a loop that fails
        // leaves no file.
        loop.CheckSeamless(name);
        WriteWav(loop, timing.sampleRate, file);
        // Must follow WriteWav, because the beat map is made by loading that file from disk.
        WriteBeatMap(file, plan.out / kBeatMapDir);
      });
    }
  }
}

// The menu music and the drop effect; the music table must name the music made here.
void AddMusicJobs(JobList& jobs, const Plan& plan) {
  const json& menu = plan.AudioRoot().at("menuMusic");
  jobs.Add([&plan, &menu] {
    const ThemeAudio& family = plan.families.at(menu.at("family").get<std::string>());
    // The mix has the length of one loop, the same as the parts added to it.
    LoopBuffer mix(static_cast<std::size_t>(plan.timing.Frames()));
    for (const auto& instrument : menu.at("instruments")) {
      LoopBuffer part = RenderPart(instrument.get<std::string>(), family, plan.timing,
                                   HashName(instrument.get<std::string>(), 99));
      // Parts are brought to a common level before mixing, so the balance does not depend on how
      // loud an instrument happens to render; the sum is then levelled once more.
      part.Normalize(0.3);
      mix.Mix(part, 1.0);
    }
    mix.Normalize(0.8);
    WriteWav(mix, plan.timing.sampleRate, plan.out / menu.at("file").get<std::string>());
  });
  const json& drop = plan.AudioRoot().at("dropEffect");
  jobs.Add([&plan, &drop] {
    WriteWav(RenderDropEffect(plan.timing, drop.at("seconds").get<double>()),
             plan.timing.sampleRate, plan.out / drop.at("file").get<std::string>());
  });
  // This runs while queuing, so a music table that names another clip stops the run before any job
  // has started.
  for (const auto& row : plan.audio.at("musics")) {
    if (row.at("clip").get<std::string>() != menu.at("file").get<std::string>()) {
      throw std::runtime_error("audio.json: musics: " + row.at("clip").get<std::string>() +
                               " is not generated (themes.json audio.menuMusic.file)");
    }
  }
}

// A character's bar icon and its themed icons; the first character's portrait is also the
// desktop's icon, drawn at each hicolor size.
void AddIconJob(JobList& jobs, const Plan& plan, const CharacterInput& c) {
  std::vector<std::pair<std::string, std::string>> icons;  // file, look
  icons.emplace_back(c.entry.at("Icon").get<std::string>(), "Normal");
  const json& iconList = c.entry.at("Icons");
  // Entries past the fourth have no look in kIconLooks and are ignored; a shorter list just gives
  // fewer icons.
  for (std::size_t i = 0; i < iconList.size() && i < 4; ++i) {
    icons.emplace_back(iconList[i].get<std::string>(), kIconLooks[i]);
  }
  // Compares addresses, so `c` must be the element of plan.inputs itself and not a copy.
  const bool appIcon = &c == &plan.inputs.front();
  jobs.Add([&plan, c = &c, icons, appIcon] {
    for (const auto& [file, look] : icons) {
      const FigureRecipe recipe = plan.Figure(*c, look);
      WriteIcon(recipe, plan.out / file);
      if (!appIcon || look != std::string("Normal")) continue;
      for (int size : kAppIconSizes) {
        // For size 48 the icon goes to appicon/hicolor/48x48/apps.
        const std::string square = std::to_string(size) + "x" + std::to_string(size);
        const fs::path icon = plan.out / "appicon" / "hicolor" / square / "apps" / "loopstage.png";
        fs::create_directories(icon.parent_path());
        WriteIcon(recipe, icon, size);
      }
    }
  });
}

// Each character's figure file and one job per look, its icons, and the slot placeholder.
void AddFigureJobs(JobList& jobs, const Plan& plan) {
  const json& figureColours = Field(plan.scene, "CharacterTemplate", "scene.json");
  for (const CharacterInput& c : plan.inputs) {
    const fs::path figureFile = plan.out / c.entry.at("Prefab").get<std::string>();
    json figure;
    figure["ID"] = c.id;
    figure["activeColor"] = figureColours.at("_activeColor");
    figure["inactiveColor"] = figureColours.at("_inactiveColor");
    for (const char* look : kLooks) {
      // Relative to the figure file's folder; it must match the folder given to WriteFigureLook
      // below.
      figure["looks"][look] = std::string(look) + "/skeleton.json";
      jobs.Add([&plan, c = &c, look, figureFile] {
        WriteFigureLook(plan.Figure(*c, look), figureFile.parent_path() / look, plan.pixelsPerUnit);
      });
    }
    // Written at once on the calling thread, which also creates the character's folder before the
    // jobs for its looks start.
    WriteText(figureFile, figure.dump(2) + "\n");
    AddIconJob(jobs, plan, c);
  }
  const fs::path slotFile =
      plan.out / plan.scene.at("GameSpawn").at("GrayPrefab").get<std::string>();
  // The slot has the same file layout as a character, but two looks and no colours.
  json figure;
  figure["ID"] = "Slot";
  figure["looks"]["Normal"] = "Normal/skeleton.json";
  figure["looks"]["Horror"] = "Horror/skeleton.json";
  WriteText(slotFile, figure.dump(2) + "\n");
  // Captures copies only, so this job does not touch the Plan.
  jobs.Add([slotFile, pixelsPerUnit = plan.pixelsPerUnit] {
    WriteSlotLook(true, slotFile.parent_path() / "Normal", pixelsPerUnit);
    WriteSlotLook(false, slotFile.parent_path() / "Horror", pixelsPerUnit);
  });
}

// Stage dressing: each distinct picture once (Battle_Single borrows Battle's).
void AddStageJobs(JobList& jobs, const Plan& plan) {
  const fs::path& out = plan.out;
  // One set covers all three kinds of picture. A path named by several styles is drawn once, with
  // the look of the first entry that names it, which also keeps two threads from writing the same
  // file.
  std::set<std::string> stagePictures;
  for (const auto& data : plan.backgrounds.at("backgroundDatas")) {
    const std::string style = data.at("Style").get<std::string>();
    const ThemeLook look = ReadLook(*plan.looks, style);
    const std::string normal = data.at("Normal").get<std::string>();
    const std::string kick = data.at("Kick").get<std::string>();
    const std::string light = data.at("Light").at("picture").get<std::string>();
    // insert().second is true only for a path not seen before. The capture copies the look and the
    // paths, including `out`, since the loop's locals are gone when the job runs.
    if (stagePictures.insert(normal).second) jobs.Add([=] { WriteBackground(look, out / normal); });
    if (stagePictures.insert(kick).second) jobs.Add([=] { WriteKickFlash(look, out / kick); });
    if (stagePictures.insert(light).second) jobs.Add([=] { WriteLight(look, out / light); });
  }
  const std::string speaker = plan.backgrounds.at("speaker").get<std::string>();
  const std::string split = plan.backgrounds.at("Mode3SplitObject").get<std::string>();
  jobs.Add([=] {
    WriteSpeaker(out / speaker);
    WriteSplitLine(out / split);
  });
}

// The UI kit's pictures: buttons, theme cards, the tutorial hand, the life gauge, popup panels
// and language flags.
void AddUiJobs(JobList& jobs, const Plan& plan) {
  const json& ui = plan.themes.at("ui");
  jobs.Add([&plan, &ui] {
    const fs::path& out = plan.out;
    const json& looks = *plan.looks;
    for (const auto& button : ui.at("buttons")) {
      WriteButton(button.at("glyph").get<std::string>(),
                  ParseHex(button.at("colour").get<std::string>()),
                  out / "ui/buttons" / (button.at("name").get<std::string>() + ".png"));
    }
    // Goes through all entries of "looks", including those that borrow, so a borrowing look still
    // gets a card under its own name.
    for (const auto& [name, node] : looks.items()) {
      WriteThemeButton(ReadLook(looks, name),
                       out / ui.at("themeButtons").get<std::string>() / (name + ".png"));
    }
    WriteHand(out / plan.scene.at("TutorialSystem").at("hand").get<std::string>());
    WriteLifeGauge(out / ui.at("lifeGauge").get<std::string>());
    for (const auto& popup : plan.scene.at("PopupUICanvas").at("PopupCanvas")) {
      const std::string name = popup.at("popup").get<std::string>();
      WritePanel(name, ParseHex(name == "Complete" ? "#FF7F11" : "#3A86FF"),
                 out / popup.at("panel").get<std::string>());
    }
    for (const auto& language : plan.translations.at("Languages")) {
      WriteFlag(language.at("Name").get<std::string>(),
                out / language.at("Flag").get<std::string>());
    }
  });
}

// The manifest: every file with its size, in path order.
void WriteManifest(const Plan& plan, GeneratorReport& report) {
  std::vector<std::pair<std::string, std::uintmax_t>> files;
  for (const auto& item : fs::recursive_directory_iterator(plan.out)) {
    if (!item.is_regular_file()) continue;
    // Relative paths with forward slashes keep the manifest the same wherever the output folder is
    // and on any platform.
    files.emplace_back(fs::relative(item.path(), plan.out).generic_string(), item.file_size());
  }
  // Directory iteration has no defined order, so sorting is what makes the manifest repeatable.
  std::sort(files.begin(), files.end());
  json manifest;
  manifest["generator"] = "contentgen";
  manifest["loopFrames"] = plan.timing.Frames();
  manifest["sampleRate"] = plan.timing.sampleRate;
  for (const auto& [path, size] : files) {
    manifest["files"].push_back({{"path", path}, {"bytes", size}});
    report.bytes += size;
  }
  // Written after the walk, so the manifest does not list itself.
  WriteText(plan.out / "manifest.json", manifest.dump(1) + "\n");
  // The extra one is the manifest: 120 listed files are reported as 121. Its own size is not part
  // of `bytes`.
  report.files = files.size() + 1;
  report.loopFrames = plan.timing.Frames();
}

}  // namespace

GeneratorReport Generate(const GeneratorOptions& options) {
  Plan plan = ReadDocuments(options);
  // A previous run's output is replaced whole, so renamed content leaves nothing stale behind.
  if (fs::exists(plan.out / "manifest.json")) fs::remove_all(plan.out);
  // An existing folder without a manifest was not cleared above; its files stay and will be listed
  // too.
  fs::create_directories(plan.out);
  // Needs `plan` in its final place, and must come before the Add calls, which read the timing,
  // families and looks.
  ReadSettings(plan);

  JobList jobs;
  GeneratorReport report;
  AddLoopJobs(jobs, plan, report);
  AddMusicJobs(jobs, plan);
  AddFigureJobs(jobs, plan);
  AddStageJobs(jobs, plan);
  AddUiJobs(jobs, plan);
  // Rethrows a job's error after all threads have ended, so a failed run gets neither the copied
  // JSON nor a manifest.
  jobs.Run(options.threads);

  for (const char* name : kDataFiles)
    fs::copy_file(plan.in / name, plan.out / name, fs::copy_options::overwrite_existing);
  WriteManifest(plan, report);
  return report;
}

}  // namespace contentgen
