#include "nativeads/native_overlay_view.h"

#include <algorithm>
#include <array>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/screen.h"
#include "nativeads/native_options.h"
#include "sdk/java/java_bridge.h"

namespace VKit::Monetize::Ads {
namespace {

constexpr const char* kControl = "com.vandel.vnativeads.OrvoStandIn";

float FloatOf(sdk::java::IJavaBridge& bridge, const sdk::java::JavaObjectPtr& o,
              const char* getter) {
  // A call that yields no float counts as 0.
  return bridge.CallMethod<float>(o, getter).As<float>().value_or(0.0f);
}

}  // namespace

sdk::adnetwork::OverlayRect NativeOverlayView::QuitButton(const sdk::adnetwork::OverlayRect& r) {
  // A twelfth of the shorter side, but at least 24. For 1080x1920 the side is 90 and the margin
  // 30, so the button starts 960 right of and 30 below the rectangle's corner.
  const int side = std::max(24, std::min(r.width, r.height) / 12);
  const int margin = side / 3;
  return {r.x + r.width - side - margin, r.y + margin, side, side};
}

void NativeOverlayView::Awake() {
  canvas_ = &engine::Canvas::OverlayOn(Object(), kSortingOrder);
  drawn_.fill(kNoOverlay);
  for (size_t i = 0; i < kMaxOverlays; ++i) {
    // The button reports its panel number, not an overlay, because a panel may draw a different
    // overlay after the next refresh.
    panels_[i].Build(*canvas_, "Native Test Ad " + std::to_string(i), [this, i] { PressQuit(i); });
    panels_[i].SetLabel(kLabel);
  }
}

void NativeOverlayView::OnDestroy() {
  Forget();
}

void NativeOverlayView::Forget() {
  slots_.clear();
  drawn_.fill(kNoOverlay);
  readCount_ = -1;
}

void NativeOverlayView::ReadOverlays(int32_t count) {
  auto& bridge = sdk::java::JavaBridge::Get();
  if (count < readCount_) Forget();
  // Starts after what was read before: with 3 read and a count of 5, only 3 and 4 are fetched. The
  // max turns the initial -1 into 0.
  for (int32_t i = std::max(readCount_, 0); i < count; ++i) {
    const std::array<sdk::java::JavaValue, 1> index = {i};
    sdk::java::JavaObjectPtr overlay =
        bridge
            .CallStatic(kControl, "overlay", sdk::java::JavaReturn::Object("java.lang.Object"),
                        index)
            .Object();
    if (!overlay || bridge.CallMethod<bool>(overlay, "isDestroyed").As<bool>().value_or(false))
      continue;
    Slot& s = slots_.emplace_back();
    s.overlay = std::move(overlay);
    s.index = i;
    s.rect = {static_cast<int>(FloatOf(bridge, s.overlay, "getX")),
              static_cast<int>(FloatOf(bridge, s.overlay, "getY")),
              static_cast<int>(FloatOf(bridge, s.overlay, "getWidth")),
              static_cast<int>(FloatOf(bridge, s.overlay, "getHeight"))};
    const std::string templateName =
        bridge.CallMethod<std::string>(s.overlay, "getTemplate").As<std::string>().value_or("");
    const std::string quit =
        bridge.CallMethod<std::string>(s.overlay, "getQuitType").As<std::string>().value_or("");
    // A banner stays on screen; other templates are closed by the player.
    s.hasQuit = templateName != NativeOptions::TEMPLATE_BANNER && !quit.empty() &&
                quit != NativeOptions::NONE_QUIT;
  }
  readCount_ = count;
}

void NativeOverlayView::Refresh() {
  if (!canvas_) return;
  canvas_->UpdateLayout();
  const int height = engine::Screen::Of(&GetEngine()).Height();
  int32_t count = 0;
  if (sdk::java::JavaBridge::IsStarted()) {
    auto& bridge = sdk::java::JavaBridge::Get();
    count = bridge.CallStaticMethod<int32_t>(kControl, "overlayCount").As<int32_t>().value_or(0);
    if (count != readCount_) ReadOverlays(count);
    for (Slot& s : slots_) {
      s.shown = bridge.CallMethod<bool>(s.overlay, "isShown").As<bool>().value_or(false);
      // A destroyed overlay never comes back.
      if (!s.shown && bridge.CallMethod<bool>(s.overlay, "isDestroyed").As<bool>().value_or(false))
        s.overlay.reset();
    }
    // Erasing shifts slot positions, so it must come before drawn_ is filled again below.
    std::erase_if(slots_, [](const Slot& s) { return !s.overlay; });
  } else if (readCount_ != -1) {
    // Without a bridge the held overlays are dropped, once, until it starts again.
    Forget();
  }
  size_t panel = 0;
  for (size_t i = 0; i < slots_.size() && panel < kMaxOverlays; ++i) {
    const Slot& s = slots_[i];
    if (!s.shown) continue;
    // With slot 0 hidden and slots 1 and 2 shown, panel 0 draws slot 1 and panel 1 draws slot 2.
    drawn_[panel] = i;
    panels_[panel].Show(s.rect, s.hasQuit ? QuitButton(s.rect) : sdk::adnetwork::OverlayRect{},
                        height);
    ++panel;
  }
  for (; panel < kMaxOverlays; ++panel) {
    drawn_[panel] = kNoOverlay;
    panels_[panel].Hide();
  }
}

void NativeOverlayView::PressQuit(size_t panel) {
  const size_t index = panel < kMaxOverlays ? drawn_[panel] : kNoOverlay;
  // kNoOverlay is the largest size_t, so the range test also rejects a panel that draws nothing.
  if (index >= slots_.size() || !sdk::java::JavaBridge::IsStarted()) return;
  sdk::java::JavaBridge::Get().CallStaticMethod(kControl, "close", slots_[index].index);
}

}  // namespace VKit::Monetize::Ads
