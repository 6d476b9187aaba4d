/*
 * Bridges one Java overlay object and its callback proxy. Outgoing calls go through CallJava,
 * which needs a live handle and turns failures into log warnings. Incoming reports take the other
 * way: the proxy handler copies name and arguments, posts them through the dispatcher, and Deliver
 * maps the name to an event on the main thread. Create must make the object, because Construct
 * needs an existing shared owner; Destroy ends the use of both handles.
 */
#include "nativeads/android_native_overlay.h"

#include <array>

#include "engine/core/engine.h"
#include "engine/platform/log.h"

namespace VKit::Monetize::Ads {

using sdk::java::JavaObjectPtr;
using sdk::java::JavaValue;

std::shared_ptr<AndroidNativeOverlay> AndroidNativeOverlay::Create(const NativeOptions& options,
                                                                   sdk::java::IJavaBridge& bridge) {
  auto* engine = engine::Engine::Current();
  // The constructor is private, which rules out make_shared. Construct runs as a second step
  // because shared_from_this works only once a shared_ptr owns the object.
  std::shared_ptr<AndroidNativeOverlay> overlay(
      new AndroidNativeOverlay(bridge, engine ? &engine->Dispatcher() : nullptr));
  overlay->Construct(options);
  return overlay;
}

AndroidNativeOverlay::AndroidNativeOverlay(sdk::java::IJavaBridge& bridge,
                                           engine::MainThreadDispatcher* dispatcher)
    : bridge_(bridge), dispatcher_(dispatcher) {}

AndroidNativeOverlay::~AndroidNativeOverlay() {
  bridge_.Release(callback_);
  bridge_.Release(nativeOverlayAd_);
}

// The proxy comes first because it is the first argument of the Java constructor. If it cannot be
// made, no overlay is created either and later calls do nothing.
void AndroidNativeOverlay::Construct(const NativeOptions& o) {
  // The proxy's handler runs on the plug-in's thread and only posts to the main thread. As on
  // Android, the plug-in's hold on its callback keeps this client alive until Destroy()
  // releases the proxy; a report already posted keeps it alive until it is delivered.
  auto self = shared_from_this();
  auto* dispatcher = dispatcher_;
  auto proxy = bridge_.CreateProxy(
      kCallbackInterface, [self, dispatcher](std::string_view method, std::vector<JavaValue> args) {
        // Without a dispatcher there is no way to the main thread, so the report is dropped.
        if (!dispatcher) return JavaValue{};
        // The name is copied into a string because the view need not outlive this call, while the
        // posted task runs later.
        dispatcher->Post([self, name = std::string(method), args = std::move(args)] {
          self->Deliver(name, args);
        });
        return JavaValue{};
      });
  callback_ = proxy.Object();
  if (!callback_) {
    engine::Log::Warning("[AndroidNativeOverlay] No callback proxy: {}", proxy.error);
    return;
  }
  // Positional: order and types must match the Java constructor, so a new option has to change on
  // both sides.
  const auto args = std::to_array<JavaValue>(
      {callback_, o._adUnitId, o._refresh, o._x, o._y, o._width, o._height, o._template,
       o._quitType, o._paddingStart, o._paddingEnd, o._paddingTop, o._paddingBottom,
       o._forceAdPortrait, o._timeClose, o._reloadOnClick});
  auto created = bridge_.New(kOverlayClass, args);
  nativeOverlayAd_ = created.Object();
  if (!nativeOverlayAd_)
    engine::Log::Warning("[AndroidNativeOverlay] The plug-in's overlay was not created: {}",
                         created.error);
}

void AndroidNativeOverlay::CallJava(std::string_view method, std::span<const JavaValue> args) {
  if (!nativeOverlayAd_) return;
  auto r = bridge_.Call(nativeOverlayAd_, method, {sdk::java::JavaType::Void}, args);
  if (!r.Ok()) engine::Log::Warning("[AndroidNativeOverlay] {} failed: {}", method, r.error);
}

void AndroidNativeOverlay::Load() {
  CallJava("load");
}
void AndroidNativeOverlay::Show() {
  CallJava("show");
}
void AndroidNativeOverlay::Hide() {
  CallJava("hide");
}

// A second call returns at once. The Java destroy call needs the handle, so it precedes the
// release; nulling the handle then makes CallJava skip later calls.
void AndroidNativeOverlay::Destroy() {
  if (!nativeOverlayAd_) return;
  CallJava("destroy");
  bridge_.Release(nativeOverlayAd_);
  nativeOverlayAd_ = nullptr;
  bridge_.Release(callback_);
  callback_ = nullptr;
}

void AndroidNativeOverlay::OnApplicationPause(bool pauseStatus) {
  const std::array<JavaValue, 1> a = {pauseStatus};
  CallJava("onApplicationPause", a);
}
void AndroidNativeOverlay::setQuitButtonScale(float scale) {
  const std::array<JavaValue, 1> a = {scale};
  CallJava("setQuitButtonScale", a);
}
void AndroidNativeOverlay::setBannerTheme(const std::string& theme) {
  const std::array<JavaValue, 1> a = {theme};
  CallJava("setBannerTheme", a);
}
void AndroidNativeOverlay::setRefreshTime(int64_t seconds) {
  const std::array<JavaValue, 1> a = {seconds};
  CallJava("setRefreshTime", a);
}
void AndroidNativeOverlay::setQuitButtonCoverScale(float scale) {
  const std::array<JavaValue, 1> a = {scale};
  CallJava("setQuitButtonCoverScale", a);
}
void AndroidNativeOverlay::setEnforceMinViewTimeBeforeHide(bool enable) {
  const std::array<JavaValue, 1> a = {enable};
  CallJava("setEnforceMinViewTimeBeforeHide", a);
}

// Names must equal the Java callback's method names exactly; others are ignored. The handle is not
// tested here, so a report posted before Destroy still raises its event afterwards.
void AndroidNativeOverlay::Deliver(const std::string& method, const std::vector<JavaValue>& args) {
  if (method == "onLoadSucceed") {
    if (OnLoadSucceed.HasSubscribers()) OnLoadSucceed.Raise();
  } else if (method == "onClosed") {
    if (OnClosed.HasSubscribers()) OnClosed.Raise();
  } else if (method == "onClicked") {
    if (OnClicked.HasSubscribers()) OnClicked.Raise();
  } else if (method == "onImpression") {
    if (OnImpression.HasSubscribers()) OnImpression.Raise();
  } else if (method == "onLoadFailed") {
    // Stays null when the report has no argument or the first one is not an object; subscribers
    // are told of the failure all the same.
    JavaObjectPtr error;
    if (!args.empty())
      if (const auto* o = std::get_if<JavaObjectPtr>(args.data())) error = *o;
    if (OnLoadFailed.HasSubscribers()) {
      // The error is a temporary that ends with this statement, so a subscriber must copy what it
      // wants to keep.
      OnLoadFailed.Raise(LoadAdError(bridge_, error));
    } else {
      // With no subscribers no LoadAdError is built from the handle, so it is released here.
      bridge_.Release(error);
    }
  } else if (method == "onAdPaidWithInfo") {
    RaisePaid(args);
  }
}

// A paid report that cannot be read is dropped without a message.
void AndroidNativeOverlay::RaisePaid(const std::vector<JavaValue>& args) {
  if (args.size() < 2) return;
  const auto* valueObject = std::get_if<JavaObjectPtr>(args.data());
  if (!valueObject || !*valueObject) return;
  const JavaObjectPtr value = *valueObject;
  // All three values are read before the release below, since they come from the Java object. A
  // failed read leaves its result empty.
  auto currency = bridge_.CallMethod<std::string>(value, "getCurrencyCode").As<std::string>();
  auto micros = bridge_.CallMethod<int64_t>(value, "getValueMicros").As<int64_t>();
  auto precision = bridge_.CallMethod<int32_t>(value, "getPrecisionType").As<int32_t>();
  bridge_.Release(value);
  // One missing value drops the whole report, so subscribers never see a partly filled AdValue.
  if (!currency || !micros || !precision) return;
  const auto* json = std::get_if<std::string>(&args[1]);
  // Tested only after the release, so the Java object is let go even when nobody listens.
  if (!OnAdPaidInfo.HasSubscribers()) return;
  try {
    // Micros are millionths: 1500000 with currency USD means 1.50 USD. A second argument that is
    // not a string is parsed as empty text.
    OnAdPaidInfo.Raise(AdValue{*micros, *currency, *precision},
                       NativeAdSourceInfo::FromJson(json ? *json : std::string()));
  } catch (...) {
    // Swallowed, as the plug-in's paid reports are: a subscriber's failure stays here.
  }
}

}  // namespace VKit::Monetize::Ads
