// UI test helpers: a headless engine with an offscreen target and one overlay canvas of
// 1920x1080 screen pixels (world units are pixels, (0, 0) bottom left), and a tap.
#pragma once

#include "engine/backend/headless/headless_runner.h"
#include "engine/backend/headless/offscreen_target.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"

namespace engine::testing {

struct UiScreen {
  HeadlessRunner runner;
  Input* input = nullptr;
  Canvas* canvas = nullptr;
  UiScreen() {
    OffscreenTarget::Install(runner.GetEngine(), 1920, 1080);
    input = runner.GetEngine().GetService<Input>();
    canvas = &runner.GetScene().CreateObject("Canvas").AddComponent<Canvas>();
    canvas->UpdateLayout();
  }
  void Tap(Vec2 p) {
    input->PointerDown(0, p);
    runner.Frames(1);
    input->PointerUp(0, p);
    runner.Frames(1);
  }
};

}  // namespace engine::testing
