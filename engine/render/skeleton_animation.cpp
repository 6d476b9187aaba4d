/*
 * Plays keyframed bone animations and hands the posed parts to the draw list. Each update moves
 * the play time on through SetAnimationTime, which wraps or clamps it and poses the skeleton
 * again. Skeleton::Apply rebuilds the bone matrices from the setup pose, so Draw only reads
 * finished ones. The playing animation is a bare pointer into the shared skeleton data, so
 * replacing the data must drop it too.
 */
#include "engine/render/skeleton_animation.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"
#include "engine/render/draw_list.h"

namespace engine {
namespace {

// Linear interpolation over keys sorted by time; holds the first and last values outside.
template <typename Key, typename Value, typename Get>
Value Sample(const std::vector<Key>& keys, float t, Value fallback, Get get) {
  if (keys.empty()) return fallback;
  if (t <= keys.front().time) return get(keys.front());
  if (t >= keys.back().time) return get(keys.back());
  // Stops at the first key at or after t. With 10 at 0 s and 30 at 2 s, t = 0.5 gives f = 0.25 and
  // the value 15.
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const Key& a = keys[i - 1];
      const Key& b = keys[i];
      const float span = b.time - a.time;
      const float f = span > 0 ? (t - a.time) / span : 1.0f;
      return get(a) + (get(b) - get(a)) * f;
    }
  }
  return get(keys.back());
}

}  // namespace

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  Apply(nullptr, 0);
}

void Skeleton::Apply(const AnimationData* animation, float time) {
  const auto& bones = data_->bones;
  // Keys are relative to the setup pose, so each call starts from it again; otherwise offsets
  // would pile up frame by frame. A setup rotation of 30 with a key of 15 gives 45, a setup scale
  // of 2 with a key of 1.5 gives 3.
  pose_.assign(bones.size(), {});
  for (size_t i = 0; i < bones.size(); ++i)
    pose_[i] = {bones[i].position, bones[i].rotation, bones[i].scale};
  if (animation) {
    for (const BoneTimeline& tl : animation->timelines) {
      if (tl.bone < 0 || static_cast<size_t>(tl.bone) >= pose_.size()) continue;
      Pose& p = pose_[tl.bone];
      p.rotation += Sample(tl.rotate, time, 0.0f, [](const RotateKey& k) { return k.degrees; });
      p.position =
          p.position + Sample(tl.translate, time, Vec2{}, [](const Vec2Key& k) { return k.value; });
      const Vec2 s = Sample(tl.scale, time, Vec2{1, 1}, [](const Vec2Key& k) { return k.value; });
      p.scale = {p.scale.x * s.x, p.scale.y * s.y};
    }
  }
  matrices_.assign(bones.size(), Mat4::Identity());
  for (size_t i = 0; i < bones.size(); ++i) {
    const Pose& p = pose_[i];
    const Mat4 local =
        Mat4::TRS({p.position.x, p.position.y, 0}, {0, 0, p.rotation}, {p.scale.x, p.scale.y, 1});
    const int parent = bones[i].parent;
    // A parent's matrix is ready only if the parent comes earlier in the list; a bone with any
    // other parent index is placed as a root.
    matrices_[i] =
        parent >= 0 && static_cast<size_t>(parent) < i ? matrices_[parent] * local : local;
  }
}

SkeletonAnimation::SkeletonAnimation(const SkeletonAnimation& other)
    : Cloneable(other),
      timeScale(other.timeScale),
      startingAnimation(other.startingAnimation),
      startingLoop(other.startingLoop) {
  sortingLayerName = other.sortingLayerName;
  sortingOrder = other.sortingOrder;
  if (other.data_) {
    SetSkeletonData(other.data_);
    skeleton_->SetColor(other.skeleton_->GetColor());
    // The time goes last because SetAnimation rewinds to 0.
    if (!other.animationName_.empty()) {
      SetAnimation(other.animationName_, other.loop_);
      SetAnimationTime(other.time_);
    }
  }
}

void SkeletonAnimation::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
  data_ = std::move(data);
  animation_ = nullptr;
  animationName_.clear();
  time_ = 0;
  skeleton_ = data_ ? std::make_unique<Skeleton>(data_) : nullptr;
}

bool SkeletonAnimation::SetAnimation(const std::string& name, bool loop) {
  if (!data_) {
    Log::Warning("[SkeletonAnimation] no skeleton to play '{}' on", name);
    return false;
  }
  const AnimationData* a = data_->FindAnimation(name);
  if (!a) {
    Log::Warning("[SkeletonAnimation] animation '{}' not found", name);
    return false;
  }
  animation_ = a;
  animationName_ = name;
  loop_ = loop;
  time_ = 0;
  Pose();
  return true;
}

bool SkeletonAnimation::IsComplete() const {
  // A one-shot's time is clamped to exactly the duration, so this comparison does become true.
  return animation_ && !loop_ && time_ >= animation_->duration;
}

void SkeletonAnimation::SetAnimationTime(float seconds) {
  time_ = std::max(0.0f, seconds);
  // With a duration of 2, a time of 5 becomes 1 when looping and 2 when not. A looping animation
  // of zero length takes the clamping branch, which avoids fmod by zero.
  if (animation_ && loop_ && animation_->duration > 0)
    time_ = std::fmod(time_, animation_->duration);
  else if (animation_)
    time_ = std::min(time_, animation_->duration);
  Pose();
}

void SkeletonAnimation::Pose() {
  if (skeleton_) skeleton_->Apply(animation_, time_);
}

void SkeletonAnimation::Start() {
  // An animation chosen before the start, by a caller or by copying, is kept.
  if (!startingAnimation.empty() && animationName_.empty())
    SetAnimation(startingAnimation, startingLoop);
}

void SkeletonAnimation::Update() {
  if (!animation_) return;
  SetAnimationTime(time_ + GetEngine().GetClock().DeltaTime() * timeScale);
}

void SkeletonAnimation::Draw(DrawList& out) const {
  if (!skeleton_) return;
  const auto& bones = data_->bones;
  std::vector<size_t> order(bones.size());
  std::iota(order.begin(), order.end(), 0);
  // Stable, so bones with equal drawOrder keep their list order from frame to frame.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return bones[a].drawOrder < bones[b].drawOrder; });
  const Mat4 world = Object().WorldMatrix();
  const Color tint = skeleton_->GetColor();
  for (size_t i : order) {
    if (!bones[i].part) continue;
    out.AddSprite(*bones[i].part, world * skeleton_->BoneMatrices()[i], tint);
  }
}

}  // namespace engine
