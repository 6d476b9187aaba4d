// The desktop picture of the native-overlay plug-in stand-in: a component that keeps an
// overlay canvas above everything and, each frame, draws every shown plug-in overlay in its
// rectangle as a "Test Ad - Native" panel (with the quit button when the overlay has one).
// A click on the quit button is the player's close, handed to the stand-in. Reaches the
// stand-in through the process Java bridge; placed on its own scene object by the
// composition; main thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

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
  static constexpr size_t kMaxOverlays = 8;

  // What the stand-in said about one of its live overlays when it was last read. The stand-in
  // keeps destroyed overlays in its list; they take no slot.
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
  [[nodiscard]] const Slot& Overlay(size_t index) const { return slots_.at(index); }
  [[nodiscard]] size_t OverlayCount() const { return count_; }

  // Mirrors the stand-in now (Update does it every frame).
  void Refresh();

 protected:
  void Awake() override;
  void Update() override { Refresh(); }
  void OnDestroy() override;

 private:
  // Reads what never changes for the live overlays (rectangle and quit type), in list order.
  void ReadOverlays(int32_t count);
  void Forget();
  void PressQuit(size_t index);

  engine::Canvas* canvas_ = nullptr;
  std::array<sdk::adnetwork::TestAdPanel, kMaxOverlays> panels_{};
  std::array<Slot, kMaxOverlays> slots_{};
  size_t count_ = 0;
  int32_t readCount_ = -1;
  // Every overlay before this index was destroyed when last read (they never come back).
  int32_t firstLive_ = 0;
};

}  // namespace VKit::Monetize::Ads
