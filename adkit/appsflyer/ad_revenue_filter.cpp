/*
 * Decides whether an impression's revenue is large enough for the second event, by comparing it
 * with a threshold looked up by the device's country. All settings live in one static FilterState:
 * Configure replaces the thresholds, GetThreshold reads them, and ShouldLog joins currency,
 * country and threshold into the answer. The country is read on first use and kept, so thresholds
 * may be reconfigured at any time without reading it again. The enabled flag is only stored here;
 * ShouldLog does not look at it, so the caller has to.
 */
#include "adkit/appsflyer/ad_revenue_filter.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "engine/core/engine.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"

namespace TVKit::Ads {
namespace {

// The map in force until the first Configure call, which drops it whole.
AdRevenueFilter::ThresholdMap DefaultMap() {
  AdRevenueFilter::ThresholdMap map;
  for (const char* country : AdRevenueFilter::DefaultTier1Countries)
    map[country] = AdRevenueFilter::DefaultTier1Threshold;
  return map;
}

struct FilterState {
  std::string eventName = "SubmitApplication";
  bool enabled = true;
  double defaultThreshold = AdRevenueFilter::MinThreshold;
  AdRevenueFilter::ThresholdMap countryThresholds = DefaultMap();
  // No value means the region has not been asked for yet; an empty string is a finished read that
  // found none.
  std::optional<std::string> countryCode;
};

// The filter's static store (its settings and the country it read first) goes with the engine
// that used it.
FilterState& State() {
  static FilterState state;
  if (engine::Engine* e = engine::Engine::Current())
    e->AddTeardownListener(&state, [] { state = FilterState{}; });
  return state;
}

std::string Trim(std::string_view text) {
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  const auto* begin = std::find_if(text.begin(), text.end(), notSpace);
  // base() of the reverse search points one past the last non-space character. For blank text
  // begin is the end of the text and end its start, so the comparison below yields an empty string
  // instead of a reversed range.
  const auto* end = std::find_if(text.rbegin(), text.rend(), notSpace).base();
  return begin < end ? std::string(begin, end) : std::string();
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           // The parameters are unsigned char because toupper is undefined for negative char
           // values, which bytes outside ASCII can be.
           return std::toupper(x) == std::toupper(y);
         });
}

}  // namespace

// Folds both sides the same way, which keeps the order consistent for the map. "us" and "US" are
// then one key, and a later assignment overwrites the earlier value.
bool AdRevenueFilter::CaseInsensitiveLess::operator()(const std::string& a,
                                                      const std::string& b) const {
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(),
      [](unsigned char x, unsigned char y) { return std::toupper(x) < std::toupper(y); });
}

// The reference points into the store, so a later SetEventName changes what its holder sees.
const std::string& AdRevenueFilter::EventName() {
  return State().eventName;
}
void AdRevenueFilter::SetEventName(std::string name) {
  State().eventName = std::move(name);
}
bool AdRevenueFilter::Enabled() {
  return State().enabled;
}
void AdRevenueFilter::SetEnabled(bool enabled) {
  State().enabled = enabled;
}
double AdRevenueFilter::DefaultThreshold() {
  return State().defaultThreshold;
}

void AdRevenueFilter::Configure(double defaultThreshold,
                                const std::optional<ThresholdMap>& countryThresholds) {
  FilterState& s = State();
  // Raises low settings to the floor: 0.001 becomes 0.005, while 0.02 stays.
  s.defaultThreshold = std::max(defaultThreshold, MinThreshold);
  // Cleared before the null check, so a call without a map also removes thresholds set earlier,
  // the built-in countries included.
  s.countryThresholds.clear();
  if (!countryThresholds) return;
  for (const auto& [key, value] : *countryThresholds) {
    if (key.empty()) continue;
    s.countryThresholds[Trim(key)] = std::max(value, MinThreshold);
  }
}

// Gives every listed country the same threshold and hands over to the overload above, which
// applies the floor. Repeated codes collapse into one entry; a missing list yields an empty map,
// so every country gets the default.
void AdRevenueFilter::Configure(double defaultThreshold, double tier1Threshold,
                                const std::optional<std::vector<std::string>>& tier1Countries) {
  ThresholdMap map;
  if (tier1Countries)
    for (const auto& country : *tier1Countries) {
      const std::string code = Trim(country);
      if (!code.empty()) map[code] = tier1Threshold;
    }
  Configure(defaultThreshold, map);
}

// An empty or unlisted code falls back to the default. The code is not trimmed here, unlike the
// keys in Configure.
double AdRevenueFilter::GetThreshold(const std::string& countryCode) {
  const FilterState& s = State();
  if (countryCode.empty()) return s.defaultThreshold;
  auto it = s.countryThresholds.find(countryCode);
  return it == s.countryThresholds.end() ? s.defaultThreshold : it->second;
}

const std::string& AdRevenueFilter::CountryCode() {
  FilterState& s = State();
  if (!s.countryCode) {
    engine::Engine* e = engine::Engine::Current();
    const engine::Device* device = e ? e->GetService<engine::Device>() : nullptr;
    s.countryCode = device ? device->Region() : std::string();
  }
  return *s.countryCode;
}

bool AdRevenueFilter::ShouldLog(double value, const std::string& currencyCode) {
  // Thresholds are amounts in USD, so another currency is refused before any comparison; nothing
  // is converted.
  if (!EqualsIgnoreCase(currencyCode, Currency)) {
    engine::Log::Warning("[AppsFlyer] Skip " + EventName() + ": currency " + currencyCode +
                         " không phải USD.");
    return false;
  }
  const std::string& country = CountryCode();
  const double threshold = GetThreshold(country);
  // Reaching the threshold is enough. With the built-in settings 0.01 passes in "US" and 0.008
  // does not, while 0.008 passes in an unlisted country, where the threshold is 0.005.
  if (value >= threshold) return true;
  engine::Log::Info("[AppsFlyer] Skip {}: {} {} < threshold {} ({}).", EventName(),
                    FormatInvariant(value), Currency, FormatInvariant(threshold), country);
  return false;
}

std::string AdRevenueFilter::FormatInvariant(double value) {
  // The shortest text that reads back as the same double, with the exponent marker in
  // upper case as the invariant culture writes it.
  std::string text = fmt::format("{}", value);
  std::replace(text.begin(), text.end(), 'e', 'E');
  return text;
}

}  // namespace TVKit::Ads
