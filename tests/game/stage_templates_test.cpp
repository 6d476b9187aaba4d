#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/backend/headless/headless_runner.h"
#include "engine/backend/headless/offscreen_target.h"
#include "engine/render/camera.h"
#include "engine/render/render_service.h"
#include "engine/ui/rect_transform.h"
#include "game/scene/stage_templates.h"

namespace {

constexpr engine::Color kBackground = engine::Color::FromBytes(20, 20, 20);

// One figure copied from its template onto a stage seen by the stage camera (10.8 units high
// on a 480x270 screen), its control panel shown as it is right after placement.
struct FigureOnStage {
  engine::HeadlessRunner runner;
  engine::RenderService& render = engine::OffscreenTarget::Install(runner.GetEngine(), 480, 270);
  engine::SceneObject* figure = nullptr;

  FigureOnStage() {
    engine::Scene& scene = runner.GetScene();
    auto& cameraObject = scene.CreateObject("StageCamera");
    cameraObject.localPosition = {0, 0, -10};
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographicSize = 5.4f;
    camera.backgroundColor = kBackground;
    FigureTemplateRecipe recipe;
    recipe.id = "Thumpo";
    figure = &scene.Instantiate(BuildFigureTemplate(scene, recipe));
    figure->localPosition = {-3, -2, 0};
    runner.Frames(1);
  }

  [[nodiscard]] engine::SceneObject* Panel() const {
    return figure->Find("CharacterCanvas")->GetChild(0);
  }
};

bool IsBackground(engine::Color c) {
  return std::fabs(c.r - kBackground.r) < 0.02f && std::fabs(c.g - kBackground.g) < 0.02f &&
         std::fabs(c.b - kBackground.b) < 0.02f;
}

TEST(StageTemplates, FigurePanelCoversOnlyItsOwnCornerOfTheStage) {
  FigureOnStage stage;
  ASSERT_TRUE(stage.Panel()->ActiveInHierarchy());
  auto frame = stage.render.CaptureFrame();
  ASSERT_NE(frame, nullptr);
  int background = 0, drawn = 0;
  for (int y = 0; y < frame->Height(); ++y)
    for (int x = 0; x < frame->Width(); ++x)
      (IsBackground(frame->PixelAt(x, y)) ? background : drawn)++;
  // The panel's buttons are drawn (above the figure) but leave the stage around them alone.
  EXPECT_GT(drawn, 100);
  EXPECT_LT(drawn, frame->Width() * frame->Height() / 20);
  // The stage far from the figure keeps its background.
  EXPECT_TRUE(IsBackground(frame->PixelAt(frame->Width() - 10, 10)));
  EXPECT_TRUE(IsBackground(frame->PixelAt(frame->Width() / 2, frame->Height() / 2)));
}

TEST(StageTemplates, FigurePanelButtonsSitAboveTheFigure) {
  FigureOnStage stage;
  const engine::Vec3 root = stage.figure->WorldPosition();
  for (const char* name : {"BtnRemove", "BtnMute", "BtnHeadphone", "Gauge"}) {
    engine::SceneObject* node = stage.Panel()->Find(name);
    ASSERT_NE(node, nullptr) << name;
    std::array<engine::Vec3, 4> corners;
    node->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    for (const engine::Vec3& c : corners) {
      EXPECT_LT(std::fabs(c.x - root.x), 1.5f) << name;
      EXPECT_LT(std::fabs(c.y - root.y - 1.4f), 0.5f) << name;
    }
  }
}

}  // namespace
