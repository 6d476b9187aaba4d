// One frame of the game screen drawn at 1920x1080 by both headless renderers (the offscreen
// picture and a window under a display-less video driver): ten animated characters on the
// stage, the scrolling character bar with its icons, and the screen's buttons, labels and
// battle score bar. The reference is a bare SDL loop making the very drawing calls the engine
// made for that frame (recorded once), with the same textures at the same places.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/backend/headless/headless_runner.h"
#include "engine/backend/headless/offscreen_target.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_service.h"
#include "engine/render/skeleton_animation.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "sdl_record.h"

namespace {

using namespace engine;

// The pivot is a fraction of the sprite's size, so the default is its middle; the limbs below pass
// {0.5f, 0.9f} instead.
std::shared_ptr<Sprite> Part(int w, int h, uint8_t r, uint8_t g, uint8_t b,
                             Vec2 pivot = {0.5f, 0.5f}) {
  // A soft-edged disc, so blending does real work as the generated art does.
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Samples at pixel centres and divides by each side's own length, so a part that is not
      // square becomes an ellipse. d is 0 in the middle and 1 where the ellipse meets the
      // picture's edges; the corners lie beyond 1.
      const float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
      const float d = std::sqrt(dx * dx + dy * dy) * 2;
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = r;
      p[1] = g;
      p[2] = b;
      // Opaque up to d = 0.9, then a linear ramp down to nothing at 1: 0.1 * 2550 = 255 at the
      // start of the ramp, and about 127 at d = 0.95. The d >= 1 test comes first, as a negative
      // product must not be cast to uint8_t.
      p[3] = static_cast<uint8_t>(d >= 1 ? 0 : d > 0.9f ? (1 - d) * 2550 : 255);
    }
  return std::make_shared<Sprite>(std::make_shared<Texture>(w, h, std::move(rgba)), 100.0f, pivot);
}

// Bones are known by their position in the order they are pushed: parent 0 is the body, and the
// mouth's parent 1 is the head. The timelines' leading numbers 1, 2, 3 and 6 match head, armL,
// armR and mouth in that order, so a bone inserted in between means renumbering both.
std::shared_ptr<SkeletonData> Figure() {
  auto data = std::make_shared<SkeletonData>();
  auto bone = [&](const char* name, int parent, Vec2 at, std::shared_ptr<Sprite> part, int order) {
    BoneData b;
    b.name = name;
    b.parent = parent;
    b.position = at;
    b.part = std::move(part);
    b.drawOrder = order;
    data->bones.push_back(b);
  };
  bone("body", -1, {0, 0}, Part(140, 200, 80, 160, 220), 1);
  bone("head", 0, {0, 1.3f}, Part(120, 120, 240, 200, 160), 2);
  bone("armL", 0, {-0.7f, 0.4f}, Part(50, 140, 80, 160, 220, {0.5f, 0.9f}), 0);
  bone("armR", 0, {0.7f, 0.4f}, Part(50, 140, 80, 160, 220, {0.5f, 0.9f}), 0);
  bone("legL", 0, {-0.35f, -0.9f}, Part(60, 120, 40, 60, 90, {0.5f, 0.9f}), 0);
  bone("legR", 0, {0.35f, -0.9f}, Part(60, 120, 40, 60, 90, {0.5f, 0.9f}), 0);
  bone("mouth", 1, {0, -0.25f}, Part(40, 20, 120, 20, 20), 3);
  AnimationData sing;
  sing.name = "sing";
  sing.duration = 1;
  // The first and last keys of the head are equal (-8 and {0, 0}) and lie at 0 and at the duration
  // of 1, so the looped animation closes without a jump. The arms' keys do the same, mirrored
  // against each other.
  sing.timelines.push_back(
      {1, {{0, -8}, {0.5f, 8}, {1, -8}}, {{0, {0, 0}}, {0.5f, {0, 0.08f}}, {1, {0, 0}}}, {}});
  sing.timelines.push_back({2, {{0, 20}, {0.5f, -20}, {1, 20}}, {}, {}});
  sing.timelines.push_back({3, {{0, -20}, {0.5f, 20}, {1, -20}}, {}, {}});
  // The mouth has only scale keys, reaching double height at 0.25 and back to normal at 0.5; the
  // second half of the loop has no keys of its own.
  sing.timelines.push_back({6, {}, {}, {{0, {1, 1}}, {0.25f, {1, 2}}, {0.5f, {1, 1}}}});
  data->animations.push_back(sing);
  return data;
}

// Makes a child object with a RectTransform and returns that component; callers add images, text
// and further children through its Object().
RectTransform& Node(Scene& scene, SceneObject& parent, const char* name, Vec2 at, Vec2 size) {
  auto& o = scene.CreateObject(name, &parent);
  auto& rt = o.AddComponent<RectTransform>();
  rt.sizeDelta = size;
  rt.SetAnchoredPosition(at);
  return rt;
}

