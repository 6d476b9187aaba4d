// The conversion data the attribution SDK delivers: the SDK's own parser, then the game's
// reading of "af_status" from it.
#include <nlohmann/json.hpp>

#include "adkit/appsflyer/game_apps_flyer.h"
#include "fuzz/fuzz_support.h"
#include "sdk/attribution/apps_flyer.h"

namespace {

// Ignores case on the map's side only, so `wanted` must be lower case. A missing or non-string
// status matches nothing.
bool IsStatus(const std::map<std::string, nlohmann::json>& map, std::string_view wanted) {
  auto it = map.find("af_status");
  if (it == map.end() || !it->second.is_string()) return false;
  const auto& status = it->second.get_ref<const std::string&>();
  // Equal lengths keep wanted[i] in range below.
  if (status.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < status.size(); ++i) {
    // The cast is needed because std::tolower is undefined for negative char values, which bytes
    // above 127 can be.
    if (std::tolower(static_cast<unsigned char>(status[i])) != wanted[i]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  using sdk::attribution::AppsFlyer;
  const std::string text(fuzz::Text(data, size));
  std::optional<std::map<std::string, nlohmann::json>> map;
  try {
    // If this throws, `map` stays empty and no status is checked, but the listener below still
    // gets the text and must not throw.
    map = AppsFlyer::CallbackStringToDictionary(text);
  } catch (const nlohmann::json::exception&) {  // bad syntax, or a number beyond double
  }

  static TVKit::Ads::GameAppsFlyer listener;
  listener.onConversionDataSuccess(text);
  // The answer is checked only when this input itself carries one of the two statuses.
  if (map && IsStatus(*map, "organic")) {
    fuzz::Check(TVKit::Ads::GameAppsFlyer::IsOrganic() == true, "\"Organic\" marks organic");
  } else if (map && IsStatus(*map, "non-organic")) {
    fuzz::Check(TVKit::Ads::GameAppsFlyer::IsOrganic() == false,
                "\"Non-organic\" marks non-organic");
  }
  return 0;
}
