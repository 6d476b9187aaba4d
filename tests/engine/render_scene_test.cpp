#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/headless/headless_runner.h"
#include "engine/backend/headless/offscreen_target.h"
#include "engine/render/camera.h"
#include "engine/render/render_service.h"
#include "engine/render/skeleton_animation.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

constexpr Color kBackground = Color::FromBytes(20, 20, 20);

bool Near(Color a, Color b, float tolerance = 0.03f) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// Screen pixel (origin bottom left) of a captured frame.
Color At(const Texture& frame, int x, int y) {
  return frame.PixelAt(x, frame.Height() - 1 - y);
}

std::shared_ptr<Sprite> SolidSprite(int w, int h, Color c, Vec2 pivot = {0.5f, 0.5f}) {
  return std::make_shared<Sprite>(Texture::Solid(w, h, c), 100.0f, pivot);
}

// The stage camera at the origin and the UI camera 30 units right and 1 down, both showing
// 10.8 units of height (100 pixels a unit on the 1920x1080 screen).
struct StageAndUi {
  HeadlessRunner runner;
  RenderService& render;
  Camera* stage = nullptr;
  Camera* ui = nullptr;
  Canvas* canvas = nullptr;

  StageAndUi() : render(OffscreenTarget::Install(runner.GetEngine())) {
    Scene& scene = runner.GetScene();
    auto& stageObject = scene.CreateObject("Main Camera");
    stageObject.tag = "MainCamera";
    stageObject.localPosition = {0, 0, -10};
    stage = &stageObject.AddComponent<Camera>();
    stage->orthographicSize = 5.4f;
    stage->backgroundColor = kBackground;

    auto& uiObject = scene.CreateObject("UI Camera");
    uiObject.localPosition = {30, -1, -10};
    ui = &uiObject.AddComponent<Camera>();
    ui->orthographicSize = 5.4f;
    ui->clearColor = false;
    ui->depth = 1;

    auto& canvasObject = scene.CreateObject("GameUICanvas");
    canvas = &canvasObject.AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = ui;
    canvas->planeDistance = 10;
    canvas->UpdateLayout();
  }

  template <typename T>
  T& UiNode(const std::string& name, Vec2 anchored, Vec2 size) {
    auto& o = runner.GetScene().CreateObject(name, &canvas->Object());
    auto& rt = o.AddComponent<RectTransform>();
    rt.sizeDelta = size;
    rt.SetAnchoredPosition(anchored);
    return o.AddComponent<T>();
  }
};

std::shared_ptr<SkeletonData> SingingFigure() {
  auto data = std::make_shared<SkeletonData>();
  BoneData body;
  body.name = "body";
  body.part = SolidSprite(40, 80, Color::FromBytes(0, 200, 0));
  BoneData arm;
  arm.name = "arm";
  arm.parent = 0;
  arm.position = {0.5f, 0};
  arm.part = SolidSprite(60, 20, Color::FromBytes(0, 0, 255), {0, 0.5f});
  arm.drawOrder = 1;
  data->bones = {body, arm};
  AnimationData sing;
  sing.name = "sing";
  sing.duration = 1;
  BoneTimeline swing;
  swing.bone = 1;
  swing.rotate = {{0, 0}, {1, 90}};
  sing.timelines.push_back(swing);
  data->animations.push_back(sing);
  return data;
}

