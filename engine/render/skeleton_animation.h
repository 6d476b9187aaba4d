// A skeletal figure on a scene object: the pose of a SkeletonData, one looping or one-shot
// animation playing on it, and a tint colour over all parts. The component advances the
// animation by game time times `timeScale` in its update. `GetSkeleton()` is null while no
// skeleton data is set. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/renderer_component.h"
#include "engine/render/skeleton_data.h"

namespace engine {

// The posed figure: bone transforms for the current time and the tint.
class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  [[nodiscard]] const SkeletonData& Data() const { return *data_; }
  void SetColor(Color color) { color_ = color; }
  [[nodiscard]] Color GetColor() const { return color_; }

  // Poses the bones for `animation` at `time` (none: the setup pose).
  void Apply(const AnimationData* animation, float time);
  // Bone-to-figure matrices of the current pose, one per bone.
  [[nodiscard]] const std::vector<Mat4>& BoneMatrices() const { return matrices_; }
  // The current local pose of a bone.
  [[nodiscard]] float BoneRotation(int bone) const { return pose_[bone].rotation; }
  [[nodiscard]] Vec2 BonePosition(int bone) const { return pose_[bone].position; }
  [[nodiscard]] Vec2 BoneScale(int bone) const { return pose_[bone].scale; }

 private:
  struct Pose {
    Vec2 position;
    float rotation = 0;
    Vec2 scale{1, 1};
  };
  std::shared_ptr<const SkeletonData> data_;
  std::vector<Pose> pose_;
  std::vector<Mat4> matrices_;
  Color color_ = Color::White();
};

class SkeletonAnimation : public Cloneable<SkeletonAnimation, RendererComponent> {
 public:
  SkeletonAnimation() = default;
  SkeletonAnimation(const SkeletonAnimation& other);

  // The figure definition; setting it rebuilds the skeleton in setup pose.
  void SetSkeletonData(std::shared_ptr<const SkeletonData> data);
  [[nodiscard]] const std::shared_ptr<const SkeletonData>& GetSkeletonData() const { return data_; }
  [[nodiscard]] Skeleton* GetSkeleton() const { return skeleton_.get(); }

  // Starts `name` from its beginning; false (and a warning) when the figure has no such
  // animation, which leaves the current one playing.
  bool SetAnimation(const std::string& name, bool loop);
  [[nodiscard]] const std::string& AnimationName() const { return animationName_; }
  [[nodiscard]] float AnimationTime() const { return time_; }
  [[nodiscard]] bool IsComplete() const;
  // Jumps the playing animation to `seconds` (wrapped when looping).
  void SetAnimationTime(float seconds);

  float timeScale = 1.0f;
  // Started when the component starts, if set.
  std::string startingAnimation;
  bool startingLoop = true;

  void Draw(DrawList& out) const override;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Pose();
  std::shared_ptr<const SkeletonData> data_;
  std::unique_ptr<Skeleton> skeleton_;
  const AnimationData* animation_ = nullptr;
  std::string animationName_;
  bool loop_ = false;
  float time_ = 0;
};

}  // namespace engine
