// The beat-reactive stage background: dresses the stage for the theme (pictures, theme light,
// loudspeakers or the battle split), flashes on every kick of any loop, plays the light
// animation on energy peaks, and in battle keeps the split line under the battle bar's marker.
// Scene singleton; main thread only. Subscribes to SoundSpawn's merged beat event when it
// starts and keeps the subscription for the rest of the scene.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/pattern/mono_singleton.h"
#include "engine/audio/beat_detector.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/render/skeleton_animation.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/content/game_style.h"

class BackgroundDetection
    : public engine::Cloneable<BackgroundDetection, MonoSingleton<BackgroundDetection>> {
 public:
  static constexpr float kFlashAlpha = 0.8f;
  static constexpr float kFlashRiseSeconds = 0.05f;
  static constexpr float kFlashFallSeconds = 0.1f;

  // One theme's dressing.
  struct BackgroundData {
    GameStyle Style = GameStyle::Normal;
    std::shared_ptr<engine::Sprite> Normal;
    std::shared_ptr<engine::Sprite> Kick;
    engine::SceneObject* Light = nullptr;
  };

  engine::SpriteRenderer* BackgroundEffect = nullptr;
  engine::SkeletonAnimation* LightAnimation = nullptr;
  std::string LightAnimationClip = "light";
  std::vector<BackgroundData> backgroundDatas;
  engine::SpriteRenderer* backgroudBase = nullptr;
  engine::SpriteRenderer* backgroudEffect = nullptr;
  std::vector<engine::SceneObject*> speakers;
  engine::SceneObject* ModeObject = nullptr;
  engine::SceneObject* Mode3Object = nullptr;
  engine::SceneObject* Mode3SplitObject = nullptr;

  // The battle bar marker's position on the stage (set by the game screen).
  std::function<engine::Vec3()> mode3TargetPosition;

  void SettingBackground();
  // The battle is over: the split line leaves the stage on the side it leans to.
  void Mode3Complete();

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnBeat(const engine::BeatReport& report);
  void Flash();
  bool subscribed_ = false;
};