TEST(RenderScene, DrawsSpritesSkeletonFilledImagesAndText) {
  StageAndUi s;
  Scene& scene = s.runner.GetScene();

  auto& sprite = scene.CreateObject("Red");
  sprite.localPosition = {-5, 2, 0};
  sprite.AddComponent<SpriteRenderer>().sprite = SolidSprite(100, 100, Color::FromBytes(255, 0, 0));

  auto& figure = scene.CreateObject("Figure");
  figure.localPosition = {2, 0, 0};
  auto& skeleton = figure.AddComponent<SkeletonAnimation>();
  skeleton.SetSkeletonData(SingingFigure());
  ASSERT_TRUE(skeleton.SetAnimation("sing", true));

  auto& bar = s.UiNode<Image>("Bar", {-600, -300}, {200, 100});
  bar.color = Color::FromBytes(255, 255, 0);
  bar.type = ImageType::Filled;
  bar.fillMethod = FillMethod::Horizontal;
  bar.fillAmount = 0.5f;

  auto& gauge = s.UiNode<Image>("Gauge", {600, -300}, {200, 200});
  gauge.color = Color::FromBytes(255, 0, 255);
  gauge.type = ImageType::Filled;
  gauge.fillMethod = FillMethod::Radial360;
  gauge.fillOrigin = 0;  // from the bottom, clockwise: the lower left quarter first
  gauge.fillAmount = 0.25f;

  auto& label = s.UiNode<Text>("Label", {0, 300}, {800, 120});
  label.text = "Xin chào Loopstage";
  label.fontSize = 48;
  label.color = Color::White();

  s.runner.RunSeconds(0.5);  // the arm is half way: 45 degrees
  EXPECT_NEAR(skeleton.AnimationTime(), 0.5f, 1e-3f);

  auto frame = s.render.CaptureFrame();
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->Width(), 1920);
  ASSERT_EQ(frame->Height(), 1080);
  const std::string png = std::string(LOOPSTAGE_TEST_ARTIFACTS) + "/render_scene.png";
  ASSERT_TRUE(frame->SavePng(png));

  // Sprite: 1 unit square around (-5, 2) -> pixels (450..550, 690..790).
  EXPECT_TRUE(Near(At(*frame, 460, 740), Color::FromBytes(255, 0, 0)));
  EXPECT_TRUE(Near(At(*frame, 560, 740), kBackground));
  // Skeleton: body around (2, 0); arm from (2.5, 0) at 45 degrees.
  EXPECT_TRUE(Near(At(*frame, 1160, 540), Color::FromBytes(0, 200, 0)));
  EXPECT_TRUE(Near(At(*frame, 1210 + 28, 540 + 28), Color::FromBytes(0, 0, 255)));
  EXPECT_TRUE(Near(At(*frame, 1210 + 50, 542), kBackground));  // where the arm rests at 0
  // Horizontal fill: the left half of (260..460, 190..290).
  EXPECT_TRUE(Near(At(*frame, 300, 240), Color::FromBytes(255, 255, 0)));
  EXPECT_TRUE(Near(At(*frame, 420, 240), kBackground));
  // Radial fill of a quarter: the lower left quarter of (1460..1660, 140..340).
  EXPECT_TRUE(Near(At(*frame, 1510, 190), Color::FromBytes(255, 0, 255)));
  EXPECT_TRUE(Near(At(*frame, 1610, 190), kBackground));
  EXPECT_TRUE(Near(At(*frame, 1510, 290), kBackground));

  // Text: the lit pixels fill the measured text box, centred on (960, 840).
  const Vec2 size = label.PreferredSize();
  ASSERT_GT(size.x, 300);
  int x0 = 1920, y0 = 1080, x1 = -1, y1 = -1;
  for (int y = 700; y < 980; ++y)
    for (int x = 300; x < 1620; ++x)
      if (const Color c = At(*frame, x, y); c.r > 0.5f && c.g > 0.5f && c.b > 0.5f) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  ASSERT_GE(x1, 0) << "no text drawn";
  const float left = 960 - size.x / 2, right = 960 + size.x / 2;
  const float bottom = 840 - size.y / 2, top = 840 + size.y / 2;
  EXPECT_GE(x0, left - 2);
  EXPECT_LE(x1, right + 2);
  EXPECT_GE(y0, bottom - 2);
  EXPECT_LE(y1, top + 2);
  EXPECT_GT(x1 - x0, size.x * 0.9f);
  EXPECT_GT(y1 - y0, size.y * 0.4f);  // capitals and the accent of "à" rise well above the base

  // The PNG on disk holds the same frame.
  auto reread = Texture::LoadPng(png);
  ASSERT_TRUE(reread);
  EXPECT_EQ(reread->PixelAt(460, 1079 - 740), frame->PixelAt(460, 1079 - 740));
}

TEST(RenderScene, UiAndStageShareOneWorldSpaceOffsetByThirtyAndMinusOne) {
  StageAndUi s;
  auto& marker = s.UiNode<Image>("Marker", {-321, 123}, {10, 10});
  const Vec3 ui = marker.Object().WorldPosition();
  const Vec3 onScreen = s.ui->WorldToScreenPoint(ui);
  const Vec3 stageSeen = s.stage->WorldToScreenPoint({ui.x - 30, ui.y + 1, 0});
  EXPECT_NEAR(onScreen.x, stageSeen.x, 1e-2f);
  EXPECT_NEAR(onScreen.y, stageSeen.y, 1e-2f);
  EXPECT_NEAR(onScreen.x, 960 - 321, 1e-2f);
  EXPECT_NEAR(onScreen.y, 540 + 123, 1e-2f);
}

