// The desktop picture of the ad network stand-in: a component that keeps an overlay canvas
// above everything else and, each frame, mirrors the stand-in's test ads on it (full-screen
// ads as a labelled panel with a close button, banners in their rectangle). A click on the
// close button goes back to the stand-in as the player's click. Placed on its own scene
// object by the composition; main thread.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/component.h"
#include "sdk/adnetwork/ad_network_core.h"
#include "sdk/adnetwork/test_ad_panel.h"

namespace engine {
class Canvas;
}

namespace sdk::adnetwork {

class AdNetwork;

class AdNetworkView : public engine::Cloneable<AdNetworkView> {
 public:
  // Above every game canvas.
  static constexpr int kSortingOrder = 32000;
  // Test ads drawn at once; further ones (never seen in practice) are left out.
  static constexpr size_t kMaxOverlays = 6;

  // The stand-in to mirror; the running engine's when null.
  AdNetwork* network = nullptr;

  [[nodiscard]] engine::Canvas* GetCanvas() const { return canvas_; }
  // The panel drawing the index-th overlay, bottom to top (for the debug overlay and tests).
  [[nodiscard]] const TestAdPanel& Panel(size_t index) const { return panels_.at(index); }
  [[nodiscard]] size_t ShownCount() const { return shown_; }

  // Mirrors the stand-in now (Update does it every frame).
  void Refresh();

 protected:
  void Awake() override;
  void Update() override { Refresh(); }

 private:
  void PressClose(size_t index);

  engine::Canvas* canvas_ = nullptr;
  std::array<TestAdPanel, kMaxOverlays> panels_{};
  // The close buttons drawn last frame, so a click reaches the one the player saw.
  std::array<OverlayRect, kMaxOverlays> drawnClose_{};
  size_t shown_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace sdk::adnetwork
