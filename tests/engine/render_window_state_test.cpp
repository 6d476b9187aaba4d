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

// Test fixture that opens one hidden software window on an engine that already holds a Preferences
// service. The order matters: prefs is bound in the initialiser list, so the remembered values are
// loaded before Install opens the window. If Install fails or its target is not an SdlWindow,
// window stays null, which is why the tests assert on it first.
struct WindowRig {
  HeadlessRunner runner;
  Preferences& prefs;
  SdlWindow* window = nullptr;

  // The options come by value and the rig overrides the hidden, renderer and vsync settings. Size
  // and remember stay as the caller gave them, since those are what the tests vary.
  explicit WindowRig(const fs::path& file, SdlWindow::Options options = {})
      : prefs(runner.GetEngine().AddService<Preferences>(file)) {
    // SDL reads these when its video and renderer start, so they have to be set before Install.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    options.hidden = true;
    options.softwareRenderer = true;
    options.vsync = false;
    RenderService* service = SdlWindow::Install(runner.GetEngine(), options);
    if (service) window = dynamic_cast<SdlWindow*>(&service->Target());
  }
};

// Returns a path with no file behind it, so a run never sees what an earlier one saved. Each test
// passes its own name, and calling this twice with one name would delete the first result.
fs::path PrefsFile(const std::string& name) {
  const fs::path dir = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "window_state";
  fs::create_directories(dir);
  fs::remove(dir / name);
  return dir / name;
}

// Queues the notice of a new size without resizing the SDL window itself. Nothing reacts until the
// next frame takes the event from the queue, so callers run a frame before checking.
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
    // Nothing remembered yet: the default 1280x720, fitted to the dummy driver's 1024x768.
    EXPECT_EQ(rig.window->WindowWidth(), 921);
    // Both sides shrink by one factor: nine tenths of 1024 is 921.6, a factor of 0.72, and 720 *
    // 0.72 = 518.4. Fractions are dropped.
    EXPECT_EQ(rig.window->WindowHeight(), 518);
    SendResize(1000, 600);
    rig.runner.Frames(1);
    EXPECT_EQ(rig.prefs.GetInt("window.width"), 1000);
    EXPECT_EQ(rig.prefs.GetInt("window.height"), 600);
    // The second rig has its own Preferences and learns of the new size through this file alone.
    ASSERT_TRUE(rig.prefs.Save());
  }
  WindowRig again(file);
  ASSERT_NE(again.window, nullptr);
  // 1000x600 fits inside 1024x768, so it comes back unshrunk.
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
    // The preference is written by SetFullscreen itself; no frame has run yet.
    EXPECT_EQ(rig.prefs.GetInt("window.fullscreen"), 1);
    SendResize(3840, 2160);  // the screen's size while fullscreen
    rig.runner.Frames(1);
    // The key must be absent, not merely different: neither opening the window nor the resize
    // during fullscreen may store a size.
    EXPECT_FALSE(rig.prefs.HasKey("window.width"));
    ASSERT_TRUE(rig.prefs.Save());
  }
  WindowRig again(file);
  ASSERT_NE(again.window, nullptr);
  EXPECT_TRUE(again.window->Fullscreen());
  again.window->SetFullscreen(false);
  EXPECT_FALSE(again.window->Fullscreen());
  // The fallback of 1 makes a missing key fail, so this proves that a 0 was really written.
  EXPECT_EQ(again.prefs.GetInt("window.fullscreen", 1), 0);
}

