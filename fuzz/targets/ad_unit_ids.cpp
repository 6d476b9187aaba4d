// An ad unit record from the configuration, then the ids built from it for the plug-in: the
// tiered-id JSON and the multi-ad extra ids. A record survives its own ToJson/FromJson, and the
// tiered id reads back as the slots it was built from.
#include <nlohmann/json.hpp>

#include "adkit/main/ad_unit_config.h"
#include "adkit/vnative/tiered_ad_unit.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  using TVKit::Ads::Main::AdUnitConfig;
  using TVKit::Ads::VNative::TieredAdUnit;
  using TVKit::Ads::VNative::TierSlot;
  const auto json = nlohmann::json::parse(fuzz::Text(data, size), nullptr, false);
  if (json.is_discarded()) return 0;
  std::string error;
  const auto config = AdUnitConfig::FromJson(json, "fuzz", error);
  if (!config) {
    fuzz::Check(!error.empty(), "a refused record says why");
    return 0;
  }

  std::string again;
  const auto reread = AdUnitConfig::FromJson(config->ToJson(), "fuzz", again);
  fuzz::Check(reread.has_value(), "a record reads back from its own JSON");
  fuzz::Check(reread->ToJson() == config->ToJson(), "ToJson/FromJson keeps the record");

  if (const auto slots = config->GetTierSlots()) {
    TieredAdUnit unit;
    for (const auto& ids : *slots) {
      auto at = [&ids](std::size_t i) { return i < ids.size() ? ids[i] : std::string(); };
      unit.slots.push_back(TierSlot{at(0), at(1), at(2)});
    }
    const auto built = nlohmann::json::parse(unit.ToJson());
    fuzz::Check(built.at("slots").size() == slots->size(), "one JSON slot per tier slot");
    for (std::size_t i = 0; i < unit.slots.size(); ++i) {
      fuzz::Check(built["slots"][i].at("high") == unit.slots[i].high &&
                      built["slots"][i].at("medium") == unit.slots[i].medium &&
                      built["slots"][i].at("all") == unit.slots[i].all,
                  "the tiered id keeps every id");
    }
  }
  for (const std::string& extra : config->GetMultiAdExtraIds()) {
    fuzz::Check(extra == config->ad_id_2() || extra == config->ad_id_3(),
                "the multi-ad extras are the second and third ids");
  }
  return 0;
}
