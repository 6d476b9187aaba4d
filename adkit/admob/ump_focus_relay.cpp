/*
 * Forwards the engine's focus callback, received by a component on a scene object, to one static
 * event whose handlers are added and removed by id.
 */
#include "adkit/admob/ump_focus_relay.h"

#include "adkit/runtime/ads_event.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace TVKit::Ads::AdMob {
namespace {
Event<bool>& FocusEvent() {
  static Event<bool> event;
  return event;
}
constexpr const char* kObjectName = "TVKitConsentFocus";

void EnsureRelay() {
  engine::Engine* e = engine::Engine::Current();
  // Without an engine no relay is made, yet AddFocusChanged still stores the handler; the next
  // subscription tries again to create the object.
  if (!e) return;
  engine::Scene& scene = e->GetScene();
  if (auto* o = scene.FindObject(kObjectName))
    if (o->GetComponent<UmpFocusRelay>()) return;
  auto& object = scene.CreateObject(kObjectName);
  object.SetKeepAcrossSceneChange(true);
  object.AddComponent<UmpFocusRelay>();
}
}  // namespace

uint64_t UmpFocusRelay::AddFocusChanged(std::function<void(bool)> handler) {
  EnsureRelay();
  return FocusEvent().Add(std::move(handler));
}

void UmpFocusRelay::RemoveFocusChanged(uint64_t id) {
  FocusEvent().Remove(id);
}

void UmpFocusRelay::OnApplicationFocus(bool focused) {
  FocusEvent().Invoke(focused);
}

}  // namespace TVKit::Ads::AdMob