TEST(RenderScene, SkeletonTintColoursEveryPart) {
  StageAndUi s;
  auto& figure = s.runner.GetScene().CreateObject("Figure");
  auto& skeleton = figure.AddComponent<SkeletonAnimation>();
  skeleton.SetSkeletonData(SingingFigure());
  skeleton.GetSkeleton()->SetColor({0.5f, 0.5f, 0.5f, 1});
  auto frame = s.render.CaptureFrame();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(Near(At(*frame, 960, 540), Color::FromBytes(0, 100, 0), 0.02f));
  EXPECT_TRUE(Near(At(*frame, 960 + 80, 540), Color::FromBytes(0, 0, 128), 0.02f));
}

// Screens drawn in turn with pictures read from files, far more of them than the renderer
// keeps uploaded: each comes back right when shown again, and its file's pixels with it.
TEST(RenderScene, PicturesFromFilesComeBackWhenShownAgain) {
  StageAndUi s;
  Scene& scene = s.runner.GetScene();
  const std::string dir = std::string(LOOPSTAGE_TEST_ARTIFACTS) + "/render_scene_files";
  std::filesystem::create_directories(dir);
  const Color colours[] = {Color::FromBytes(250, 10, 10), Color::FromBytes(10, 250, 10),
                           Color::FromBytes(10, 10, 250)};
  std::vector<SceneObject*> screens;
  std::vector<std::shared_ptr<Texture>> pictures;
  for (int i = 0; i < 3; ++i) {
    const std::string path = dir + "/screen" + std::to_string(i) + ".png";
    ASSERT_TRUE(Texture::Solid(1600, 900, colours[i])->SavePng(path));
    auto picture = Texture::LoadPng(path);
    ASSERT_TRUE(picture);
    pictures.push_back(picture);
    auto& screen = scene.CreateObject("Screen " + std::to_string(i));
    // Filling the 1920 x 1080 screen: drawn through a scaled copy.
    screen.AddComponent<SpriteRenderer>().sprite =
        std::make_shared<Sprite>(picture, 1600.0f / 19.2f);
    screens.push_back(&screen);
  }
  for (int round = 0; round < 2; ++round) {
    for (int shown = 0; shown < 3; ++shown) {
      for (int i = 0; i < 3; ++i) screens[static_cast<size_t>(i)]->SetActive(i == shown);
      auto frame = s.render.CaptureFrame();
      ASSERT_TRUE(frame);
      for (auto [x, y] : {std::pair{5, 5}, {960, 540}, {1914, 1074}})
        EXPECT_TRUE(Near(At(*frame, x, y), colours[shown])) << "screen " << shown << " at " << x;
    }
  }
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(Near(pictures[static_cast<size_t>(i)]->PixelAt(800, 450), colours[i]));
}

TEST(RenderScene, OnDemandTargetDrawsOnlyWhenAsked) {
  StageAndUi s;
  s.runner.Frames(3);
  EXPECT_EQ(s.render.FramesRendered(), 0);
  s.render.renderEveryFrame = true;
  s.runner.Frames(2);
  EXPECT_EQ(s.render.FramesRendered(), 2);
}

}  // namespace
}  // namespace engine

#include "engine/ui/rect_mask.h"

namespace engine {
namespace {

TEST(RenderScene, MaskClipsItsChildrenAndRotatedPartsStayWhole) {
  StageAndUi s;
  auto& view = s.UiNode<Image>("Viewport", {0, 0}, {400, 200});
  view.color = Color::FromBytes(0, 0, 80);
  view.Object().AddComponent<RectMask>();
  auto& item = s.runner.GetScene().CreateObject("Item", &view.Object());
  auto& rt = item.AddComponent<RectTransform>();
  rt.sizeDelta = {300, 100};
  rt.SetAnchoredPosition({150, 0});  // spans x 0..300 in the 400-wide view: half outside
  item.AddComponent<Image>().color = Color::FromBytes(0, 255, 0);

  auto& turned = s.runner.GetScene().CreateObject("Turned");
  turned.localPosition = {-5, -3, 0};
  turned.localEulerAngles = {0, 0, 45};
  turned.AddComponent<SpriteRenderer>().sprite = SolidSprite(100, 100, Color::FromBytes(255, 0, 0));

  auto frame = s.render.CaptureFrame();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(Near(At(*frame, 960 + 150, 540), Color::FromBytes(0, 255, 0)));
  EXPECT_TRUE(Near(At(*frame, 960 + 250, 540), kBackground));  // clipped off at x = 200
  EXPECT_TRUE(Near(At(*frame, 960 - 100, 540), Color::FromBytes(0, 0, 80)));
  // A square turned by 45 degrees reaches 0.7 units along the axes, not its corners.
  EXPECT_TRUE(Near(At(*frame, 460 + 65, 240), Color::FromBytes(255, 0, 0)));
  EXPECT_TRUE(Near(At(*frame, 460 + 45, 240 + 45), kBackground));
}

}  // namespace
}  // namespace engine

