/*
 * Builds the game's stage, screens and popups on a headless engine and drives them through the
 * same button handlers and spawn calls the game has, running frames until each step has taken
 * effect. The constructor leaves the game ready for Play, which expects the home screen; placing
 * characters comes after Play, and Home leads back. The stored player and sound data are
 * process-wide pointers that the rig sets and clears, so only one rig can be alive at a time. The
 * catalog maker at the top works on disk alone and needs no rig.
 */
#include "game_rig.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>

#include "app/stage_scene.h"
#include "base/audio/music_manager.h"
#include "base/audio/sound_manager.h"
#include "base/storage/runtime_storage_data.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/offline_renderer.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/backend/headless/offscreen_target.h"
#include "engine/core/resources.h"
#include "engine/platform/device.h"
#include "engine/render/render_service.h"
#include "engine/tween/tween_manager.h"
#include "game/content/game_content.h"
#include "game/scene/popups_builder.h"
#include "game/scene/screens_builder.h"
#include "game/screens/canvas_system.h"
#include "game/screens/game_ui_canvas.h"
#include "game/screens/home_ui_canvas.h"
#include "game/session/game_manager.h"
#include "game/session/session_audio.h"
#include "game/stage/game_spawn.h"
#include "game/stage/sound_prefab.h"
#include "game/stage/sound_spawn.h"

namespace fs = std::filesystem;

namespace bench {

fs::path GeneratedContent() {
  return LOOPSTAGE_BENCH_CONTENT_DIR;
}

fs::path SyntheticContent(const fs::path& generated, size_t characters) {
  const fs::path out = generated.parent_path() / ("bench-content-" + std::to_string(characters));
  // Starts from nothing on each call. Removal deletes the links themselves and does not follow
  // them, so the generated folder keeps its files.
  fs::remove_all(out);
  fs::create_directories(out / "figures");
  for (const auto& entry : fs::directory_iterator(generated)) {
    const std::string name = entry.path().filename().string();
    // These two are built anew below, since they depend on the catalog size; everything else is
    // shared through links. A link stores the path as given, so a relative `generated` would be
    // looked up from inside the new folder.
    if (name == "characters.json" || name == "figures") continue;
    fs::create_directory_symlink(entry.path(), out / name);
  }
  std::ifstream in(generated / "characters.json");
  nlohmann::json doc = nlohmann::json::parse(in);
  const nlohmann::json originals = doc["Characters"];
  nlohmann::json list = nlohmann::json::array();
  for (size_t i = 0; i < characters; ++i) {
    // The originals repeat in order: with 20 of them, entry 25 is a copy of original 5 with "x25"
    // added to its ID, which keeps the IDs of copies apart. A size below 20 keeps just the first
    // ones.
    nlohmann::json entry = originals[i % originals.size()];
    const std::string source = entry["ID"].get<std::string>();
    const std::string id = i < originals.size() ? source : source + "x" + std::to_string(i);
    entry["ID"] = id;
    entry["Prefab"] = "figures/" + id + "/figure.json";
    // The copy's figure folder is a link to the original's, so `Prefab` resolves under the new ID
    // without duplicating media.
    if (!fs::exists(out / "figures" / id))
      fs::create_directory_symlink(generated / "figures" / source, out / "figures" / id);
    list.push_back(entry);
  }
  // Links the figure folders no listed entry claimed, for instance those of originals left out by
  // a small `characters`.
  for (const auto& entry : fs::directory_iterator(generated / "figures"))
    if (!fs::exists(out / "figures" / entry.path().filename()))
      fs::create_directory_symlink(entry.path(), out / "figures" / entry.path().filename());
  doc["Characters"] = list;
  // The temporary stream closes at the end of this statement, so the catalog is written out before
  // the path is returned.
  std::ofstream(out / "characters.json") << doc.dump(1);
  return out;
}

namespace {

struct InstantAds : ScreenAds {
  // The callback runs inside the call, so whatever waits for the ad goes on without a frame
  // passing.
  void ShowAd(std::string /*purpose*/, std::function<void(bool)> onComplete) override {
    onComplete(true);
  }
  void ShowBanner() override {}
  void HideBanner() override {}
};

// Looks the managers up at each call and does nothing when there is none.
struct QuietAudio : SessionAudio {
  void PlayMainMusic(float volume) override {
    if (MusicManager* manager = MusicManager::Instance()) manager->PlaySound(Music::Main, volume);
  }
  void PlayCharacterDrop(float volume) override {
    if (SoundManager* manager = SoundManager::Instance())
      manager->PlayOnShot(Sound::CharacterDrop, volume);
  }
};

}  // namespace

// `engine` refers into `runner`, so `runner` has to be declared first; it is also destroyed last.
// The stage and the screens are given the addresses of other members, so this object must stay
// where it was allocated.
struct GameRig::Impl {
  engine::HeadlessRunner runner;
  engine::Engine& engine = runner.GetEngine();
  GameContent content;
  QuietAudio sessionAudio;
  InstantAds ads;
  StageScene stage;
  BuiltScreens ui;

