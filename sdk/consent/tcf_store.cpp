/*
 * Stores or removes the consent values in the default shared preferences. Write and Clear hand a
 * function to Edit, which opens one editor, lets the function queue its changes through Put, and
 * calls apply only when that function returns true. One failed change therefore leaves the whole
 * batch unapplied. Failures end in a logged warning; the callers get no result.
 */
#include "sdk/consent/tcf_store.h"

#include <array>
#include <functional>

#include "engine/platform/log.h"
#include "sdk/java/java_bridge.h"

namespace sdk::consent {
namespace {

using sdk::java::JavaObjectPtr;
using sdk::java::JavaReturn;
using sdk::java::JavaValue;

constexpr const char* kEditor = "android.content.SharedPreferences$Editor";

// Opens an editor on the default preferences, lets `fill` add the changes and applies them.
void Edit(const std::function<bool(sdk::java::IJavaBridge&, const JavaObjectPtr&)>& fill) {
  auto& bridge = sdk::java::JavaBridge::Get();
  const JavaObjectPtr prefs = bridge.DefaultSharedPreferences();
  if (!prefs) {
    engine::Log::Warning("[ConsentSdk] TCF values not stored: no shared preferences");
    return;
  }
  auto edit = bridge.Call(prefs, "edit", JavaReturn::Object(kEditor), {});
  const JavaObjectPtr editor = edit.Object();
  if (!editor) {
    engine::Log::Warning("[ConsentSdk] TCF values not stored: {}", edit.error);
  } else if (fill(bridge, editor)) {
    auto applied = bridge.Call(editor, "apply", JavaReturn{}, {});
    if (!applied.Ok())
      engine::Log::Warning("[ConsentSdk] TCF values not stored: {}", applied.error);
  }
  // Reached with or without an editor, so the preferences handle is given back after a failure
  // too.
  bridge.Release(editor);
  bridge.Release(prefs);
}

bool Put(sdk::java::IJavaBridge& bridge, const JavaObjectPtr& editor, const char* method,
         std::span<const JavaValue> args) {
  auto r = bridge.Call(editor, method, JavaReturn::Object(kEditor), args);
  // putInt, putString and remove return the editor once more, as a second handle; it is dropped
  // here while the caller's own handle stays in use.
  bridge.Release(r.Object());
  if (!r.Ok()) engine::Log::Warning("[ConsentSdk] {} failed: {}", method, r.error);
  return r.Ok();
}

bool PutOrRemove(sdk::java::IJavaBridge& bridge, const JavaObjectPtr& editor, const char* key,
                 const std::optional<std::string>& value) {
  // An empty string still counts as a value and is stored; the key is removed when there is no
  // value.
  if (value) {
    const std::array<JavaValue, 2> args = {std::string(key), *value};
    return Put(bridge, editor, "putString", args);
  }
  const std::array<JavaValue, 1> args = {std::string(key)};
  return Put(bridge, editor, "remove", args);
}

}  // namespace

void TcfStore::Write(const TcfValues& values) {
  Edit([&](sdk::java::IJavaBridge& bridge, const JavaObjectPtr& editor) {
    const std::array<JavaValue, 2> gdpr = {std::string(kGdprApplies), int32_t{values.gdprApplies}};
    // The chain stops at the first failure, and its false keeps Edit from applying.
    return Put(bridge, editor, "putInt", gdpr) &&
           PutOrRemove(bridge, editor, kPurposeConsents, values.purposeConsents) &&
           PutOrRemove(bridge, editor, kVendorConsents, values.vendorConsents);
  });
}

void TcfStore::Clear() {
  Edit([](sdk::java::IJavaBridge& bridge, const JavaObjectPtr& editor) {
    for (const char* key : {kGdprApplies, kPurposeConsents, kVendorConsents}) {
      const std::array<JavaValue, 1> args = {std::string(key)};
      if (!Put(bridge, editor, "remove", args)) return false;
    }
    return true;
  });
}

}  // namespace sdk::consent
