// The overlay the rest of the system uses: loads a client through the plug-in, shows and
// hides it, pauses the game while a pausing overlay is on screen and restores the saved time
// scale when the plug-in reports the close. Main thread only; shared by its owner and the
// load callback.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "nativeads/ads_lifecycle.h"
#include "nativeads/i_native_overlay.h"
#include "nativeads/native_options.h"

namespace VKit::Monetize::Ads {

class NativeOverlay : public std::enable_shared_from_this<NativeOverlay> {
 public:
  // Exactly one of the two is set.
  using LoadCallback =
      std::function<void(std::shared_ptr<NativeOverlay>, std::optional<LoadAdError>)>;

  // Full screen, template by orientation, quit type "inter3", pausing.
  static void Load(const std::string& adUnitId, int64_t refresh, LoadCallback callback);
  // Full screen with the given quit type, template, close time and reload rule, pausing.
  // `supportMedia` is accepted and not passed on.
  static void Load(const std::string& adUnitId, int64_t refresh, bool supportMedia,
                   const std::string& layoutQuit, const std::string& templateName,
                   LoadCallback callback, int32_t timeClose, bool reloadOnClick);
  // Any overlay. Every load success the client reports makes a new overlay for `callback`.
  static void Load(const NativeOptions& options, LoadCallback callback);

  // Around a client: subscribes to its events and to the app's pause.
  [[nodiscard]] static std::shared_ptr<NativeOverlay> Create(
      std::shared_ptr<INativeOverlay> client);
  ~NativeOverlay();
  NativeOverlay(const NativeOverlay&) = delete;
  NativeOverlay& operator=(const NativeOverlay&) = delete;

  NativeEvent<> OnImpression;
  NativeEvent<> OnClicked;
  NativeEvent<> OnClosed;
  NativeEvent<const AdValue&> OnAdPaid;
  NativeEvent<const AdValue&, const SourcePtr&> OnAdPaidInfo;

  NativeOverlay& SetPauseOnShow(bool pause);
  void Show();
  void Hide();
  void Destroy();
  void SetScaleButtonQuit(float scale);
  void SetScaleButtonQuitCover(float scale);
  void SetBannerTheme(const std::string& theme);
  void SetRefreshTime(int64_t seconds);
  // Drops every subscriber of the five events.
  void OnResetEvent();
  // (right inset, top inset) of the safe area, in pixels.
  [[nodiscard]] static std::pair<float, float> GetPadding();

  [[nodiscard]] const std::shared_ptr<INativeOverlay>& Client() const { return _client; }
  [[nodiscard]] bool IsPauseOnShow() const { return isPauseOnShow; }

 private:
  explicit NativeOverlay(std::shared_ptr<INativeOverlay> client);
  void Subscribe();
  void Unsubscribe();

  std::shared_ptr<INativeOverlay> _client;
  std::weak_ptr<INativeOverlay> retiredClient_;  // after Destroy, to unsubscribe at the end
  bool isPauseOnShow = false;
  float _timeScale = 1;
  // This overlay froze a running game at its show, so its close resumes it; a game already
  // frozen (by the loading gate) is left to whoever froze it, however often the close comes.
  bool _frozeGame = false;
  struct Subscriptions {
    NativeEvent<>::Id impression = 0, click = 0, close = 0;
    NativeEvent<const AdValue&, const SourcePtr&>::Id paid = 0;
    AdsLifecycle::Id pause = 0;
  } subscriptions_;
};

}  // namespace VKit::Monetize::Ads
