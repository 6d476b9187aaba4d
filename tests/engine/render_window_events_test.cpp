// The window's events on SDL's dummy video driver (no display needed): keys reach the input
// service, fullscreen is reachable through the engine's WindowControl, and minimising,
// restoring and focus changes become the application's pause and focus notifications once each.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_runner.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/input/input.h"
#include "engine/input/window_control.h"
#include "engine/render/render_service.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

struct Notifications : Cloneable<Notifications> {
  std::shared_ptr<std::vector<std::string>> seen = std::make_shared<std::vector<std::string>>();
  void OnApplicationPause(bool paused) override { seen->push_back(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { seen->push_back(focused ? "focus" : "blur"); }
};

struct WindowRig {
  HeadlessRunner runner;
  Input& input = runner.GetEngine().AddService<Input>();
  SdlWindow* window = nullptr;
  Notifications* notes = nullptr;

  WindowRig() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    SdlWindow::Options options;
    options.hidden = true;
    options.softwareRenderer = true;
    options.vsync = false;
    options.remember = false;
    RenderService* service = SdlWindow::Install(runner.GetEngine(), options);
    if (service) window = dynamic_cast<SdlWindow*>(&service->Target());
    notes = &runner.GetScene().CreateObject("Notes").AddComponent<Notifications>();
    runner.Frames(1);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // whatever opening the window queued
    notes->seen->clear();
  }
};

void SendKey(Uint32 type, SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = sym;
  SDL_PushEvent(&e);
}

void SendWindow(SDL_WindowEventID event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  SDL_PushEvent(&e);
}

TEST(SdlWindowEvents, KeysBecomeEngineKeysWhateverTheLayoutCodes) {
  WindowRig rig;
  ASSERT_NE(rig.window, nullptr);
  SendKey(SDL_KEYDOWN, SDLK_m);
  SendKey(SDL_KEYDOWN, SDLK_F11);
  SendKey(SDL_KEYDOWN, SDLK_LEFT);
  SendKey(SDL_KEYDOWN, SDLK_KP_ENTER);
  SendKey(SDL_KEYDOWN, SDLK_7);
  SendKey(SDL_KEYDOWN, SDLK_CAPSLOCK);  // a key the engine does not name: dropped
  rig.runner.Frames(1);
  EXPECT_TRUE(rig.input.GetKeyDown(KeyCode::M));
  EXPECT_TRUE(rig.input.GetKeyDown(KeyCode::F11));
  EXPECT_TRUE(rig.input.GetKeyDown(KeyCode::LeftArrow));
  EXPECT_TRUE(rig.input.GetKeyDown(KeyCode::KeypadEnter));
  EXPECT_TRUE(rig.input.GetKeyDown(KeyCode::Alpha7));
  EXPECT_EQ(rig.input.KeyPresses().size(), 5u);

  SendKey(SDL_KEYDOWN, SDLK_LEFT, true);
  rig.runner.Frames(1);
  ASSERT_EQ(rig.input.KeyPresses().size(), 1u);
  EXPECT_TRUE(rig.input.KeyPresses()[0].repeat);

  SendKey(SDL_KEYUP, SDLK_m);
  rig.runner.Frames(1);
  EXPECT_TRUE(rig.input.GetKeyUp(KeyCode::M));
  EXPECT_TRUE(rig.input.GetKey(KeyCode::LeftArrow));
}

TEST(SdlWindowEvents, FullscreenThroughTheWindowControlService) {
  WindowRig rig;
  ASSERT_NE(rig.window, nullptr);
  auto* control = rig.runner.GetEngine().GetService<WindowControl>();
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(control->Attached());
  EXPECT_FALSE(control->Fullscreen());
  control->ToggleFullscreen();
  EXPECT_TRUE(rig.window->Fullscreen());
  EXPECT_TRUE(control->Fullscreen());
  control->ToggleFullscreen();
  EXPECT_FALSE(rig.window->Fullscreen());
}

TEST(SdlWindowEvents, MinimisingPausesRestoringResumesAndEachChangeIsToldOnce) {
  WindowRig rig;
  ASSERT_NE(rig.window, nullptr);
  SendWindow(SDL_WINDOWEVENT_FOCUS_LOST);
  SendWindow(SDL_WINDOWEVENT_MINIMIZED);
  rig.runner.Frames(2);
  SendWindow(SDL_WINDOWEVENT_HIDDEN);  // still out of sight: no second pause
  rig.runner.Frames(1);
  SendWindow(SDL_WINDOWEVENT_RESTORED);
  SendWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
  rig.runner.Frames(2);
  // Un-maximising a window that was never out of sight is no resume.
  SendWindow(SDL_WINDOWEVENT_MAXIMIZED);
  SendWindow(SDL_WINDOWEVENT_RESTORED);
  SendWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
  rig.runner.Frames(2);
  EXPECT_EQ(*rig.notes->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
}

// The window as the game opens it: shown, with the renderer SDL picks first. Making a renderer
// may build the window anew (the dummy driver's attempts at OpenGL do), which is no trip to the
// background: the game hears of nothing until the player really leaves.
TEST(SdlWindowEvents, OpeningTheWindowIsNoPauseNorFocusChange) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  const char* forced = std::getenv("SDL_RENDER_DRIVER");
  const std::string restore = forced ? forced : "";
  unsetenv("SDL_RENDER_DRIVER");
  HeadlessRunner runner;
  SdlWindow::Options options;
  options.vsync = false;
  options.remember = false;
  RenderService* service = SdlWindow::Install(runner.GetEngine(), options);
  if (!restore.empty()) setenv("SDL_RENDER_DRIVER", restore.c_str(), 1);
  ASSERT_NE(service, nullptr);
  auto& notes = runner.GetScene().CreateObject("Notes").AddComponent<Notifications>();
  runner.Frames(3);
  EXPECT_TRUE(notes.seen->empty()) << notes.seen->front();
  SendWindow(SDL_WINDOWEVENT_MINIMIZED);
  SendWindow(SDL_WINDOWEVENT_RESTORED);
  runner.Frames(1);
  EXPECT_EQ(*notes.seen, (std::vector<std::string>{"pause", "resume"}));
}

TEST(SdlWindowEvents, LosingFocusLetsGoOfHeldKeys) {
  WindowRig rig;
  ASSERT_NE(rig.window, nullptr);
  SendKey(SDL_KEYDOWN, SDLK_RIGHT);
  rig.runner.Frames(1);
  ASSERT_TRUE(rig.input.GetKey(KeyCode::RightArrow));
  SendWindow(SDL_WINDOWEVENT_FOCUS_LOST);
  rig.runner.Frames(1);
  rig.runner.Frames(1);
  EXPECT_FALSE(rig.input.GetKey(KeyCode::RightArrow));
  EXPECT_EQ(*rig.notes->seen, (std::vector<std::string>{"blur"}));
}

TEST(SdlWindowEvents, TheDrawableIsMeasuredInRealPixels) {
  WindowRig rig;
  ASSERT_NE(rig.window, nullptr);
  // The dummy driver has no high-DPI scaling: one pixel per screen coordinate.
  EXPECT_FLOAT_EQ(rig.window->PixelDensity(), 1.0f);
  auto picture = rig.window->ReadPixels();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(),
            static_cast<int>(rig.window->WindowWidth() * rig.window->PixelDensity()));
}

}  // namespace
}  // namespace engine
