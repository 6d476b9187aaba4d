/*
 * Decides vendor consent in stages: the consent SDK's status first, then the stored GDPR flag,
 * then the vendor and purpose bit strings. Stored values are fetched through the Java bridge on
 * each query and nothing is cached, so an answer reflects the preferences at the moment of the
 * call. The private readers throw when a read fails, and HasVendorConsent catches that and
 * refuses. WaitForConsentAsync stands apart: it polls the SDK's status and reads no stored value.
 */
#include "adkit/admob/ump_tcf_consent.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "engine/platform/log.h"
#include "sdk/consent/consent_sdk.h"
#include "sdk/java/java_bridge.h"

namespace TVKit::Ads::AdMob {
namespace {

using sdk::consent::ConsentSdk;
using sdk::consent::ConsentStatus;
using sdk::java::JavaBridge;
using sdk::java::JavaObjectPtr;
using sdk::java::JavaReturn;
using sdk::java::JavaValue;

ConsentStatus CurrentStatus() {
  ConsentSdk* sdk = ConsentSdk::Current();
  // Without an SDK the status is Unknown, which is neither Required nor NotRequired: the wait ends
  // at once and HasVendorConsent goes on to the stored values.
  return sdk ? sdk->GetConsentStatus() : ConsentStatus::Unknown;
}

// Releases the handle however the read ends.
struct Released {
  JavaObjectPtr object;
  ~Released() { JavaBridge::Get().Release(object); }
};

}  // namespace

engine::Task UmpTcfConsent::WaitForConsentAsync() {
  float waited = 0;
  while (CurrentStatus() == ConsentStatus::Required && waited < ConsentWaitTimeoutSeconds) {
    co_await engine::WaitRealSeconds{ConsentPollIntervalSeconds};
    // Adds up the nominal intervals, not measured time: 60 / 0.5 gives at most 120 polls.
    waited += ConsentPollIntervalSeconds;
  }
}

bool UmpTcfConsent::HasVendorConsent(int vendorId, const std::optional<std::vector<int>>& purposes,
                                     std::string_view logTag) {
  if (CurrentStatus() == ConsentStatus::NotRequired) return true;
  try {
    if (!GdprApplies()) {
      ConsentSdk* sdk = ConsentSdk::Current();
      return sdk && sdk->CanRequestAds();
    }
    // The vendor is tested before the purpose list, so a missing list is reported only when the
    // vendor has consent.
    if (!HasTcfBit(KeyVendorConsents, vendorId)) return false;
    if (!purposes) throw std::invalid_argument("purposes is null");
    // An empty list passes on the vendor's consent alone. Each purpose reads the string again, and
    // the first one without consent ends the search.
    return std::ranges::all_of(*purposes,
                               [](int purpose) { return HasTcfBit(KeyPurposeConsents, purpose); });
  } catch (const std::exception& e) {
    engine::Log::Warning("{} Read TCF failed: {}", logTag, e.what());
    return false;
  }
}

bool UmpTcfConsent::GdprApplies() {
  return ReadTcfInt(KeyGdprApplies) == 1;
}

bool UmpTcfConsent::HasTcfBit(const char* key, int id) {
  if (id <= 0) throw std::out_of_range("TCF id " + std::to_string(id) + " is not positive");
  const std::string bits = ReadTcfString(key);
  // Ids count from 1 and characters from 0: with "101", id 3 reads index 2 and has consent, id 2
  // does not, and id 4 lies past the end and counts as refused.
  return static_cast<int>(bits.size()) >= id && bits[static_cast<size_t>(id - 1)] == '1';
}

std::string UmpTcfConsent::ReadTcfString(const char* key) {
  Released prefs{GetDefaultSharedPreferences()};
  const std::array<JavaValue, 2> args = {std::string(key), std::string()};
  auto r = JavaBridge::Get().Call(prefs.object, "getString",
                                  JavaReturn{sdk::java::JavaType::String}, args);
  if (!r.Ok()) throw std::runtime_error(r.error);
  // A null answer is the empty string.
  return r.As<std::string>().value_or("");
}

int UmpTcfConsent::ReadTcfInt(const char* key) {
  Released prefs{GetDefaultSharedPreferences()};
  // The default of 0 makes an absent key read as "GDPR does not apply", which sends
  // HasVendorConsent to the SDK's own value.
  const std::array<JavaValue, 2> args = {std::string(key), int32_t{0}};
  auto r =
      JavaBridge::Get().Call(prefs.object, "getInt", JavaReturn{sdk::java::JavaType::Int}, args);
  if (!r.Ok()) throw std::runtime_error(r.error);
  auto value = r.As<int32_t>();
  if (!value) throw std::runtime_error("getInt answered no integer");
  return *value;
}

JavaObjectPtr UmpTcfConsent::GetDefaultSharedPreferences() {
  auto& bridge = JavaBridge::Get();
  JavaObjectPtr context = bridge.ApplicationContext();
  if (!context) throw std::runtime_error("no application context");
  // Only the context is released here, on the throwing paths too. The preferences handle passes to
  // the caller, which must release it; both readers wrap it in Released.
  Released contextHandle{context};
  auto name = bridge.CallMethod<std::string>(context, "getPackageName");
  if (!name.Ok()) throw std::runtime_error(name.error);
  const std::array<JavaValue, 2> args = {name.As<std::string>().value_or("") + "_preferences",
                                         int32_t{0}};
  auto prefs = bridge.Call(context, "getSharedPreferences",
                           JavaReturn::Object("android.content.SharedPreferences"), args);
  if (!prefs.Ok()) throw std::runtime_error(prefs.error);
  if (!prefs.Object()) throw std::runtime_error("getSharedPreferences answered null");
  return prefs.Object();
}

}  // namespace TVKit::Ads::AdMob
