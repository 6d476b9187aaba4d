// Screen metrics the overlay bridge places its overlays with: size in pixels, the safe area
// (origin bottom left, as the engine's screen coordinates) and the orientation. An engine
// service, so the platform back-end (or a test) sets them; without one, a 1080x1920 portrait
// phone with no insets is assumed. Main thread.
#pragma once

#include "engine/core/engine.h"

namespace VKit::Monetize::Ads {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// A rectangle in screen pixels; for engine rectangles the origin is bottom left.
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
};

class NativeScreen final : public engine::EngineService {
 public:
  float width = 1080;
  float height = 1920;
  ScreenRect safeArea{0, 0, 1080, 1920};
  ScreenOrientation orientation = ScreenOrientation::Portrait;

  // The metrics of the current engine, or the default phone.
  [[nodiscard]] static const NativeScreen& Current();
};

}  // namespace VKit::Monetize::Ads