  template <typename Pred>
  void RunUntil(Pred pred, const char* what) {
    // The condition is tested before the first frame, so one that already holds costs none. After
    // 7201 frames without success it throws instead of hanging the benchmark.
    for (int frames = 0; !pred(); ++frames) {
      if (frames > 60 * 120) throw std::runtime_error(std::string("game rig: never ") + what);
      runner.Frames(1);
    }
  }
};

GameRig::GameRig(const fs::path& content, const fs::path& beatMaps,
                 std::unique_ptr<engine::AudioDevice> device)
    : impl_(std::make_unique<Impl>()) {
  Impl& im = *impl_;
  engine::Engine& engine = im.engine;
  if (!device) device = std::make_unique<engine::OfflineRenderer>();
  auto& audio = engine.AddService<engine::AudioSystem>(std::move(device));
  audio.BeatMaps().SetShippedDirectory(content / "beatmaps");
  audio.BeatMaps().SetDirectory(beatMaps);
  audio.BeatMaps().SetBackgroundAnalysis(true);
  engine.AddService<engine::TweenManager>(engine);
  engine.AddService<engine::Resources>();
  auto& platform = engine.AddService<engine::Device>();
  // A fixed seed and culture keep runs comparable between machines.
  platform.SetRandomSeed(7);
  platform.SetCulture(engine::Device::InvariantCulture());
  engine::OffscreenTarget::Install(engine, 1920, 1080);
  // Fresh data, so no saved progress from an earlier rig changes what is measured; set before the
  // stage and screens are built.
  RuntimeStorageData::Player = std::make_unique<PlayerSerializable>();
  RuntimeStorageData::Sound = std::make_unique<SoundSerializable>();

  // Loaded into the member rather than a local, because the recipes below keep pointers into it.
  im.content = GameContentLoader::Load(content, content);
  im.stage = StageScene::Build(engine, im.content, content, &im.sessionAudio);
  engine::Scene& scene = engine.GetScene();
  auto& musicObject = scene.CreateObject("MusicManager");
  // Inactive until its list is filled, so the component does not go live with no music. The one
  // clip is silence: 9600 zero samples, or 4800 stereo frames.
  musicObject.SetActive(false);
  auto& music = musicObject.AddComponent<MusicManager>();
  music.musics = {
      {Music::Main, engine::AudioClip::FromPcm16("Main", std::vector<int16_t>(4800 * 2, 0), 2)}};
  musicObject.SetActive(true);
  scene.CreateObject("SoundManager").AddComponent<SoundManager>();

  ScreensRecipe recipe;
  recipe.settings = &im.content.scene;
  recipe.mediaDir = content;
  recipe.stageCamera = im.stage.camera;
  recipe.ads = &im.ads;
  recipe.translations = &im.content.translations;
  im.ui = ScreensBuilder::Build(scene, recipe);
  PopupsRecipe popups;
  popups.mediaDir = content;
  popups.ads = &im.ads;
  popups.dailyRewards = &im.content.dailyRewards;
  // Comes after the screens, as it builds onto the result they returned.
  PopupsBuilder::Build(im.ui, popups);
  im.runner.Frames(2);
}

GameRig::~GameRig() {
  // The game goes first, so its teardown can still reach the stored data.
  impl_.reset();
  RuntimeStorageData::Player.reset();
  RuntimeStorageData::Sound.reset();
}

engine::HeadlessRunner& GameRig::Runner() {
  return impl_->runner;
}
engine::Engine& GameRig::GetEngine() {
  return impl_->engine;
}

void GameRig::Play(GameStyle style) {
  Impl& im = *impl_;
  im.runner.RunSeconds(1.0);  // the home buttons' pop-in
  HomeUICanvas& home = *im.ui.home;
  switch (style) {
    case GameStyle::Normal:
      home.BtnSingle();
      break;
    case GameStyle::Horror:
      home.BtnSingleHorror();
      break;
    case GameStyle::Battle:
      home.BtnBatteBeat();
      break;
    case GameStyle::Battle_Single:
      home.BtnSingleHuman();
      break;
    case GameStyle::Monster:
      home.BtnSingleMonster();
      break;
    case GameStyle::Monstrous:
      home.BtnSingleMonstrous();
      break;
    case GameStyle::ItalianBrainrot:
      home.BtnSingleItalianBrainrot();
      break;
    case GameStyle::Kpop:
      home.BtnSingleKpop();
      break;
    case GameStyle::PoppyPlaytime:
      home.BtnSinglePoppyPlaytime();
      break;
  }
  // Both are needed: the screen can change while the theme's loops are still loading. Either one
  // failing to happen ends in the exception from RunUntil.
  im.RunUntil(
      [&im] {
        return im.ui.canvasSystem->ScreenID == CanvasSystem::kGame && im.stage.sounds->IsReady();
      },
      "reached the game screen");
  im.runner.Frames(60);
}

void GameRig::Home() {
  Impl& im = *impl_;
  im.runner.RunSeconds(1.0);
  im.ui.game->BtnHome();
  im.RunUntil([&im] { return im.ui.canvasSystem->ScreenID == CanvasSystem::kHome; }, "went home");
  im.runner.Frames(60);
}

void GameRig::Place(size_t count) {
  Impl& im = *impl_;
  const auto& characters = im.content.catalog.Characters;
  for (size_t i = 0; i < count && i < characters.size(); ++i) {
    // No free slot ends the loop quietly, so fewer than `count` may be placed. Ten placements run
    // 10 x 30 + 360 = 660 frames in all.
    engine::SceneObject* slot = im.stage.spawn->GetOncePositionInPool();
    if (!slot) break;
    im.stage.spawn->SpawnCharacterIntoPosition(characters[i].ID, slot);
    im.runner.Frames(30);
  }
  im.runner.Frames(60 * 6);  // the last control panel closes by itself
}

double GameRig::LongestPlacementFrame(size_t count, int frames) {
  Impl& im = *impl_;
  const auto& characters = im.content.catalog.Characters;
  std::chrono::duration<double> longest{0};
  for (size_t i = 0; i < count && i < characters.size(); ++i) {
    engine::SceneObject* slot = im.stage.spawn->GetOncePositionInPool();
    if (!slot) break;
    // The clock starts before the drop, and each frame's end is the next one's start, so no time
    // between frames is lost. With `frames` at zero nothing is timed and the answer is 0.
    auto start = std::chrono::steady_clock::now();
    im.stage.spawn->SpawnCharacterIntoPosition(characters[i].ID, slot);
    for (int f = 0; f < frames; ++f) {
      im.runner.Frames(1);
      const auto end = std::chrono::steady_clock::now();
      longest = std::max(longest, std::chrono::duration<double>(end - start));
      start = end;
    }
  }
  return longest.count();
}

void GameRig::VisitEveryTheme() {
  for (GameStyle style : kAllGameStyles) {
    Play(style);
    // Drawn once, so its pictures are decoded and uploaded as on a screen.
    if (auto* render = impl_->engine.GetService<engine::RenderService>()) render->RenderFrame();
    Home();
  }
}

size_t GameRig::Players() const {
  return impl_->stage.sounds->Object().ChildCount();
}
size_t GameRig::Characters() const {
  return impl_->content.catalog.Characters.size();
}

size_t GameRig::DecodedAudioBytes() const {
  // A set of addresses, so a clip held by several players counts once. Data() holds the samples of
  // all channels, so no channel factor is needed: 48000 stereo frames are 96000 samples, or 192000
  // bytes.
  std::set<const engine::AudioClip*> clips;
  const engine::SceneObject& spawn = impl_->stage.sounds->Object();
  for (size_t i = 0; i < spawn.ChildCount(); ++i)
    if (auto* prefab = spawn.GetChild(i)->GetComponent<SoundPrefab>())
      if (prefab->AudioClip) clips.insert(prefab->AudioClip.get());
  size_t bytes = 0;
  for (const engine::AudioClip* clip : clips) bytes += clip->Data().size() * sizeof(int16_t);
  return bytes;
}

}  // namespace bench
