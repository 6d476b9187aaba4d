// Everything the plug-in is given when an overlay is constructed, made through its Builder.
// Plain value; built on the main thread (the screen-dependent forms read the engine's screen
// then: size, safe area, and the orientation, which follows the screen's aspect).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/rect.h"

namespace engine {
class RectTransform;
}

namespace VKit::Monetize::Ads {

class INativeOverlay;

class NativeOptions {
 public:
  static constexpr const char* BANNER_THEME_LIGHT = "light";
  static constexpr const char* BANNER_THEME_DARK = "dark";
  static constexpr const char* TEMPLATE_BANNER = "banner";
  static constexpr const char* TEMPLATE_PORTRAIT = "portrait";
  static constexpr const char* TEMPLATE_LANDSCAPE = "landscape";
  static constexpr const char* TEMPLATE_FULLSCREEN = "fullscreen";
  static constexpr const char* TEMPLATE_FULLSCREEN2 = "fullscreen2";
  static constexpr const char* TEMPLATE_FULLSCREEN_MEDIA_2 = "landscape_2";
  static constexpr const char* TEMPLATE_LANDSCAPE_FAN = "landscape_3";
  static constexpr const char* TEMPLATE_LANDSCAPE_BANNER = "landscape_4";
  static constexpr const char* INTER_QUIT = "inter";
  static constexpr const char* INTER_QUIT_2 = "inter2";
  static constexpr const char* INTER_QUIT_3 = "inter3";
  static constexpr const char* NATIVE_QUIT = "native";
  static constexpr const char* NONE_QUIT = "none";
  static constexpr const char* ORIENTATION_PORTRAIT = "portrait";
  static constexpr const char* ORIENTATION_LANDSCAPE = "landscape";
  static constexpr float PADDING_20 = 20.0f;
  static constexpr float PADDING_40 = 40.0f;

  class Builder;

  int64_t _refresh = 15;
  std::string _adUnitId;
  float _x = 0, _y = 0, _width = 0, _height = 0;
  std::string _template;
  float _paddingStart = 0, _paddingTop = 0, _paddingEnd = 0, _paddingBottom = 0;
  std::string _quitType;
  bool _reloadOnClick = true;
  bool _isPauseOnShow = false;
  int32_t _timeClose = 3;
  bool _forceAdPortrait = false;

  [[nodiscard]] bool IsPauseOnShow() const { return _isPauseOnShow; }
  // A new client for these options: the plug-in's overlay is constructed at once.
  [[nodiscard]] std::shared_ptr<INativeOverlay> GetClient() const;

  // "landscape" when the screen is landscape (wider than high), else "portrait".
  [[nodiscard]] static std::string AutoOrientation();
  [[nodiscard]] static std::string AutoTemplate(std::string_view templateName);

 private:
  NativeOptions() = default;
};

class NativeOptions::Builder {
 public:
  Builder() = default;

  Builder& Template(std::string templateName);
  Builder& SetForceAdPortrait(bool force);
  // An engine screen rectangle (origin bottom left), sent with a top-left origin.
  Builder& PositionAndSize(const engine::Rect& rect, bool minSizeMedia);
  Builder& PositionAndSize(float x, float y, float width, float height);
  // A UI element: the rectangle from its bottom-left and top-right world corners (screen
  // pixels on a screen-space canvas).
  Builder& PositionAndSize(const engine::RectTransform& rectTransform, bool minSizeMedia);
  Builder& Refresh(int64_t seconds);
  Builder& Quit(std::string type, float paddingTop, float paddingEnd);
  Builder& SetPauseOnShow(bool pause);
  Builder& SetReloadOnClick(bool reload);
  Builder& SetTimeClose(int32_t seconds);
  Builder& SetOptionFullScreen(std::string_view templateName);
  // Throws std::invalid_argument "AdUnitID must be set." or "Template must be set.".
  [[nodiscard]] NativeOptions Build(std::string_view adUnitId) const;

 private:
  NativeOptions options_;
};

}  // namespace VKit::Monetize::Ads