#include <fstream>

#include "engine/platform/log.h"

namespace engine {
namespace {

// A picture whose file is cut short after it was opened: reading its pixels fails and says so,
// which shows whether a frame read it at all.
std::shared_ptr<Sprite> BrokenFileSprite(const std::string& name) {
  const std::string dir = std::string(LOOPSTAGE_TEST_ARTIFACTS) + "/render_scene_cover";
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/" + name + ".png";
  EXPECT_TRUE(Texture::Solid(400, 400, Color::FromBytes(255, 0, 0))->SavePng(path));
  auto picture = Texture::LoadPng(path);
  EXPECT_TRUE(picture);
  std::filesystem::resize_file(path, 40);
  return std::make_shared<Sprite>(picture, 100.0f);
}

struct Cover {
  const char* name;
  Vec2 size;
  float alpha;
  float turn;  // degrees
  bool hides;
};

// What a plain colour over the whole screen hides is not drawn: neither the stage nor the
// screens under it read their pictures while it is up, and the colour reaches every pixel. A
// cover that is see-through, short of an edge or turned hides nothing; what comes after it is
// drawn either way.
TEST(RenderScene, AnOpaqueFillOverTheWholeScreenHidesWhatIsUnderIt) {
  const Cover covers[] = {
      {"whole", {1920, 1080}, 1.0f, 0, true},        {"beyond", {2400, 1300}, 1.0f, 0, true},
      {"translucent", {1920, 1080}, 0.5f, 0, false}, {"short", {1900, 1080}, 1.0f, 0, false},
      {"turned", {1920, 1080}, 1.0f, 10, false},
  };
  const Color fill = Color::FromBytes(0, 0, 200);
  for (const Cover& c : covers) {
    SCOPED_TRACE(c.name);
    StageAndUi s;
    auto& stageSprite = s.runner.GetScene().CreateObject("StageSprite");
    stageSprite.AddComponent<SpriteRenderer>().sprite =
        BrokenFileSprite(std::string(c.name) + "-stage");
    auto& icon = s.UiNode<Image>("Icon", {-400, 0}, {200, 200});
    icon.sprite = BrokenFileSprite(std::string(c.name) + "-icon");
    auto& cover = s.UiNode<Image>("Cover", {0, 0}, c.size);
    cover.color = Color{fill.r, fill.g, fill.b, c.alpha};
    cover.Object().localEulerAngles = {0, 0, c.turn};
    auto& above = s.UiNode<Image>("Above", {400, 0}, {200, 200});
    above.color = Color::FromBytes(0, 255, 0);

    LogCapture log;
    auto frame = s.render.CaptureFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(log.Contains("cannot load picture"), !c.hides);
    EXPECT_TRUE(Near(At(*frame, 960 + 400, 540), Color::FromBytes(0, 255, 0)));
    if (c.hides) {
      for (auto [x, y] : {std::pair{0, 0}, {960, 540}, {960 - 400, 540}, {1919, 1079}})
        EXPECT_TRUE(Near(At(*frame, x, y), fill)) << x << "," << y;
    } else {
      EXPECT_FALSE(Near(At(*frame, 1919, 1079), fill));  // a corner of the screen shows through
    }
  }
}

// A picture whose pixels differ everywhere, so a blend or copy that went wrong shows.
std::shared_ptr<Sprite> Gradient(int w, int h, uint8_t alpha) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / w);
      p[1] = static_cast<uint8_t>(y * 255 / h);
      p[2] = static_cast<uint8_t>((x + y) % 256);
      p[3] = alpha;
    }
  return std::make_shared<Sprite>(std::make_shared<Texture>(w, h, std::move(rgba)), 100.0f);
}

