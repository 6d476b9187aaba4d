// The ad-source JSON the overlay plug-in sends with a paid impression. It never throws and
// always answers an object (Empty() for anything unreadable).
#include "nativeads/native_ad_source_info.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  using VKit::Monetize::Ads::NativeAdSourceInfo;
  const auto info = NativeAdSourceInfo::FromJson(fuzz::Text(data, size));
  fuzz::Check(info != nullptr, "FromJson answers an object");
  return 0;
}
