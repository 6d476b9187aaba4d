// The window back-end on SDL's dummy video driver with the software renderer: no display is
// needed, and the pixels must equal the offscreen back-end's.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/backend/headless/headless_runner.h"
#include "engine/backend/headless/offscreen_target.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/render_service.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// Has to run before a window is installed, because SDL picks its drivers at start-up. The last
// argument of 1 replaces values already in the environment, and they stay set for later tests in
// the same process. The third variable keeps SDL from backing the window's surface with an
// accelerated renderer.
void PinDummyVideo() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
}

// A hidden 1920x1080 window drawn in software, pixel for pixel the design screen (larger than
// the dummy driver's display, so not fitted to it).
SdlWindow::Options DesignSizeWindow() {
  SdlWindow::Options options;
  options.width = 1920;
  options.height = 1080;
  options.fitDisplay = false;
  options.softwareRenderer = true;
  options.vsync = false;
  options.hidden = true;
  return options;
}

// Fills a scene with a rotated sprite, a partly filled image and a text, so a pixel comparison
// covers quite different kinds of drawing. It uses no random or timed values, so two engines given
// this call hold the same scene. Gauge and label are children of the canvas, whose reference must
// stay valid while more objects are created.
void BuildScene(Scene& scene) {
  auto& cam = scene.CreateObject("Main Camera");
  cam.localPosition = {0, 0, -10};
  auto& camera = cam.AddComponent<Camera>();
  camera.orthographicSize = 5.4f;
  camera.backgroundColor = Color::FromBytes(30, 60, 90);
  auto& s = scene.CreateObject("Sprite");
  s.localPosition = {-3, 1, 0};
  s.localEulerAngles = {0, 0, 30};
  s.AddComponent<SpriteRenderer>().sprite =
      std::make_shared<Sprite>(Texture::Solid(120, 60, Color::FromBytes(250, 120, 0)));
  auto& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  auto& node = scene.CreateObject("Gauge", &canvas);
  node.AddComponent<RectTransform>().sizeDelta = {300, 300};
  auto& image = node.AddComponent<Image>();
  image.type = ImageType::Filled;
  image.fillAmount = 0.6f;
  image.color = Color::FromBytes(200, 0, 200);
  auto& label = scene.CreateObject("Label", &canvas);
  auto& rt = label.AddComponent<RectTransform>();
  rt.sizeDelta = {600, 80};
  rt.SetAnchoredPosition({0, -300});
  auto& text = label.AddComponent<Text>();
  text.text = "Loopstage";
}

TEST(RenderWindow, DrawsTheSamePixelsAsTheOffscreenBackEnd) {
  PinDummyVideo();
  // Declared outside the blocks so the pictures outlive the engines that drew them; each engine is
  // gone before the next one starts.
  std::shared_ptr<Texture> offscreen, windowed;
  {
    HeadlessRunner runner;
    RenderService& render = OffscreenTarget::Install(runner.GetEngine());
    BuildScene(runner.GetScene());
    offscreen = render.CaptureFrame();
  }
  {
    HeadlessRunner runner;
    RenderService* render = SdlWindow::Install(runner.GetEngine(), DesignSizeWindow());
    ASSERT_NE(render, nullptr);
    BuildScene(runner.GetScene());
    windowed = render->CaptureFrame();
  }
  ASSERT_TRUE(offscreen && windowed);
  ASSERT_EQ(windowed->Width(), 1920);
  ASSERT_EQ(windowed->Height(), 1080);
  // The match is exact, with no tolerance for rounding. Counting on past the first mismatch lets a
  // failure show how much of the picture differs.
  size_t differing = 0;
  for (size_t i = 0; i < offscreen->Pixels().size(); ++i)
    if (offscreen->Pixels()[i] != windowed->Pixels()[i]) ++differing;
  EXPECT_EQ(differing, 0u);
}

