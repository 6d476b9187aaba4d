// The load error handed to load callbacks: the text of the plug-in's error object, or none.
// Plain value; made on the main thread.
#pragma once

#include <optional>
#include <string>

#include "sdk/java/java_bridge.h"

namespace VKit::Monetize::Ads {

class LoadAdError {
 public:
  // From the plug-in's error object: its "toString", or "(android error)" when that fails;
  // no message for a null object. The handle is released in every case.
  LoadAdError(sdk::java::IJavaBridge& bridge, const sdk::java::JavaObjectPtr& error);
  explicit LoadAdError(std::optional<std::string> message) : message_(std::move(message)) {}

  // None for a missing or empty message.
  [[nodiscard]] std::optional<std::string> Message() const;
  // The message, or the type's full name when there is none.
  [[nodiscard]] std::string ToString() const;

 private:
  std::optional<std::string> message_;
};

}  // namespace VKit::Monetize::Ads