TEST(SdlWindowState, FullscreenCoversTheDisplayAndGoesBackToThePlaceAndSizeItLeft) {
  const fs::path file = PrefsFile("fullscreen_back.json");
  SdlWindow::Options options;
  options.width = 800;
  options.height = 450;
  WindowRig rig(file, options);
  ASSERT_NE(rig.window, nullptr);
  SDL_Rect display{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
  // SDL numbers windows from 1 upwards once its video starts, so this finds the rig's window as
  // long as no other was created before it.
  SDL_Window* sdl = SDL_GetWindowFromID(1);
  ASSERT_NE(sdl, nullptr);
  // A place away from the display's corner, so that a window left at the fullscreen position
  // cannot pass for one that was put back.
  SDL_SetWindowPosition(sdl, 40, 30);
  const auto position = [sdl] {
    int x = 0, y = 0;
    SDL_GetWindowPosition(sdl, &x, &y);
    return std::make_pair(x, y);
  };
  // The second round catches a saved place or size that the first trip to fullscreen overwrote.
  for (int round = 0; round < 2; ++round) {
    rig.window->SetFullscreen(true);
    // Lets the window handle the move and size events that the switch queued, which could
    // otherwise upset the remembered state later.
    rig.runner.Frames(1);
    EXPECT_EQ(position(), std::make_pair(display.x, display.y));
    EXPECT_EQ(rig.window->WindowWidth(), display.w);
    EXPECT_EQ(rig.window->WindowHeight(), display.h);
    rig.window->SetFullscreen(false);
    rig.runner.Frames(1);
    EXPECT_FALSE(rig.window->Fullscreen());
    EXPECT_EQ(position(), std::make_pair(40, 30)) << "round " << round;
    EXPECT_EQ(rig.window->WindowWidth(), 800) << "round " << round;
    EXPECT_EQ(rig.window->WindowHeight(), 450) << "round " << round;
  }
  EXPECT_EQ(rig.prefs.GetInt("window.width"), 800) << "the display's size was kept as the window's";
}

TEST(SdlWindowState, ARememberedSizeIsKeptOnScreenAndRememberingCanBeOff) {
  const fs::path file = PrefsFile("bounds.json");
  {
    // Writes out-of-range values straight to the file with no window involved, and closes these
    // preferences before the rig opens the same file.
    Preferences prefs(file);
    prefs.SetInt("window.width", 10);
    prefs.SetInt("window.height", 99999);
    ASSERT_TRUE(prefs.Save());
  }
  {
    WindowRig rig(file);
    ASSERT_NE(rig.window, nullptr);
    // Clamped to 320x16384, then fitted to the 1024x768 display with its shape kept.
    EXPECT_EQ(rig.window->WindowWidth(), SdlWindow::FitToDisplay(320, 16384, 1024, 768).first);
    // The height is the limiting side: nine tenths of 768 is 691.2, cut to 691. The same factor
    // takes the width of 320 to 13.5, cut to 13, so the minimum of 320 does not hold after
    // fitting.
    EXPECT_EQ(rig.window->WindowHeight(), 691);
  }
  SdlWindow::Options fixed;
  // With remembering off the file still holds 10x99999, yet the window opens at the given 800x450,
  // and the resize below must not reach the preferences either.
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

// One row of the table below: the wanted window size, the display area, and the size expected
// after fitting.
struct FitCase {
  int width, height, areaWidth, areaHeight;
  int wantWidth, wantHeight;
};

class SdlWindowFit : public ::testing::TestWithParam<FitCase> {};

// The last two checks hold for whatever row is added, so a mistyped expectation larger than the
// display fails too.
TEST_P(SdlWindowFit, AWindowOpensWhollyInsideTheDisplay) {
  const FitCase c = GetParam();
  const auto [w, h] = SdlWindow::FitToDisplay(c.width, c.height, c.areaWidth, c.areaHeight);
  EXPECT_EQ(w, c.wantWidth);
  EXPECT_EQ(h, c.wantHeight);
  EXPECT_LE(w, c.areaWidth);
  EXPECT_LE(h, c.areaHeight);
}

INSTANTIATE_TEST_SUITE_P(Displays, SdlWindowFit,
                         ::testing::Values(FitCase{1280, 720, 1920, 1080, 1280, 720},   // fits
                                           FitCase{1280, 720, 1080, 1920, 972, 546},    // portrait
                                           FitCase{1280, 720, 1024, 600, 921, 518},     // small
                                           FitCase{1920, 1080, 1366, 768, 1228, 691},   // laptop
                                           FitCase{1280, 720, 1280, 720, 1280, 720}));  // exact

}  // namespace
}  // namespace engine
