#include "nativeads/native_overlay_view.h"

#include <algorithm>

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
  return bridge.CallMethod<float>(o, getter).As<float>().value_or(0.0f);
}

}  // namespace

sdk::adnetwork::OverlayRect NativeOverlayView::QuitButton(const sdk::adnetwork::OverlayRect& r) {
  const int side = std::max(24, std::min(r.width, r.height) / 12);
  const int margin = side / 3;
  return {r.x + r.width - side - margin, r.y + margin, side, side};
}

void NativeOverlayView::Awake() {
  canvas_ = Object().GetComponent<engine::Canvas>();
  if (!canvas_) canvas_ = &Object().AddComponent<engine::Canvas>();
  canvas_->renderMode = engine::RenderMode::ScreenSpaceOverlay;
  canvas_->overrideSorting = true;
  canvas_->sortingOrder = kSortingOrder;
  for (size_t i = 0; i < kMaxOverlays; ++i) {
    panels_[i].Build(*canvas_, "Native Test Ad " + std::to_string(i), [this, i] { PressQuit(i); });
    panels_[i].SetLabel(kLabel);
  }
}

void NativeOverlayView::OnDestroy() {
  Forget();
}

void NativeOverlayView::Forget() {
  for (auto& s : slots_) s = Slot{};
  count_ = 0;
  readCount_ = -1;
  firstLive_ = 0;
}

void NativeOverlayView::ReadOverlays(int32_t count) {
  auto& bridge = sdk::java::JavaBridge::Get();
  const int32_t scanFrom = count < readCount_ ? 0 : firstLive_;  // a shorter list was reset
  Forget();
  readCount_ = count;
  firstLive_ = scanFrom;
  bool prefixDestroyed = true;
  for (int32_t index = scanFrom; index < count && count_ < kMaxOverlays; ++index) {
    const sdk::java::JavaValue at[] = {index};
    sdk::java::JavaObjectPtr overlay =
        bridge
            .CallStatic(kControl, "overlay", sdk::java::JavaReturn::Object("java.lang.Object"), at)
            .Object();
    const bool destroyed =
        !overlay || bridge.CallMethod<bool>(overlay, "isDestroyed").As<bool>().value_or(false);
    if (destroyed) {
      if (prefixDestroyed) firstLive_ = index + 1;
      continue;
    }
    prefixDestroyed = false;
    Slot& s = slots_[count_++];
    s.overlay = std::move(overlay);
    s.index = index;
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
}

void NativeOverlayView::Refresh() {
  if (!canvas_) return;
  canvas_->UpdateLayout();
  const int height = engine::Screen::Of(&GetEngine()).Height();
  int32_t count = 0;
  if (sdk::java::JavaBridge::IsStarted()) {
    auto& bridge = sdk::java::JavaBridge::Get();
    count = bridge.CallStaticMethod<int32_t>(kControl, "overlayCount").As<int32_t>().value_or(0);
    bool stale = count != readCount_;
    for (size_t i = 0; i < count_ && !stale; ++i) {
      Slot& s = slots_[i];
      s.shown = bridge.CallMethod<bool>(s.overlay, "isShown").As<bool>().value_or(false);
      // A destroyed overlay gives its slot to the next live one.
      stale =
          !s.shown && bridge.CallMethod<bool>(s.overlay, "isDestroyed").As<bool>().value_or(false);
    }
    if (stale) {
      ReadOverlays(count);
      for (size_t i = 0; i < count_; ++i)
        slots_[i].shown =
            bridge.CallMethod<bool>(slots_[i].overlay, "isShown").As<bool>().value_or(false);
    }
  } else if (readCount_ != -1) {
    Forget();
  }
  for (size_t i = 0; i < kMaxOverlays; ++i) {
    const Slot& s = slots_[i];
    if (i >= count_ || !s.shown) {
      panels_[i].Hide();
      continue;
    }
    panels_[i].Show(s.rect, s.hasQuit ? QuitButton(s.rect) : sdk::adnetwork::OverlayRect{}, height);
  }
}

void NativeOverlayView::PressQuit(size_t index) {
  if (index >= count_ || !sdk::java::JavaBridge::IsStarted()) return;
  sdk::java::JavaBridge::Get().CallStaticMethod(kControl, "close", slots_[index].index);
}

}  // namespace VKit::Monetize::Ads
