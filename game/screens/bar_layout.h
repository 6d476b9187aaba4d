// Lines the character bar's items up from left to right in child order and sizes the content
// node to them, so the scroll view knows how far it can move. On the bar's content node;
// main thread.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class RectTransform;
}

class BarLayout : public engine::Cloneable<BarLayout> {
 public:
  float itemWidth = 170;
  float spacing = 20;

  void Layout();

 protected:
  void Update() override { Layout(); }

 private:
  // The content node and its active items, as of a scene structure version (looked up again
  // when the scene changed; a copy starts without them).
  struct Items {
    Items() = default;
    Items(const Items& /*other*/) {}
    // Copies nothing, so assigning to itself is as harmless as any other assignment.
    Items& operator=(const Items& /*other*/) {  // NOLINT(bugprone-unhandled-self-assignment)
      return *this;
    }
    uint64_t version = UINT64_MAX;
    engine::RectTransform* content = nullptr;
    std::vector<engine::RectTransform*> rects;
  };
  Items items_;
};
