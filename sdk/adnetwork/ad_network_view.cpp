#include "sdk/adnetwork/ad_network_view.h"

#include <algorithm>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/screen.h"
#include "sdk/adnetwork/ad_network.h"

namespace sdk::adnetwork {

void AdNetworkView::Awake() {
  canvas_ = &engine::Canvas::OverlayOn(Object(), kSortingOrder);
  for (size_t i = 0; i < kMaxOverlays; ++i)
    panels_[i].Build(*canvas_, "Test Ad " + std::to_string(i), [this, i] { PressClose(i); });
}

void AdNetworkView::Refresh() {
  if (!canvas_) return;
  AdNetwork* source = network ? network : AdNetwork::Current();
  const auto& screen = engine::Screen::Of(&GetEngine());
  width_ = screen.Width();
  height_ = screen.Height();
  canvas_->UpdateLayout();
  // The stand-in hands out a copy under its lock; the panels themselves are reused.
  const std::vector<AdOverlay> overlays = source ? source->Overlays() : std::vector<AdOverlay>{};
  shown_ = std::min(overlays.size(), kMaxOverlays);
  for (size_t i = 0; i < kMaxOverlays; ++i) {
    if (i >= shown_) {
      panels_[i].Hide();
      continue;
    }
    const AdOverlay& o = overlays[i];
    panels_[i].SetLabel(o.label);
    drawnClose_[i] = o.CloseButton(width_, height_);
    panels_[i].Show(o.Layout(width_, height_), drawnClose_[i], height_);
  }
}

void AdNetworkView::PressClose(size_t index) {
  AdNetwork* source = network ? network : AdNetwork::Current();
  if (!source || index >= shown_) return;
  // The stand-in decides what the click hits, as it would with a real tap.
  const OverlayRect& close = drawnClose_[index];
  source->Click(close.x + close.width / 2, close.y + close.height / 2, width_, height_);
}

}  // namespace sdk::adnetwork
