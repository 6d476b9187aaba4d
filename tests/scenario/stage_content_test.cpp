// The stage over the content generator's real loops. A Horror session gets four characters dropped
// at different moments; the rendered mix is kept as a WAV and compared, sample by sample, with the
// four loops summed on the grid laid down when the first character was placed.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/render/skeleton_animation.h"
#include "engine/render/texture.h"
#include "stage_rig.h"

namespace {

using stage_test::StageRig;
namespace fs = std::filesystem;

TEST(StageGeneratedContent, FigureAndPlaceholderTemplatesComeFromTheFigureFiles) {
  StageRig rig(LOOPSTAGE_CONTENT_DIR, 2);
  const CharacterSO& entry = rig.catalog.Characters[0];
  engine::SceneObject* figure = LoadFigureTemplate(rig.scene, entry.Prefab.path);
  ASSERT_NE(figure, nullptr);
  EXPECT_EQ(figure->Name(), entry.ID);
  for (const std::string& look : FigureLookNames()) {
    engine::SceneObject* child = figure->Find(look);
    ASSERT_NE(child, nullptr) << look;
    auto* skeleton = child->GetComponent<engine::SkeletonAnimation>();
    EXPECT_GT(skeleton->GetSkeletonData()->bones.size(), 1u) << look;
    EXPECT_EQ(skeleton->startingAnimation, "dance") << look;
  }
  EXPECT_EQ(figure->GetComponent<Character>()->_inactiveColor,
            (engine::Color::FromBytes(0x5A, 0x5A, 0x5A)));
  ASSERT_NE(figure->Find("CharacterCanvas/Panel/BtnRemove"), nullptr);

  engine::SceneObject* slot =
      LoadPlaceholderTemplate(rig.scene, rig.settings.gameSpawn.GrayPrefab.path);
  ASSERT_NE(slot, nullptr);
  EXPECT_FALSE(slot->Find("Normal")->ActiveSelf());
  EXPECT_TRUE(slot->Find("Horror")->ActiveSelf());

  // Placed on the stage, the generated figure dances in its theme look.
  rig.resources.Register(entry.Prefab.path, figure);
  rig.spawn->GrayPrefab = slot;
  rig.StartSession(GameStyle::Horror);
  engine::SceneObject* placed = rig.PlaceAt(entry.ID, 0);
  ASSERT_NE(placed, nullptr);
  EXPECT_TRUE(placed->Find("Horror")->ActiveSelf());
  EXPECT_EQ(placed->Find("Horror")->GetComponent<engine::SkeletonAnimation>()->AnimationName(),
            "dance");
}

// Dragging a figure over a free slot shows the slot's "Normal" look, its idle one is "Horror":
// the stage the game builds draws each with the pictures generated for it.
TEST(StageGeneratedContent, TheSlotPlaceholderDrawsEachLookWithItsOwnPicture) {
  StageRig rig(LOOPSTAGE_CONTENT_DIR, 1);
  for (const std::string look : {"Normal", "Horror"}) {
    engine::SceneObject* child = rig.spawn->GrayPrefab->Find(look);
    ASSERT_NE(child, nullptr) << look;
    const auto& data = child->GetComponent<engine::SkeletonAnimation>()->GetSkeletonData();
    ASSERT_NE(data, nullptr) << look;
    const int body = data->FindBone("body");
    ASSERT_GE(body, 0) << look;
    const auto& part = data->bones[static_cast<size_t>(body)].part;
    ASSERT_NE(part, nullptr) << look;
    const auto generated = engine::Texture::LoadPng(
        (fs::path(LOOPSTAGE_CONTENT_DIR) / "figures" / "Slot" / look / "body.png").string());
    ASSERT_NE(generated, nullptr) << look;
    EXPECT_EQ(part->GetTexture()->Pixels(), generated->Pixels()) << look;
  }
}

TEST(StageGeneratedContent, FourDropsMixExactlyAsTheLoopsSummedOnTheCommonGrid) {
  StageRig rig(LOOPSTAGE_CONTENT_DIR, 0);
  const std::string wav = std::string(LOOPSTAGE_TEST_ARTIFACTS) + "/stage_generated_mix.wav";
  ASSERT_TRUE(rig.renderer.OpenWav(wav));
  rig.StartSession(GameStyle::Horror);

  std::vector<engine::AudioClipPtr> clips;
  for (size_t k = 0; k < 4; ++k) {
    clips.push_back(rig.sounds->Find(rig.Id(k) + "_Horror")->AudioClip);
    ASSERT_NE(clips.back(), nullptr);
    ASSERT_EQ(clips.back()->Samples(), clips[0]->Samples()) << "loops of a theme share a length";
  }
  const int64_t loop = clips[0]->Samples();

  rig.renderer.SetCapture(true);
  const int64_t captureStart = rig.renderer.FramesRendered();
  const int waits[4] = {7, 61, 97, 143};
  int64_t grid = 0;
  int64_t lastDrop = 0;
  for (size_t k = 0; k < 4; ++k) {
    rig.runner.Frames(waits[k]);
    lastDrop = rig.renderer.FramesRendered();
    if (k == 0) grid = lastDrop;
    rig.spawn->SpawnCharacterIntoPosition(rig.Id(k), rig.spawn->GetOncePositionInPool());
  }
  rig.runner.RunSeconds(static_cast<double>(loop) / 48000.0 + 0.5);
  rig.renderer.CloseWav();

  // From the end of the last unmute's glide, one whole loop and more; the output runs the master
  // bus's latency behind the mix, each loop is panned by its slot, and where the limiter took the
  // peaks down the mix may be that much quieter.
  const std::vector<float>& out = rig.renderer.Captured();
  const float reduced = 1.0f - rig.audio.GetMixer().Master().TakeLowestGain();
  std::vector<engine::Mixer::PanGains> pans;
  for (size_t k = 0; k < 4; ++k)
    pans.push_back(
        engine::Mixer::PanLaw(rig.sounds->Find(rig.Id(k) + "_Horror")->AudioSource->Pan()));
  const int64_t from = lastDrop + engine::Mixer::kRampFrames;
  const int64_t to =
      captureStart + static_cast<int64_t>(out.size() / 2) - engine::Mixer::kLatencyFrames;
  ASSERT_GT(to - from - engine::Mixer::kLatencyFrames, loop);
  int64_t mismatches = 0;
  double energy = 0;
  for (int64_t t = from; t < to; ++t) {
    const int64_t at = (t - grid) % loop;
    for (int c = 0; c < 2; ++c) {
      float expected = 0;
      for (size_t k = 0; k < clips.size(); ++k) {
        const auto& clip = clips[k];
        const int ch = clip->Channels() == 2 ? c : 0;
        expected +=
            static_cast<float>(clip->Data()[static_cast<size_t>(at * clip->Channels() + ch)]) /
            32768.0f * (c == 0 ? pans[k].left : pans[k].right);
      }
      const float got =
          out[static_cast<size_t>((t - captureStart + engine::Mixer::kLatencyFrames) * 2 + c)];
      energy += static_cast<double>(got) * got;
      if (std::fabs(got - expected) > 1e-5f + reduced * std::fabs(expected) && ++mismatches <= 5)
        ADD_FAILURE() << "frame " << t << " channel " << c << ": " << got << " vs " << expected;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(energy, 1.0) << "the mix is not silent";
}

}  // namespace