struct GameScreen {
  HeadlessRunner runner;
  RenderService& render;

  static RenderService& Target(Engine& engine, bool window) {
    if (!window) return OffscreenTarget::Install(engine, 1920, 1080, true);
    SdlWindow::Options options;
    options.width = 1920;
    options.height = 1080;
    options.vsync = false;
    options.softwareRenderer = true;
    options.hidden = true;
    options.remember = false;
    options.fitDisplay = false;  // 1920x1080 pixels, not shrunk to a small display-less screen
    RenderService* service = SdlWindow::Install(engine, options);
    if (!service) std::abort();
    return *service;
  }

  // Parts drawn (for the breakdown runs): 1 characters, 2 bar, 4 buttons and bars, 8 backdrop.
  explicit GameScreen(int parts = 15, bool window = false)
      : render(Target(runner.GetEngine(), window)) {
    Scene& scene = runner.GetScene();
    auto& stageCam = scene.CreateObject("Main Camera");
    stageCam.localPosition = {0, 0, -10};
    stageCam.AddComponent<Camera>().orthographicSize = 5.4f;
    auto& uiCam = scene.CreateObject("UI Camera");
    uiCam.localPosition = {30, -1, -10};
    auto& ui = uiCam.AddComponent<Camera>();
    ui.orthographicSize = 5.4f;
    ui.clearColor = false;
    ui.depth = 1;

    auto& background = scene.CreateObject("Background");
    background.SetActive((parts & 8) != 0);
    background.localPosition = {0, 0, 5};
    background.AddComponent<SpriteRenderer>().sprite =
        std::make_shared<Sprite>(Texture::Solid(960, 540, Color::FromBytes(60, 30, 90)));
    background.localScale = {2, 2, 1};
    // The loudspeakers either side of the stage: still, soft-edged, blended over the backdrop.
    auto speaker = Part(260, 420, 30, 30, 40);
    for (float x : {-8.0f, 8.0f}) {
      auto& o = scene.CreateObject("Speaker");
      o.SetActive((parts & 8) != 0);
      o.localPosition = {x, -1.5f, 4};
      o.AddComponent<SpriteRenderer>().sprite = speaker;
    }

    auto figure = Figure();
    for (int i = 0; i < 10; ++i) {
      auto& o = scene.CreateObject("Character" + std::to_string(i));
      o.SetActive((parts & 1) != 0);
      o.localPosition = {-7.2f + 1.6f * static_cast<float>(i % 5) * 2.0f,
                         i < 5 ? 0.5f : 3.5f - 1.5f, 0};
      o.localScale = {0.7f, 0.7f, 1};
      auto& s = o.AddComponent<SkeletonAnimation>();
      s.SetSkeletonData(figure);
      s.SetAnimation("sing", true);
      s.SetAnimationTime(0.1f * static_cast<float>(i));
    }

    auto& canvasObject = scene.CreateObject("GameUICanvas");
    auto& canvas = canvasObject.AddComponent<Canvas>();
    canvas.renderMode = RenderMode::ScreenSpaceCamera;
    canvas.worldCamera = &ui;
    canvas.planeDistance = 10;
    canvas.UpdateLayout();

    // The character bar: a masked viewport scrolling a row of 24 items.
    auto& view = Node(scene, canvasObject, "Bar", {0, -440}, {1800, 200});
    view.Object().SetActive((parts & 2) != 0);
    view.Object().AddComponent<Image>().color = Color::FromBytes(20, 20, 40, 200);
    view.Object().AddComponent<RectMask>();
    auto& scroll = view.Object().AddComponent<ScrollRect>();
    auto& content = Node(scene, view.Object(), "Content", {-900, 0}, {24 * 180, 200});
    content.pivot = {0, 0.5f};
    content.SetAnchoredPosition({-900, 0});
    scroll.content = &content;
    scroll.vertical = false;
    auto icon = Part(160, 160, 250, 180, 60);
    for (int i = 0; i < 24; ++i) {
      auto& item =
          Node(scene, content.Object(), "Item", {-24 * 90 + 90 + 180.0f * i, 0}, {170, 170});
      item.Object().AddComponent<Image>().sprite = icon;
      auto& iconNode = Node(scene, item.Object(), "Icon", {0, 0}, {150, 150});
      auto& image = iconNode.Object().AddComponent<Image>();
      image.sprite = icon;
      image.preserveAspect = true;
    }
    // Buttons and labels.
    const char* names[] = {"BtnHome", "BtnAuto", "BtnReset", "BtnUnlock", "BtnAdd"};
    for (int i = 0; i < 5; ++i) {
      auto& b = Node(scene, canvasObject, names[i], {-800 + 400.0f * i, 440}, {160, 90});
      b.Object().SetActive((parts & 4) != 0);
      b.Object().AddComponent<Image>().color = Color::FromBytes(240, 240, 240);
      b.Object().AddComponent<Button>();
      auto& label = Node(scene, b.Object(), "Text", {0, 0}, {160, 90});
      auto& text = label.Object().AddComponent<Text>();
      text.text = names[i] + 3;
      text.fontSize = 30;
      text.color = Color::Black();
    }
    // The battle score bar with its fill and marker.
    auto& score = Node(scene, canvasObject, "Mode3ScoreObject", {0, 330}, {1000, 40});
    score.Object().SetActive((parts & 4) != 0);
    score.Object().AddComponent<Image>().color = Color::FromBytes(200, 40, 40);
    auto& fill = Node(scene, score.Object(), "Fill", {0, 0}, {1000, 40});
    auto& fillImage = fill.Object().AddComponent<Image>();
    fillImage.type = ImageType::Filled;
    fillImage.fillMethod = FillMethod::Horizontal;
    fillImage.fillAmount = 0.5f;
    fillImage.color = Color::FromBytes(40, 40, 200);
    auto& gauge = Node(scene, canvasObject, "Gauge", {850, 330}, {80, 80});
    gauge.Object().SetActive((parts & 4) != 0);
    auto& radial = gauge.Object().AddComponent<Image>();
    radial.type = ImageType::Filled;
    radial.fillAmount = 0.7f;
  }
};

