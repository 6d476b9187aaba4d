// Builds what the player uses mixes with on the screens ScreensBuilder made: the keeper and
// the replay, the Save button on the game screen with its notice, the "My mixes" button on the
// home screen and its window. Called by the composition root once the screens exist. Main
// thread.
#pragma once

#include <filesystem>

#include "engine/core/scene.h"
#include "game/scene/screens_builder.h"

class MixKeeper;
class MixPlayback;
class MixControls;
class MyMixesPanel;

struct BuiltMixScreens {
  MixKeeper* keeper = nullptr;
  MixPlayback* playback = nullptr;
  MixControls* controls = nullptr;
  MyMixesPanel* panel = nullptr;
};

class MixScreensBuilder {
 public:
  [[nodiscard]] static BuiltMixScreens Build(engine::Scene& scene, const BuiltScreens& screens,
                                             const std::filesystem::path& mediaDir);
};
