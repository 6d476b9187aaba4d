#include "nativeads/native_options.h"

#include <stdexcept>

#include "nativeads/android_native_overlay.h"

namespace VKit::Monetize::Ads {

std::shared_ptr<INativeOverlay> NativeOptions::GetClient() const {
  return AndroidNativeOverlay::Create(*this);
}

std::string NativeOptions::AutoOrientation() {
  const auto o = NativeScreen::Current().orientation;
  return o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight
             ? ORIENTATION_LANDSCAPE
             : ORIENTATION_PORTRAIT;
}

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
Builder& Builder::PositionAndSize(const ScreenRect& rect, bool /*minSizeMedia*/) {
  const float screenHeight = NativeScreen::Current().height;
  return PositionAndSize(rect.x, screenHeight - rect.y - rect.height, rect.width, rect.height);
}
Builder& Builder::PositionAndSize(float x, float y, float width, float height) {
  options_._x = x;
  options_._y = y;
  options_._width = width;
  options_._height = height;
  return *this;
}
Builder& Builder::PositionAndSize(const std::array<engine::Vec3, 4>& corners, bool minSizeMedia) {
  const engine::Vec3 bottomLeft = corners[0], topRight = corners[2];
  return PositionAndSize(
      ScreenRect{bottomLeft.x, bottomLeft.y, topRight.x - bottomLeft.x, topRight.y - bottomLeft.y},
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
Builder& Builder::SetOptionFullScreen(std::string_view templateName) {
  const auto& screen = NativeScreen::Current();
  options_._template = AutoTemplate(templateName);
  return PositionAndSize(0, 0, screen.width, screen.height);
}

NativeOptions Builder::Build(std::string_view adUnitId) const {
  if (adUnitId.empty()) throw std::invalid_argument("AdUnitID must be set.");
  if (options_._template.empty()) throw std::invalid_argument("Template must be set.");
  NativeOptions out = options_;
  out._adUnitId = std::string(adUnitId);
  return out;
}

}  // namespace VKit::Monetize::Ads
