/*
 * Gathers the settings of one overlay through chained Builder calls and copies them out once an ad
 * unit id and a template are present. The setters write into one held options value, so a later
 * call overrides an earlier one for the same field. The placement forms all end in the four-float
 * PositionAndSize, which stores the numbers as given. Forms that depend on the screen read it at
 * the moment of the call, so a later rotation does not change what was stored.
 */
#include "nativeads/native_options.h"

#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "nativeads/android_native_overlay.h"

namespace VKit::Monetize::Ads {
namespace {
const engine::Screen& CurrentScreen() {
  return engine::Screen::Of(engine::Engine::Current());
}
}  // namespace

std::shared_ptr<INativeOverlay> NativeOptions::GetClient() const {
  return AndroidNativeOverlay::Create(*this);
}

std::string NativeOptions::AutoOrientation() {
  const auto& screen = CurrentScreen();
  // Strictly wider: a square screen counts as portrait.
  return screen.Width() > screen.Height() ? ORIENTATION_LANDSCAPE : ORIENTATION_PORTRAIT;
}

// The orientation words are also template names, so an empty argument still gives a non-empty
// template that Build accepts.
std::string NativeOptions::AutoTemplate(std::string_view templateName) {
  return templateName.empty() ? AutoOrientation() : std::string(templateName);
}

using Builder = NativeOptions::Builder;

Builder& Builder::Template(std::string templateName) {
  options_._template = std::move(templateName);
  return *this;
}
Builder& Builder::SetForceAdPortrait(bool force) {
  options_._forceAdPortrait = force;
  return *this;
}
Builder& Builder::PositionAndSize(const engine::Rect& rect, bool /*minSizeMedia*/) {
  const auto screenHeight = static_cast<float>(CurrentScreen().Height());
  // Flips the origin from bottom left to top left. On a screen 1920 high, y 100 with height 200
  // becomes 1920 - 100 - 200 = 1620.
  return PositionAndSize(rect.x, screenHeight - rect.y - rect.height, rect.width, rect.height);
}
Builder& Builder::PositionAndSize(float x, float y, float width, float height) {
  options_._x = x;
  options_._y = y;
  options_._width = width;
  options_._height = height;
  return *this;
}
Builder& Builder::PositionAndSize(const engine::RectTransform& rectTransform, bool minSizeMedia) {
  std::array<engine::Vec3, 4> corners;
  rectTransform.GetWorldCorners(corners);
  const engine::Vec3 bottomLeft = corners[0];
  const engine::Vec3 topRight = corners[2];
  return PositionAndSize(engine::Rect{bottomLeft.x, bottomLeft.y, topRight.x - bottomLeft.x,
                                      topRight.y - bottomLeft.y},
                         minSizeMedia);
}
Builder& Builder::Refresh(int64_t seconds) {
  options_._refresh = seconds;
  return *this;
}
Builder& Builder::Quit(std::string type, float paddingTop, float paddingEnd) {
  options_._quitType = std::move(type);
  options_._paddingTop = paddingTop;
  options_._paddingEnd = paddingEnd;
  return *this;
}
Builder& Builder::SetPauseOnShow(bool pause) {
  options_._isPauseOnShow = pause;
  return *this;
}
Builder& Builder::SetReloadOnClick(bool reload) {
  options_._reloadOnClick = reload;
  return *this;
}
Builder& Builder::SetTimeClose(int32_t seconds) {
  options_._timeClose = seconds;
  return *this;
}
// Overwrites both the template and the rectangle; call Template or PositionAndSize after it if
// they are to win.
Builder& Builder::SetOptionFullScreen(std::string_view templateName) {
  const auto& screen = CurrentScreen();
  options_._template = AutoTemplate(templateName);
  return PositionAndSize(0, 0, static_cast<float>(screen.Width()),
                         static_cast<float>(screen.Height()));
}

NativeOptions Builder::Build(std::string_view adUnitId) const {
  if (adUnitId.empty()) throw std::invalid_argument("AdUnitID must be set.");
  if (options_._template.empty()) throw std::invalid_argument("Template must be set.");
  // Works on a copy, so the builder stays without an id and can build again for another ad unit.
  NativeOptions out = options_;
  out._adUnitId = std::string(adUnitId);
  return out;
}

}  // namespace VKit::Monetize::Ads
