/*
 * Starts a one-shot together with a task that waits for the clip's length, calls the owner back
 * and disables the source.
 */
#include "base/audio/audio_3d.h"

#include "base/static/wait_for_second_cache.h"
#include "engine/core/scene_object.h"

namespace {

engine::Task FinishAfter(Audio3D& self, double seconds) {
  co_await WaitForSecondCache::GetWFSCache(seconds);
  // The action must not restart this player directly, since the next line disables the source.
  if (self.c_Action) self.c_Action();
  if (self.sound) self.sound->SetEnabled(false);
}

}  // namespace

void Audio3D::SpawnAudio3D(engine::AudioClipPtr clip, engine::Vec3 worldPosition,
                           float volumeMultiply, std::function<void()> action) {
  if (!sound) sound = Object().GetComponent<engine::AudioSource>();
  if (!sound) sound = &Object().AddComponent<engine::AudioSource>();
  c_Action = std::move(action);
  // A null clip counts as zero length.
  timer = clip ? static_cast<float>(clip->Length()) : 0.0f;
  // The previous round left the source disabled.
  sound->SetEnabled(true);
  Object().SetWorldPosition(worldPosition);
  sound->PlayOneShot(std::move(clip), volumeMultiply);
  StartCoroutine(FinishAfter(*this, timer));
}
