// Builds the desktop's controls on the screens ScreensBuilder made: the record button and its
// notice, the help buttons and the help overlay listing every key, the keyboard highlight
// frames and the KeyboardPlay component that drives them, all drawn with the generated UI art.
// Called by ScreensBuilder once the screens exist. Main thread.
#pragma once
#include "engine/core/scene.h"
#include "game/scene/screens_builder.h"

class DesktopControlsBuilder {
 public:
  static void Build(engine::Scene& scene, engine::SceneObject& canvas, BuiltScreens& out,
                    const ScreensRecipe& recipe);
};
