// Every reader of the game's files against what a damaged or hostile folder may hold where
// the file should be: a directory, a pipe with no writer, a device. Each must answer its
// fallback (defaults, a cache rebuilt, a clear error) without hanging, throwing or
// allocating beyond the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "adkit/appsflyer/apps_flyer_settings.h"
#include "adkit/main/ads_scriptable_obj.h"
#include "base/storage/storage_settings.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/beat_map_store.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/render/skeleton_data.h"
#include "engine/render/texture.h"
#include "engine/ui/font_library.h"
#include "game/content/content_json.h"
#include "game/content/figure_skeleton.h"

namespace {

namespace fs = std::filesystem;

// Opening a FIFO for reading normally blocks until a writer opens it, and here none does, so a
// reader that opens without checking the file type would hang. A directory exists but has no bytes
// to read.
enum class Occupant { Directory, Fifo };

// One row of the table below: `target` says where the obstacle goes, `read` runs the reader and
// turns its own kind of fallback into a bool.
struct Reader {
  const char* name;
  // The path the reader will look at, inside `dir`.
  std::function<fs::path(const fs::path& dir)> target;
  // Runs the reader; returns whether it answered its fallback.
  std::function<bool(const fs::path& dir, const fs::path& target)> read;
};

// Each call builds a new clip from the same samples. The BeatMapCache row relies on this: one clip
// names the cache path to occupy, another is then looked up.
std::shared_ptr<const engine::AudioClip> Clip() {
  std::vector<float> samples(4800, 0.25f);
  return engine::AudioClip::FromFloat("clip", samples, 1);
}

// Readers report failure differently, so each row checks its own evidence: default values, a null
// result with a message, a rebuilt value or a ContentError.
const Reader kReaders[] = {
    {"StorageSettings", [](const fs::path& d) { return d / StorageSettings::kFileName; },
     [](const fs::path& d, const fs::path&) {
       // `source` names the file the settings came from, so anything but the occupied path means
       // it was passed over.
       return StorageSettings::Load(d).source != (d / StorageSettings::kFileName).string();
     }},
    {"AppsFlyerSettings",
     [](const fs::path& d) { return d / TVKit::Ads::AppsFlyerSettings::kFileName; },
     [](const fs::path& d, const fs::path&) {
       return TVKit::Ads::AppsFlyerSettings::Load(d).devKey ==
              TVKit::Ads::AppsFlyerSettings::kDefaultDevKey;
     }},
    {"Preferences", [](const fs::path& d) { return d / "prefs.json"; },
     [](const fs::path&, const fs::path& t) { return !engine::Preferences(t).HasKey("Data"); }},
    {"DeviceId", [](const fs::path& d) { return d / "device_id"; },
     [](const fs::path& d, const fs::path&) {
       // An identifier is needed even when its file cannot be read, so an empty one counts as
       // failure.
       return !engine::Device(d).UniqueIdentifier().empty();
     }},
    {"BeatMapCache", [](const fs::path& d) { return engine::BeatMapStore(d).PathFor(*Clip()); },
     [](const fs::path& d, const fs::path&) {
       engine::BeatMapStore store(d);
       // A map alone could have come from the cache; one analysis shows it was worked out again
       // from the samples.
       return store.Get(*Clip()) != nullptr && store.Analysed() == 1;
     }},
    {"Skeleton", [](const fs::path& d) { return d / "look.json"; },
     [](const fs::path&, const fs::path& t) {
       std::string error;
       // Both halves count: a null result without a message would leave the caller with nothing to
       // report.
       return engine::SkeletonData::LoadFile(t.string(), &error) == nullptr && !error.empty();
     }},
    {"FigureSkeleton", [](const fs::path& d) { return d / "figure.json"; },
     [](const fs::path&, const fs::path& t) {
       std::string error;
       return FigureSkeleton::Load(t.string(), &error) == nullptr && !error.empty();
     }},
    {"ContentJson", [](const fs::path& d) { return d / "characters.json"; },
     [](const fs::path&, const fs::path& t) {
       // Only ContentError is the agreed answer. Another exception passes through and fails the
       // test's EXPECT_NO_THROW.
       try {
         (void)ReadJsonFile(t);
       } catch (const ContentError&) {
         return true;
       }
       return false;
     }},
    {"AdsSettings", [](const fs::path& d) { return d / "ads.json"; },
     [](const fs::path&, const fs::path& t) {
       std::string error;
       return !TVKit::Ads::Main::AdsScriptableObj::LoadFile(t.string(), error) && !error.empty();
     }},
    {"Picture", [](const fs::path& d) { return d / "figure.png"; },
     [](const fs::path&, const fs::path& t) { return engine::Texture::LoadPng(t) == nullptr; }},
    {"AudioClip", [](const fs::path& d) { return d / "loop.wav"; },
     [](const fs::path&, const fs::path& t) { return engine::AudioClip::Load(t) == nullptr; }},
};

// Pairs each reader with each occupant, which gives 11 x 2 = 22 cases.
class HostileDataFile : public ::testing::TestWithParam<std::tuple<Reader, Occupant>> {};

TEST_P(HostileDataFile, ReaderAnswersItsFallbackWithoutHangingOrThrowing) {
  const auto& [reader, occupant] = GetParam();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info->name();
  for (char& c : name) {
    // Names of parameterised tests contain a slash, which would otherwise create a nested folder.
    if (c == '/') c = '_';
  }
  const fs::path dir = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "hostile-files" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path target = reader.target(dir);
  // A reader may look in a subfolder of `dir`, which has to exist before the obstacle can be put
  // there.
  fs::create_directories(target.parent_path());
  if (occupant == Occupant::Directory) {
    fs::create_directory(target);
  } else {
    // Stops the test if the pipe can't be made, since the reader would then meet a missing file, a
    // different case.
    ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
  }
  // Keeps the expected error messages off the console. EXPECT_NO_THROW catches an exception
  // without leaving the test, so the console is switched on again either way.
  engine::Log::SetConsoleEnabled(false);
  // Starts false, so a reader that throws fails this check too.
  bool fellBack = false;
  EXPECT_NO_THROW(fellBack = reader.read(dir, target));
  engine::Log::SetConsoleEnabled(true);
  EXPECT_TRUE(fellBack);
}

INSTANTIATE_TEST_SUITE_P(Readers, HostileDataFile,
                         ::testing::Combine(::testing::ValuesIn(kReaders),
                                            ::testing::Values(Occupant::Directory, Occupant::Fifo)),
                         [](const auto& info) {
                           // Joins both parameters into a readable case name, such as
                           // SkeletonFifo.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == Occupant::Directory ? "Directory"
                                                                                  : "Fifo");
                         });

TEST(HostileDataFile, KeptLabelInADirectoryIsRasterisedAgain) {
  const fs::path dir = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "hostile-files" / "kept";
  fs::remove_all(dir);
  engine::FontLibrary fonts;
  ASSERT_TRUE(fonts.Ready());
  fonts.KeepIn(dir);
  ASSERT_NE(fonts.Rasterize("Loopstage", fonts.DefaultFace(), 24, 0, 0, true), nullptr);
  // Every kept file becomes a directory: a new library rasterises the label anew.
  for (const auto& entry : fs::directory_iterator(dir)) {
    fs::remove(entry.path());
    fs::create_directory(entry.path());
  }
  // A new library starts with nothing in memory, so the label must be looked up in the folder,
  // where it now meets directories.
  engine::FontLibrary again;
  again.KeepIn(dir);
  EXPECT_NE(again.Rasterize("Loopstage", again.DefaultFace(), 24, 0, 0, true), nullptr);
}

}  // namespace
