// Lines the character bar's items up from left to right in child order and sizes the content
// node to them, so the scroll view knows how far it can move. On the bar's content node;
// main thread.
#pragma once
#include "engine/core/component.h"

class BarLayout : public engine::Cloneable<BarLayout> {
 public:
  float itemWidth = 170;
  float spacing = 20;

  void Layout();

 protected:
  void Update() override { Layout(); }
};
