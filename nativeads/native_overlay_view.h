// The desktop picture of the native-overlay plug-in stand-in: a component that keeps an
// overlay canvas above everything and, each frame, draws every shown plug-in overlay in its
// rectangle as a "Test Ad - Native" panel (with the quit button when the overlay has one).
// The plug-in keeps every overlay it ever made; the view keeps only the live ones (a destroyed
// overlay is dropped once seen, so a long session costs no more per frame than a short one) and
// the panels go to the shown ones, in the order they were made, up to kMaxOverlays at once.
// A click on the quit button is the player's close, handed to the stand-in. Reaches the
// stand-in through the process Java bridge; placed on its own scene object by the
// composition; main thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "sdk/adnetwork/ad_network_core.h"
#include "sdk/adnetwork/test_ad_panel.h"
#include "sdk/java/java_value.h"

namespace engine {
class Canvas;
}

namespace VKit::Monetize::Ads {

class NativeOverlayView : public engine::Cloneable<NativeOverlayView> {
 public:
  static constexpr const char* kLabel = "Test Ad - Native";
  // Above the game, under the ad network's test ads.
  static constexpr int kSortingOrder = 31900;
  // Overlays on screen at once (a banner and a full-screen ad, at most a few).
  static constexpr size_t kMaxOverlays = 8;

  // What the stand-in said about one of its live overlays when it was last read.
  struct Slot {
    sdk::java::JavaObjectPtr overlay;
    int32_t index = -1;  // in the stand-in's list
    sdk::adnetwork::OverlayRect rect;
    bool hasQuit = false;
    bool shown = false;
  };

  // The quit button of an overlay drawn over `rect` (top right corner); empty without one.
  [[nodiscard]] static sdk::adnetwork::OverlayRect QuitButton(
      const sdk::adnetwork::OverlayRect& rect);

  [[nodiscard]] engine::Canvas* GetCanvas() const { return canvas_; }
  [[nodiscard]] const sdk::adnetwork::TestAdPanel& Panel(size_t index) const {
    return panels_.at(index);
  }
  // What was read of the index-th live overlay, in the order the plug-in made them.
  [[nodiscard]] const Slot& Overlay(size_t index) const { return slots_.at(index); }
  [[nodiscard]] size_t OverlayCount() const { return slots_.size(); }

  // Mirrors the stand-in now (Update does it every frame).
  void Refresh();

 protected:
  void Awake() override;
  void Update() override { Refresh(); }
  void OnDestroy() override;

 private:
  // Reads what never changes for an overlay (its rectangle and quit type) once it appears:
  // the new live ones when the plug-in made more, all of them when it forgot some.
  void ReadOverlays(int32_t count);
  void Forget();
  void PressQuit(size_t panel);

  static constexpr size_t kNoOverlay = static_cast<size_t>(-1);

  engine::Canvas* canvas_ = nullptr;
  std::array<sdk::adnetwork::TestAdPanel, kMaxOverlays> panels_{};
  // The overlay each panel draws, or kNoOverlay.
  std::array<size_t, kMaxOverlays> drawn_{};
  std::vector<Slot> slots_;
  int32_t readCount_ = -1;
};

}  // namespace VKit::Monetize::Ads