// A stage whose backdrop and speaker stand still while a figure moves, one frame at a time.
struct StillStage : StageAndUi {
  SpriteRenderer* backdrop = nullptr;
  SceneObject* figure = nullptr;
  StillStage() {
    Scene& scene = runner.GetScene();
    auto add = [&](const char* name, std::shared_ptr<Sprite> sprite, int order) {
      auto& o = scene.CreateObject(name);
      auto& r = o.AddComponent<SpriteRenderer>();
      r.sprite = std::move(sprite);
      r.sortingOrder = order;
      return &o;
    };
    backdrop = add("Backdrop", Gradient(960, 540, 255), -10)->GetComponent<SpriteRenderer>();
    backdrop->Object().localScale = {2, 2, 1};
    add("Speaker", Gradient(300, 400, 160), -5)->localPosition = {-6, -1, 0};
    figure = add("Figure", Gradient(200, 300, 220), 0);
  }
  // The figure at step `k` of its walk, then the frame.
  std::shared_ptr<Texture> Frame(int k) {
    figure->localPosition = {-5.0f + 0.1f * static_cast<float>(k % 100), 0.5f, 0};
    return render.CaptureFrame();
  }
};

bool SamePixels(const Texture& a, const Texture& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() && a.Pixels() == b.Pixels();
}

// Layers kept from earlier frames show exactly what drawing them again would, and a change to
// one of them shows in the very next frame.
TEST(RenderScene, StillLayersKeptFromEarlierFramesLookTheSameAsDrawnAnew) {
  StillStage kept;
  for (int k = 0; k < 40; ++k) kept.Frame(k);
  for (int k : {40, 41, 45}) {
    StillStage fresh;
    EXPECT_TRUE(SamePixels(*kept.Frame(k), *fresh.Frame(k))) << "frame " << k;
  }
  kept.backdrop->color = Color::FromBytes(255, 128, 128);
  StillStage fresh;
  fresh.backdrop->color = Color::FromBytes(255, 128, 128);
  EXPECT_TRUE(SamePixels(*kept.Frame(46), *fresh.Frame(46))) << "after the backdrop changed";
}

// A part faded out to nothing is not drawn at all: the frame is the frame without it, and it
// costs no copy.
TEST(RenderScene, AFadedOutPartIsNotDrawn) {
  StageAndUi s;
  auto& panel = s.UiNode<Image>("Panel", {0, 0}, {600, 400});
  panel.color = Color::FromBytes(255, 255, 255, 120);
  auto& part = s.runner.GetScene().CreateObject("Part");
  auto& sprite = part.AddComponent<SpriteRenderer>();
  sprite.sprite = SolidSprite(100, 100, Color::FromBytes(200, 0, 0));
  const auto shown = s.render.CaptureFrame();
  const size_t drawnShown = s.render.LastTriangleCount();
  sprite.color = Color::FromBytes(255, 255, 255, 0);
  const auto faded = s.render.CaptureFrame();
  EXPECT_EQ(s.render.LastTriangleCount(), drawnShown - 1);
  part.SetActive(false);
  const auto without = s.render.CaptureFrame();
  EXPECT_FALSE(SamePixels(*shown, *faded));
  EXPECT_TRUE(SamePixels(*faded, *without));
}

// The game screen in small: the still stage under a walking figure, a singing one near the
// bar, the masked bar of icons (one with a lock mark), a button with its label, and a dragged
// icon that appears when asked.
struct BarScreen : StillStage {
  RectTransform* content = nullptr;
  Image* lock = nullptr;
  Image* dragged = nullptr;
  Text* label = nullptr;
  SceneObject* singer = nullptr;

  explicit BarScreen(bool keep) {
    render.keepStillLayers = keep;
    Scene& scene = runner.GetScene();
    auto node = [&](SceneObject& parent, const char* name, Vec2 at, Vec2 size) -> RectTransform& {
      auto& o = scene.CreateObject(name, &parent);
      auto& rt = o.AddComponent<RectTransform>();
      rt.sizeDelta = size;
      rt.SetAnchoredPosition(at);
      return rt;
    };
    singer = &scene.CreateObject("Singer");
    singer->localPosition = {4, -2.2f, 0};  // just clear of the bar, its arm swinging
    auto& skeleton = singer->AddComponent<SkeletonAnimation>();
    skeleton.SetSkeletonData(SingingFigure());
    skeleton.SetAnimation("sing", true);

    auto& bar = UiNode<Image>("Bar", {0, -440}, {1800, 200});
    bar.color = Color::FromBytes(20, 20, 40, 200);
    bar.Object().AddComponent<RectMask>();
    content = &node(bar.Object(), "Content", {0, 0}, {12 * 180, 200});
    auto icon = Gradient(160, 160, 200);
    for (int i = 0; i < 12; ++i) {
      auto& item = node(content->Object(), "Item", {-990 + 180.0f * i, 0}, {150, 150});
      item.Object().AddComponent<Image>().sprite = icon;
      if (i == 2) {
        auto& mark = node(item.Object(), "Lock", {40, 40}, {50, 50});
        lock = &mark.Object().AddComponent<Image>();
        lock->color = Color::FromBytes(250, 250, 250, 180);
      }
    }
    auto& button = UiNode<Image>("BtnAuto", {-700, 440}, {200, 90});
    button.color = Color::FromBytes(240, 240, 240);
    label = &node(button.Object(), "Text", {0, 0}, {200, 90}).Object().AddComponent<Text>();
    label->text = "Auto";
    label->fontSize = 30;
    label->color = Color::Black();
    dragged = &UiNode<Image>("Dragged", {0, 0}, {150, 150});
    dragged->sprite = icon;
    dragged->Object().SetActive(false);
  }
};

