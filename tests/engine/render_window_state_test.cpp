// The window remembers its size and fullscreen state in the preferences, on SDL's dummy video
// driver (no display needed).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/backend/headless/headless_runner.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/platform/preferences.h"
#include "engine/render/render_service.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// The preferences service is added in the initializer list, which runs before the body installs
// the window, so a remembered size or fullscreen flag is already there when the window opens.
// Members are initialised in declaration order, so runner must stay above prefs, which refers to a
// service held by its engine.
struct WindowRig {
  HeadlessRunner runner;
  Preferences& prefs;
  SdlWindow* window = nullptr;

  explicit WindowRig(const fs::path& file, SdlWindow::Options options = {})
      : prefs(runner.GetEngine().AddService<Preferences>(file)) {
    // The drivers have to be chosen before Install, because SDL reads these variables when it
    // starts its video and render parts.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    options.hidden = true;
    options.softwareRenderer = true;
    options.vsync = false;
    RenderService* service = SdlWindow::Install(runner.GetEngine(), options);
    // window stays null when Install fails or when the target is some other type, so a test must
    // check it before use.
    if (service) window = dynamic_cast<SdlWindow*>(&service->Target());
  }
};

// Removing the file first makes each run start with nothing remembered, whatever an earlier run
// left behind; removing a file that does not exist is no error.
fs::path PrefsFile(const std::string& name) {
  const fs::path dir = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "window_state";
  fs::create_directories(dir);
  fs::remove(dir / name);
  return dir / name;
}

// This only queues a copy of the event. Nothing reacts until the next Frames call, so a test must
// run a frame before it looks at the preferences.
void SendResize(int width, int height) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.data1 = width;
  e.window.data2 = height;
  SDL_PushEvent(&e);
}

TEST(SdlWindowState, AResizedWindowOpensAtThatSizeNextTime) {
  const fs::path file = PrefsFile("resize.json");
  {
    WindowRig rig(file);
    ASSERT_NE(rig.window, nullptr);
    EXPECT_EQ(rig.window->WindowWidth(), 1280);  // nothing remembered yet: the default
    SendResize(1000, 600);
    rig.runner.Frames(1);
    EXPECT_EQ(rig.prefs.GetInt("window.width"), 1000);
    EXPECT_EQ(rig.prefs.GetInt("window.height"), 600);
    ASSERT_TRUE(rig.prefs.Save());
  }
  WindowRig again(file);
  ASSERT_NE(again.window, nullptr);
  EXPECT_EQ(again.window->WindowWidth(), 1000);
  EXPECT_EQ(again.window->WindowHeight(), 600);
}

TEST(SdlWindowState, FullscreenIsRememberedAndAFullscreenSizeIsNot) {
  const fs::path file = PrefsFile("fullscreen.json");
  {
    WindowRig rig(file);
    ASSERT_NE(rig.window, nullptr);
    EXPECT_FALSE(rig.window->Fullscreen());
    rig.window->SetFullscreen(true);
    EXPECT_TRUE(rig.window->Fullscreen());
    EXPECT_EQ(rig.prefs.GetInt("window.fullscreen"), 1);
    // This size must not be stored: otherwise leaving fullscreen in a later run would give a
    // window as large as the screen.
    SendResize(3840, 2160);  // the screen's size while fullscreen
    rig.runner.Frames(1);
    EXPECT_FALSE(rig.prefs.HasKey("window.width"));
    ASSERT_TRUE(rig.prefs.Save());
  }
  WindowRig again(file);
  ASSERT_NE(again.window, nullptr);
  EXPECT_TRUE(again.window->Fullscreen());
  again.window->SetFullscreen(false);
  EXPECT_FALSE(again.window->Fullscreen());
  // The fallback of 1 differs from the expected 0, so a missing key would fail here too.
  EXPECT_EQ(again.prefs.GetInt("window.fullscreen", 1), 0);
}

TEST(SdlWindowState, ARememberedSizeIsKeptOnScreenAndRememberingCanBeOff) {
  const fs::path file = PrefsFile("bounds.json");
  {
    // Both values are outside the accepted range: the width of 10 is raised to 320 and the height
    // of 99999 is lowered to 16384.
    Preferences prefs(file);
    prefs.SetInt("window.width", 10);
    prefs.SetInt("window.height", 99999);
    ASSERT_TRUE(prefs.Save());
  }
  {
    WindowRig rig(file);
    ASSERT_NE(rig.window, nullptr);
    EXPECT_EQ(rig.window->WindowWidth(), 320);
    EXPECT_EQ(rig.window->WindowHeight(), 16384);
  }
  SdlWindow::Options fixed;
  // The file still holds the width of 10, so opening at 800 shows that it was not read, and
  // finding 10 after the resize to 900 shows that it was not written.
  fixed.remember = false;
  fixed.width = 800;
  fixed.height = 450;
  WindowRig rig(file, fixed);
  ASSERT_NE(rig.window, nullptr);
  EXPECT_EQ(rig.window->WindowWidth(), 800);
  SendResize(900, 500);
  rig.runner.Frames(1);
  EXPECT_EQ(rig.prefs.GetInt("window.width"), 10);  // untouched
}

}  // namespace
}  // namespace engine
