/*
 * Reads the text of a Java error object once, in the constructor, so the finished value needs
 * neither the bridge nor the handle.
 */
#include "nativeads/load_ad_error.h"

namespace VKit::Monetize::Ads {

LoadAdError::LoadAdError(sdk::java::IJavaBridge& bridge, const sdk::java::JavaObjectPtr& error) {
  if (!error) return;
  auto text = bridge.CallMethod<std::string>(error, "toString");
  message_ = text.Ok() ? text.As<std::string>().value_or("") : "(android error)";
  bridge.Release(error);
}

std::optional<std::string> LoadAdError::Message() const {
  // Empty text counts as none, so ToString() falls back to the type name.
  if (!message_ || message_->empty()) return std::nullopt;
  return message_;
}

std::string LoadAdError::ToString() const {
  auto m = Message();
  return m ? *m : "VKit.Monetize.Ads.LoadAdError";
}

}  // namespace VKit::Monetize::Ads