// One change to the screen, made at step `k` of ten frames in a row.
struct ScreenChange {
  const char* name;
  void (*apply)(BarScreen&, int k);
};

class StillLayersAfter : public ::testing::TestWithParam<ScreenChange> {};

// Frames drawn keeping still layers in a picture are pixel for pixel the frames drawn whole,
// while the screen stands still long enough for the bar, labels and stage to be kept, through
// a change to any of them and after it, when they are kept again.
TEST_P(StillLayersAfter, FramesMatchFramesDrawnWhole) {
  const ScreenChange& change = GetParam();
  BarScreen kept(true), whole(false);
  int k = 0;
  auto compare = [&](const char* when) {
    const auto a = kept.Frame(k), b = whole.Frame(k);
    EXPECT_TRUE(SamePixels(*a, *b)) << change.name << ", " << when << ", frame " << k;
    ++k;
  };
  auto standStill = [&](const char* when) {
    for (int i = 0; i < 34; ++i, ++k) {
      kept.figure->localPosition = whole.figure->localPosition = {-5, 0.5f, 0};
      kept.render.RenderFrame();
      whole.render.RenderFrame();
    }
    compare(when);
    // The bar and its icons in view come from the picture (the stage, the button and its label
    // are five units at most).
    EXPECT_GE(kept.render.LastKeptCount(), 14u) << change.name << ", " << when;
    EXPECT_EQ(whole.render.LastKeptCount(), 0u);
  };
  standStill("before");
  for (int step = 0; step < 10; ++step) {
    change.apply(kept, step);
    change.apply(whole, step);
    compare("during");
  }
  standStill("after");
}

INSTANTIATE_TEST_SUITE_P(
    RenderScene, StillLayersAfter,
    ::testing::Values(
        ScreenChange{"the bar scrolls",
                     [](BarScreen& s, int k) {
                       s.content->SetAnchoredPosition({-35.0f * static_cast<float>(k + 1), 0});
                     }},
        ScreenChange{"a lock mark comes and goes",
                     [](BarScreen& s, int k) { s.lock->Object().SetActive(k % 3 != 0); }},
        ScreenChange{"a lock mark fades",
                     [](BarScreen& s, int k) {
                       s.lock->color = Color::FromBytes(250, 250, 250, 180 - 15 * k);
                     }},
        ScreenChange{"an icon is dragged over the bar",
                     [](BarScreen& s, int k) {
                       s.dragged->Object().SetActive(k < 9);
                       s.dragged->GetRectTransform().SetAnchoredPosition(
                           {-300.0f + 60.0f * static_cast<float>(k), -100.0f - 40.0f * k});
                     }},
        ScreenChange{"a figure walks in under the bar",
                     [](BarScreen& s, int k) {
                       s.singer->localPosition = {4, -2.2f - 0.2f * static_cast<float>(k), 0};
                     }},
        ScreenChange{"a label changes",
                     [](BarScreen& s, int k) { s.label->text = k < 5 ? "Stop" : "Auto"; }},
        ScreenChange{"the theme changes",
                     [](BarScreen& s, int k) {
                       if (k == 0) s.backdrop->sprite = Gradient(640, 360, 255);
                       s.backdrop->color = Color::FromBytes(255, 255 - 10 * k, 200);
                     }},
        ScreenChange{"the screen is resized",
                     [](BarScreen& s, int k) {
                       s.runner.GetEngine().GetService<Screen>()->SetSize(k < 6 ? 1280 : 1920,
                                                                          k < 6 ? 720 : 1080);
                     }}),
    [](const ::testing::TestParamInfo<ScreenChange>& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

}  // namespace
}  // namespace engine
