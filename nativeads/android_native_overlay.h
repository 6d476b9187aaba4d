// The client of one overlay of the Android plug-in: constructs its Java object
// "com.vandel.vnativeads.OrvoNativeOverlay", forwards every call by method name (skipped once
// destroyed), and is the plug-in's callback object through a proxy of
// "com.vandel.vnativeads.OrvoNativeOverlayCallback". Callbacks arrive on the plug-in's thread
// and are posted to the main thread before any event is raised. Main thread only otherwise;
// owned through shared pointers by the overlays made from it.
#pragma once

#include <memory>

#include "engine/time/dispatcher.h"
#include "nativeads/i_native_overlay.h"
#include "nativeads/native_options.h"
#include "sdk/java/java_bridge.h"

namespace VKit::Monetize::Ads {

class AndroidNativeOverlay final : public INativeOverlay,
                                   public std::enable_shared_from_this<AndroidNativeOverlay> {
 public:
  static constexpr const char* kOverlayClass = "com.vandel.vnativeads.OrvoNativeOverlay";
  static constexpr const char* kCallbackInterface =
      "com.vandel.vnativeads.OrvoNativeOverlayCallback";

  // Creates the Java object at once with the sixteen constructor arguments; on failure the
  // handle stays null (a warning) and every call is skipped.
  [[nodiscard]] static std::shared_ptr<AndroidNativeOverlay> Create(
      const NativeOptions& options, sdk::java::IJavaBridge& bridge = sdk::java::JavaBridge::Get());
  ~AndroidNativeOverlay() override;
  AndroidNativeOverlay(const AndroidNativeOverlay&) = delete;
  AndroidNativeOverlay& operator=(const AndroidNativeOverlay&) = delete;

  void Load() override;
  void Show() override;
  void Hide() override;
  void Destroy() override;
  void OnApplicationPause(bool pauseStatus) override;
  void setQuitButtonScale(float scale) override;
  void setBannerTheme(const std::string& theme) override;
  void setRefreshTime(int64_t seconds) override;
  void setQuitButtonCoverScale(float scale) override;
  void setEnforceMinViewTimeBeforeHide(bool enable) override;

  // The Java overlay object; null once destroyed.
  [[nodiscard]] const sdk::java::JavaObjectPtr& nativeOverlayAd() const { return nativeOverlayAd_; }

 private:
  AndroidNativeOverlay(sdk::java::IJavaBridge& bridge, engine::MainThreadDispatcher* dispatcher);
  void Construct(const NativeOptions& options);
  void CallJava(std::string_view method, std::span<const sdk::java::JavaValue> args = {});
  // On the main thread: one callback of the plug-in.
  void Deliver(const std::string& method, const std::vector<sdk::java::JavaValue>& args);
  void RaisePaid(const std::vector<sdk::java::JavaValue>& args);

  sdk::java::IJavaBridge& bridge_;
  engine::MainThreadDispatcher* dispatcher_;
  sdk::java::JavaObjectPtr nativeOverlayAd_;
  sdk::java::JavaObjectPtr callback_;
};

}  // namespace VKit::Monetize::Ads