// Arguments: the parts drawn, and 1 for the window renderer (0: the offscreen picture). The
// frames timed are those of a screen shown for a second already, as the game's screen mostly
// is: its textures uploaded, its labels rasterised and what stands still kept in a picture.
void BM_GameScreenFrame(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  GameScreen screen(static_cast<int>(state.range(0)), state.range(1) != 0);
  screen.runner.Frames(60);
  for (auto _ : state) {
    screen.runner.Frames(1);
    benchmark::DoNotOptimize(screen.render.FramesRendered());
  }
  state.counters["triangles"] = static_cast<double>(screen.render.LastTriangleCount());
  state.counters["kept"] = static_cast<double>(screen.render.LastKeptCount());
}

// The same frame as a bare SDL loop: the drawing calls of one engine frame, replayed. They are
// recorded in the fourth frame, before any layer has stood still long enough to be kept in a
// picture: the calls the engine makes when it draws everything.
void BM_BareSdlFrame(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  GameScreen screen(15, state.range(0) != 0);
  // These frames come before Start so that first-use work such as texture uploads is done by the
  // time the one recorded frame is drawn.
  screen.runner.Frames(3);
  bench::SdlRecord::Start();
  screen.runner.Frames(1);
  bench::SdlRecord::Stop();
  // screen has to outlive this loop: the recorded calls hold raw pointers to its renderer and
  // textures.
  for (auto _ : state) {
    bench::SdlRecord::Replay();
    benchmark::ClobberMemory();
  }
  state.counters["calls"] = static_cast<double>(bench::SdlRecord::Calls());
}

// 15 is 1 + 2 + 4 + 8, all parts of the screen.
BENCHMARK(BM_GameScreenFrame)
    ->Name("render/offscreen/ours")
    ->Args({15, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSdlFrame)->Name("render/offscreen/bare")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameScreenFrame)
    ->Name("render/window/ours")
    ->Args({15, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSdlFrame)->Name("render/window/bare")->Arg(1)->Unit(benchmark::kMillisecond);
// The breakdown, offscreen: each part over the cleared screen (0 nothing, 1 characters, 2 bar,
// 4 buttons and score bar, 8 backdrop).
BENCHMARK(BM_GameScreenFrame)
    ->Name("render/parts")
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({4, 0})
    ->Args({8, 0})
    ->Unit(benchmark::kMillisecond);

// Uses the default screen, all parts offscreen, with automatic rendering turned off; the
// CaptureFrame call is inside the timed loop, so its cost counts in every iteration.
void BM_GameScreenFrameWithReadBack(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  GameScreen screen;
  screen.render.renderEveryFrame = false;
  screen.runner.Frames(3);
  for (auto _ : state) {
    screen.runner.Frames(1);
    auto frame = screen.render.CaptureFrame();
    benchmark::DoNotOptimize(frame);
  }
}
BENCHMARK(BM_GameScreenFrameWithReadBack)
    ->Name("render/offscreen/with_read_back")
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The window renderer needs no display: SDL's display-less drivers give it a framebuffer.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("SDL_VIDEODRIVER", "dummy", 0);
  // Initialize takes out the flags it knows, so whatever is left is a mistyped argument and ends
  // the run with 1 before anything is measured. The video driver is chosen above, before any
  // benchmark creates a window.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
