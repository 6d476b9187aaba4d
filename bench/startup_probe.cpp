// One start-up, as a whole process, for the start-up benchmark, ending as soon as its first
// frame is shown. `bare`: an SDL program that opens a window and presents one frame. `game`:
// the whole game (GameWorld) started in a window up to its first drawn frame, the home screen
// under the start-up loading bar (the content as generated, the beat maps and kept labels of the
// first start on disk), printing how many milliseconds building the game from its content took
// (JSON, screens, popups, ad kit) and how many its first frame took (the pictures it shows
// decoded, uploaded and drawn, its labels rasterised or read from the kept ones).
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/game_composition.h"
#include "app/game_world.h"
#include "app/launch_options.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_device.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/process_memory.h"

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
  std::_Exit(0);  // start-up ends with the first frame shown; the tearing down is not timed
}

int Game(const fs::path& content, const fs::path& dataDir) {
  engine::Engine engine(std::make_unique<engine::RealTimeSource>());
  LaunchOptions options;
  options.dataDir = dataDir;
  GameComposition::InstallPlatform(engine, options);
  auto& audio = engine.AddService<engine::AudioSystem>(std::make_unique<engine::NullAudioDevice>());
  audio.BeatMaps().SetDirectory(engine.GetService<engine::Paths>()->BeatMapDir());
  engine::SdlWindow::Options window;
  window.remember = false;
  if (!engine::SdlWindow::Install(engine, window)) return 1;

  const auto start = std::chrono::steady_clock::now();
  GameWorldSettings settings;
  settings.autoAnswerDialogs = true;
  GameWorld world(engine, content, settings);
  const std::chrono::duration<double, std::milli> loading =
      std::chrono::steady_clock::now() - start;

  const auto frameStart = std::chrono::steady_clock::now();
  engine.Frame();  // the first frame, drawn and presented
  const std::chrono::duration<double, std::milli> frame =
      std::chrono::steady_clock::now() - frameStart;
  std::printf("%.3f %.3f\n", loading.count(), frame.count());
  std::fflush(stdout);
  std::_Exit(0);  // as the bare program: the game's tearing down is not start-up
}

}  // namespace

int main(int argc, char** argv) {
  engine::ReturnBigBuffersWhenFreed();
  engine::Log::SetConsoleEnabled(false);
  if (argc >= 2 && std::strcmp(argv[1], "bare") == 0) return Bare();
  if (argc >= 4 && std::strcmp(argv[1], "game") == 0) return Game(argv[2], argv[3]);
  std::fprintf(stderr, "usage: startup_probe bare | game CONTENT_DIR DATA_DIR\n");
  return 2;
}
