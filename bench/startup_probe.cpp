// One start-up, as a whole process, for the start-up benchmark. `bare`: an SDL program that
// opens a window and presents one frame. `game`: the game's start-up up to its first drawn
// home-screen frame in a window (the content as generated, the beat-map cache warm), printing
// how many milliseconds went into loading the content (JSON, pictures, figures, screens).
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/game_composition.h"
#include "app/launch_options.h"
#include "app/stage_scene.h"
#include "base/storage/runtime_storage_data.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_device.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "game/content/game_content.h"
#include "game/popups/popups_builder.h"
#include "game/screens/screens_builder.h"
#include "game/session/session_audio.h"

namespace fs = std::filesystem;

namespace {

int Bare() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        1280, 720, SDL_WINDOW_RESIZABLE);
  if (!window) return 1;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer) return 1;
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

struct NoSessionAudio : SessionAudio {
  void PlayMainMusic(float) override {}
  void PlayCharacterDrop(float) override {}
};

struct NoAds : ScreenAds {
  void ShowAd(std::function<void(bool)> onComplete) override { onComplete(false); }
  void ShowBanner() override {}
  void HideBanner() override {}
};

int Game(const fs::path& content, const fs::path& dataDir) {
  engine::Engine engine(std::make_unique<engine::RealTimeSource>());
  LaunchOptions options;
  options.dataDir = dataDir;
  GameComposition::InstallPlatform(engine, options);
  auto& audio = engine.AddService<engine::AudioSystem>(std::make_unique<engine::NullAudioDevice>());
  audio.BeatMaps().SetDirectory(engine.GetService<engine::Paths>()->PersistentDataPath() /
                                "beatmaps");
  engine::SdlWindow::Options window;
  window.remember = false;
  if (!engine::SdlWindow::Install(engine, window)) return 1;
  RuntimeStorageData::Player = std::make_unique<PlayerSerializable>();
  RuntimeStorageData::Sound = std::make_unique<SoundSerializable>();

  const auto start = std::chrono::steady_clock::now();
  GameContent loaded = GameContentLoader::Load(content, content);
  NoSessionAudio sessionAudio;
  StageScene stage = StageScene::Build(engine, loaded, content, &sessionAudio);
  NoAds ads;
  ScreensSpec recipe;
  recipe.settings = &loaded.scene;
  recipe.mediaDir = content;
  recipe.stageCamera = stage.camera;
  recipe.ads = &ads;
  recipe.translations = &loaded.translations;
  BuiltScreens ui = ScreensBuilder::Build(engine.GetScene(), recipe);
  PopupsSpec popups;
  popups.mediaDir = content;
  popups.ads = &ads;
  popups.dailyRewards = &loaded.dailyRewards;
  PopupsBuilder::Build(ui, popups);
  const std::chrono::duration<double, std::milli> loading =
      std::chrono::steady_clock::now() - start;

  engine.Frame();  // the first home-screen frame, drawn and presented
  std::printf("%.3f\n", loading.count());
  std::fflush(stdout);
  engine.Quit();
  RuntimeStorageData::Player.reset();
  RuntimeStorageData::Sound.reset();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetConsoleEnabled(false);
  if (argc >= 2 && std::strcmp(argv[1], "bare") == 0) return Bare();
  if (argc >= 4 && std::strcmp(argv[1], "game") == 0) return Game(argv[2], argv[3]);
  std::fprintf(stderr, "usage: startup_probe bare | game CONTENT_DIR DATA_DIR\n");
  return 2;
}