// A window's surface keeps its pixels between frames: a frame that puts back only what moved
// over the kept still layers shows what drawing the whole frame again shows.
TEST(RenderWindow, StillLayersKeptBetweenFramesMatchTheWholeFrame) {
  PinDummyVideo();
  HeadlessRunner whole;
  RenderService& reference = OffscreenTarget::Install(whole.GetEngine());
  // The reference draws everything afresh for each picture, so it cannot share a mistake made in
  // keeping layers.
  reference.keepStillLayers = false;
  BuildScene(whole.GetScene());
  HeadlessRunner kept;
  RenderService* window = SdlWindow::Install(kept.GetEngine(), DesignSizeWindow());
  ASSERT_NE(window, nullptr);
  BuildScene(kept.GetScene());
  // Adds the one moving object, the same in both scenes. Its colour is translucent, so old pixels
  // not put back beneath it would shine through. The scene owns the object; the returned pointer
  // is good while its runner lives.
  auto walker = [](HeadlessRunner& runner) {
    auto& o = runner.GetScene().CreateObject("Walker");
    o.AddComponent<SpriteRenderer>().sprite =
        std::make_shared<Sprite>(Texture::Solid(80, 160, Color::FromBytes(0, 220, 90, 180)));
    return &o;
  };
  SceneObject* walkers[] = {walker(whole), walker(kept)};
  // Frames 0 to 39 give the window a history of kept pixels, and frames 40 to 45 are compared. The
  // walker moves 0.25 a frame, from -6 to 4 at frame 40 and 5.25 at frame 45. Both walkers move
  // even while the reference is not drawn, so the scenes agree when the comparison starts.
  for (int k = 0; k < 46; ++k) {
    for (SceneObject* w : walkers) w->localPosition = {-6.0f + 0.25f * static_cast<float>(k), 0, 0};
    if (k < 40) {
      window->RenderFrame();
      continue;
    }
    const auto a = window->CaptureFrame(), b = reference.CaptureFrame();
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->Pixels() == b->Pixels()) << "frame " << k;
    // Read before the next RenderFrame, so the count belongs to the picture just compared. Without
    // this check the test would also pass if the window simply redrew everything.
    EXPECT_GE(window->LastKeptCount(), 3u) << "frame " << k;  // the stage, gauge and label
    // Draws an ordinary frame after the capture, so that the next comparison again follows one, as
    // the first does.
    window->RenderFrame();
  }
}

// The scale is the smaller of 960 / 1920 = 0.5 and 960 / 1080, so the picture is 960x540 with bars
// of (960 - 540) / 2 = 210 rows. Rows 100 and 860 fall in the bars, while row 480 lies in the
// picture. Column 20 there shows the camera's background, clear of the objects, and proves there
// is no bar at the side.
TEST(RenderWindow, SmallerWindowLetterboxesTheDesignScreen) {
  PinDummyVideo();
  HeadlessRunner runner;
  SdlWindow::Options options = DesignSizeWindow();
  options.width = 960;
  options.height = 960;
  RenderService* render = SdlWindow::Install(runner.GetEngine(), options);
  ASSERT_NE(render, nullptr);
  BuildScene(runner.GetScene());
  auto frame = render->CaptureFrame();
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->Width(), 960);
  // 1920x1080 scaled by one half: 540 rows in the middle, black bars above and below.
  EXPECT_EQ(frame->PixelAt(480, 100), Color::Black());
  EXPECT_EQ(frame->PixelAt(480, 860), Color::Black());
  EXPECT_EQ(frame->PixelAt(20, 480), Color::FromBytes(30, 60, 90));
}

TEST(RenderWindow, MouseEventsBecomePointerEventsOnTheDesignScreen) {
  PinDummyVideo();
  HeadlessRunner runner;
  SdlWindow::Options options;
  options.width = 1920;
  options.height = 1080;
  options.softwareRenderer = true;
  options.vsync = false;
  options.hidden = true;
  ASSERT_NE(SdlWindow::Install(runner.GetEngine(), options), nullptr);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  // SDL gives mouse events made from touches a special id; 0 marks this as an ordinary mouse.
  e.button.which = 0;
  e.button.x = 100;
  e.button.y = 200;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  // The press waits in SDL's queue until a frame handles it, and the Began phase is checked right
  // after that same frame.
  runner.Frames(1);
  // The test adds no Input itself, so it relies on the engine already having one once the window
  // is installed.
  const Input* input = runner.GetEngine().GetService<Input>();
  ASSERT_EQ(input->TouchCount(), 1);
  EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input->GetTouch(0).position, (Vec2{100, 880}));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // Closing the window is also handled within a frame: it marks the engine as quitting and leaves
  // the process running, so the check can follow.
  runner.Frames(1);
  EXPECT_TRUE(runner.GetEngine().IsQuitting());
}

}  // namespace
}  // namespace engine
