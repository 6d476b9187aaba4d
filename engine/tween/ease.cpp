/*
 * Turns linear progress into eased progress by handing it to the tweeny curve that matches the
 * enumerator. Input at or beyond either end is answered before a curve is chosen, so curves see
 * just the open range between 0 and 1. The result is a fraction, not an animated value; callers
 * blend their own start and end with it.
 */
#include "engine/tween/ease.h"

#include <cstdint>
// tweeny's headers need <cstdint> first.
#include <tweeny/tweeny.h>

namespace engine {
namespace {

// The ends are float literals on purpose: tweeny deduces the value type from them, and integer
// ends would give whole-number results.
template <typename Curve>
float Run(const Curve& curve, float p) {
  // Normalised start and end: some of tweeny's compound curves (bounce in) are only right for
  // a start of zero, and every curve is affine in start and end, so callers interpolate.
  return curve.run(p, 0.0f, 1.0f);
}

}  // namespace

// InQuad at p = 0.5 gives 0.25, while OutQuad gives 0.75.
float EaseProgress(Ease ease, float p) {
  // Late or early times are pinned here, so p = 1.2 gives 1, not a point extrapolated past the
  // curve's end.
  if (p <= 0.0f) return 0.0f;
  if (p >= 1.0f) return 1.0f;
  using E = tweeny::easing;
  switch (ease) {
    case Ease::Linear:
      return Run(E::linear, p);
    case Ease::InSine:
      return Run(E::sinusoidalIn, p);
    case Ease::OutSine:
      return Run(E::sinusoidalOut, p);
    case Ease::InOutSine:
      return Run(E::sinusoidalInOut, p);
    case Ease::InQuad:
      return Run(E::quadraticIn, p);
    case Ease::OutQuad:
      return Run(E::quadraticOut, p);
    case Ease::InOutQuad:
      return Run(E::quadraticInOut, p);
    case Ease::InCubic:
      return Run(E::cubicIn, p);
    case Ease::OutCubic:
      return Run(E::cubicOut, p);
    case Ease::InOutCubic:
      return Run(E::cubicInOut, p);
    case Ease::InQuart:
      return Run(E::quarticIn, p);
    case Ease::OutQuart:
      return Run(E::quarticOut, p);
    case Ease::InOutQuart:
      return Run(E::quarticInOut, p);
    case Ease::InQuint:
      return Run(E::quinticIn, p);
    case Ease::OutQuint:
      return Run(E::quinticOut, p);
    case Ease::InOutQuint:
      return Run(E::quinticInOut, p);
    case Ease::InExpo:
      return Run(E::exponentialIn, p);
    case Ease::OutExpo:
      return Run(E::exponentialOut, p);
    case Ease::InOutExpo:
      return Run(E::exponentialInOut, p);
    case Ease::InCirc:
      return Run(E::circularIn, p);
    case Ease::OutCirc:
      return Run(E::circularOut, p);
    case Ease::InOutCirc:
      return Run(E::circularInOut, p);
    case Ease::InBack:
      return Run(E::backIn, p);
    case Ease::OutBack:
      return Run(E::backOut, p);
    case Ease::InOutBack:
      return Run(E::backInOut, p);
    case Ease::InElastic:
      return Run(E::elasticIn, p);
    case Ease::OutElastic:
      return Run(E::elasticOut, p);
    case Ease::InOutElastic:
      return Run(E::elasticInOut, p);
    case Ease::InBounce:
      return Run(E::bounceIn, p);
    case Ease::OutBounce:
      return Run(E::bounceOut, p);
    case Ease::InOutBounce:
      return Run(E::bounceInOut, p);
  }
  // Reached for a value outside the enumerators, such as a bad cast; it then acts as Linear.
  return p;
}

}  // namespace engine
