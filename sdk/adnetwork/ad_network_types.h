// Plain values of the ad network SDK stand-in: requests, errors, ad values, response
// information, sizes and positions, initialisation status. Immutable once built; any thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sdk::adnetwork {

struct AdRequest {};

struct AdError {
  std::string message;
  [[nodiscard]] const std::string& GetMessage() const { return message; }
};
using LoadAdError = AdError;

// How exact a paid value is (the network's own numbering).
enum class PrecisionType { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };

struct AdValue {
  int64_t Value = 0;  // micro-units of the currency
  std::string CurrencyCode;
  PrecisionType Precision = PrecisionType::Unknown;
};

struct Reward {
  std::string Type;
  double Amount = 0;
};

struct AdapterResponseInfo {
  std::optional<std::string> AdSourceName;
  std::optional<std::string> AdSourceId;
  std::optional<std::string> AdSourceInstanceName;
  std::optional<std::string> AdSourceInstanceId;
};

struct ResponseInfo {
  std::string ResponseId;
  std::optional<AdapterResponseInfo> LoadedAdapterResponseInfo;
  std::optional<std::map<std::string, std::string>> ResponseExtras;
};
// Response information as the SDK hands it out; null when none.
using ResponseInfoPtr = std::shared_ptr<const ResponseInfo>;

struct AdSize {
  enum class Type { Standard, AnchoredAdaptive };
  int Width = 320;
  int Height = 50;
  Type SizeType = Type::Standard;

  static constexpr int FullWidth = -1;
  [[nodiscard]] static AdSize Banner() { return {320, 50, Type::Standard}; }
  [[nodiscard]] static AdSize MediumRectangle() { return {300, 250, Type::Standard}; }
  [[nodiscard]] static AdSize IABBanner() { return {468, 60, Type::Standard}; }
  [[nodiscard]] static AdSize Leaderboard() { return {728, 90, Type::Standard}; }
  // The anchored adaptive size for the current orientation; FullWidth = the screen's width.
  [[nodiscard]] static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(
      int width) {
    return {width, 50, Type::AnchoredAdaptive};
  }
  bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdapterStatus {
  enum class State { NotReady, Ready };
  State InitializationState = State::Ready;
  std::string Description;
  int Latency = 0;
};

struct InitializationStatus {
  std::map<std::string, AdapterStatus> AdapterStatusMap;
};

struct RequestConfiguration {
  std::vector<std::string> TestDeviceIds;
};

}  // namespace sdk::adnetwork
