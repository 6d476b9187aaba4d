// Decorative tweens on one UI element, played in sequence when the element starts: a pop-in
// scale, endless pulses or swings, a slide to the centre. A looping entry never completes, so
// it is the last one that plays. A component on the element; main thread only.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class DWAnimation : public engine::Cloneable<DWAnimation> {
 public:
  enum class DWAnimtionType : int32_t {
    Scale = 0,
    LoopScale = 1,
    LoopHorizontal = 2,  // up and down
    LoopVertical = 3,    // left and right
    MoveVerticalToCenter = 4,
  };

  std::vector<DWAnimtionType> dWAnimtionTypes;

 protected:
  void Start() override;

 private:
  engine::Task Play();
  void Run(DWAnimtionType type, std::function<void()> done);

  engine::Vec3 originalScale_;
  engine::Vec3 toScale_;
  float maxY_ = 0, minY_ = 0;
  float maxX_ = 0, minX_ = 0;
  bool swingYTaken_ = false;
  bool swingXTaken_ = false;
  bool stepDone_ = false;
};
