// The stage's mix over the generated loops: every figure panned by its slot, and a full stage
// kept under the true-peak ceiling by the master bus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/loudness_meter.h"
#include "stage_rig.h"

namespace {

using stage_test::StageRig;

struct PanCase {
  GameStyle style;
  int slots;
};

class StagePan : public ::testing::TestWithParam<PanCase> {};

TEST_P(StagePan, EachFigureSitsWhereItsSlotStands) {
  const PanCase& c = GetParam();
  // Uses the generated media and cuts the catalog to the slot count, so each slot gets an
  // identifier and a loop of its own.
  StageRig rig(LOOPSTAGE_CONTENT_DIR, static_cast<size_t>(c.slots));
  rig.StartSession(c.style, c.slots);
  const GameStyle loops = c.style == GameStyle::Battle_Single ? GameStyle::Battle : c.style;
  std::vector<std::pair<float, float>> placed;  // slot x, pan
  for (size_t k = 0; k < static_cast<size_t>(c.slots); ++k) {
    engine::SceneObject* figure = rig.PlaceAt(rig.Id(k), k);
    ASSERT_NE(figure, nullptr);
    const float x = figure->WorldPosition().x;
    // In Battle the side picks the loop: right of the centre the Battle one, otherwise the Normal
    // one.
    const std::string side = c.style == GameStyle::Battle ? (x > 0 ? "Battle" : "Normal")
                                                          : std::string(GameStyleName(loops));
    SoundPrefab* loop = rig.sounds->Find(rig.Id(k) + "_" + side);
    ASSERT_NE(loop, nullptr);
    placed.emplace_back(x, loop->AudioSource->Pan());
  }
  // Pairs sort by x and then by pan, so slots of two rows that share an x cannot upset the order
  // check below.
  std::sort(placed.begin(), placed.end());
  EXPECT_NEAR(placed.front().second, -0.6f, 0.01f) << "the leftmost slot";
  EXPECT_NEAR(placed.back().second, 0.6f, 0.01f) << "the rightmost slot";
  for (size_t i = 1; i < placed.size(); ++i)
    EXPECT_LE(placed[i - 1].second, placed[i].second) << "pans follow the slots";
  if (c.style == GameStyle::Battle) {
    for (const auto& [x, pan] : placed)
      if (x != 0) {
        EXPECT_GE(std::abs(pan), 0.25f) << "each side leans to its own speaker";
        EXPECT_EQ(pan > 0, x > 0);
      }
  }
  // Left and right differ: the stage is stereo.
  rig.renderer.SetCapture(true);
  rig.runner.Frames(120);
  double difference = 0;
  const auto& out = rig.renderer.Captured();
  // Samples are interleaved, left then right, hence the step of two. Divided by the frame count,
  // the sum is the mean gap between the speakers over 120 engine frames, two seconds.
  for (size_t i = 0; i < out.size(); i += 2) difference += std::abs(out[i] - out[i + 1]);
  EXPECT_GT(difference / static_cast<double>(out.size() / 2), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Themes, StagePan,
                         ::testing::Values(PanCase{GameStyle::Normal, 8},
                                           PanCase{GameStyle::Battle, 8},
                                           PanCase{GameStyle::Horror, 5}),
                         [](const auto& info) {
                           // The style alone names a case, so a second case of the same style
                           // would clash: parameter names must be unique within a suite.
                           return std::string(GameStyleName(info.param.style));
                         });

TEST(StageMix, TwentyFiguresStayUnderMinusOneDecibelTruePeak) {
  StageRig rig(LOOPSTAGE_CONTENT_DIR, 20);
  rig.StartSession(GameStyle::Normal, 20);
  for (size_t k = 0; k < 20; ++k) ASSERT_NE(rig.PlaceAt(rig.Id(k), k), nullptr);
  // Capture starts once all twenty figures stand, so the eight seconds, 384000 stereo frames, hold
  // nothing but the full stage.
  rig.renderer.SetCapture(true);
  rig.runner.RunSeconds(8.0);
  const engine::LoudnessFigures f = engine::MeasureLoudness(rig.renderer.Captured(), 2, 48000);
  EXPECT_LE(f.truePeakDbtp, -1.0);
  EXPECT_LT(f.samplePeakDbfs, -1.0);
  // Without a lower bound, a silent mix would pass both ceilings above.
  EXPECT_GT(f.integratedLufs, -16.0) << "loud, not muted";
}

}  // namespace
