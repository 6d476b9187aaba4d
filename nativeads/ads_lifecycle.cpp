/*
 * Passes the engine's pause callback on to one static handler list, and subscribing also makes
 * sure that the component receiving the callback exists.
 */
#include "nativeads/ads_lifecycle.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace VKit::Monetize::Ads {
namespace {
NativeEvent<bool>& PauseEvent() {
  static NativeEvent<bool> event;
  return event;
}
constexpr const char* kObjectName = "VKitAdsLifecycle";
}  // namespace

AdsLifecycle& AdsLifecycle::Instance() {
  engine::Scene& scene = engine::Engine::Current()->GetScene();
  if (auto* o = scene.FindObject(kObjectName))
    if (auto* relay = o->GetComponent<AdsLifecycle>()) return *relay;
  auto& object = scene.CreateObject(kObjectName);
  // Without this the relay would go with its scene, and later pauses would reach no handler.
  object.SetKeepAcrossSceneChange(true);
  return object.AddComponent<AdsLifecycle>();
}

AdsLifecycle::Id AdsLifecycle::AddAdsOnApplicationPause(std::function<void(bool)> handler) {
  // Without an engine the handler is still stored, but no relay is made for it.
  if (engine::Engine::Current()) Instance();
  return PauseEvent().Add(std::move(handler));
}

void AdsLifecycle::RemoveAdsOnApplicationPause(Id id) {
  PauseEvent().Remove(id);
}

void AdsLifecycle::OnApplicationPause(bool paused) {
  PauseEvent().Raise(paused);
}

}  // namespace VKit::Monetize::Ads
