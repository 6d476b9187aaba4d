// The easing curves tweens may use, all evaluated by the tweeny library. Pure; any thread.
#pragma once

namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// The eased fraction of the way from start to end at `progress` in [0, 1]. The ends are
// exact (0 and 1), whatever rounding the curve has there; Back and Elastic overshoot between.
[[nodiscard]] float EaseProgress(Ease ease, float progress);

}  // namespace engine
