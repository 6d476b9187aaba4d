// A headless engine with an offline-rendering audio system and the tween manager, for the
// sound and music manager tests.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/offline_renderer.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween_manager.h"

struct SoundRig {
  engine::HeadlessRunner runner;
  engine::AudioSystem& audio;
  engine::OfflineRenderer& renderer;

  SoundRig()
      : audio(runner.GetEngine().AddService<engine::AudioSystem>(
            std::make_unique<engine::OfflineRenderer>())),
        renderer(static_cast<engine::OfflineRenderer&>(audio.Device())) {
    runner.GetEngine().AddService<engine::TweenManager>(runner.GetEngine());
  }

  // A component whose fields are set before it wakes, as the scene sets them.
  template <typename T, typename Setup>
  T& Make(const char* name, Setup setup) {
    engine::SceneObject& object = runner.GetScene().CreateObject(name);
    object.SetActive(false);
    T& component = object.AddComponent<T>();
    setup(component);
    object.SetActive(true);
    return component;
  }

  // The loudest sample rendered since the last call.
  float Peak() {
    float peak = 0;
    for (float v : renderer.Captured()) peak = std::max(peak, std::abs(v));
    renderer.ClearCaptured();
    return peak;
  }
};

// `seconds` of a constant level (value / 32768) in stereo.
inline engine::AudioClipPtr Tone(double seconds, int16_t value = 8192) {
  auto frames = static_cast<size_t>(seconds * 48000);
  return engine::AudioClip::FromPcm16("tone", std::vector<int16_t>(frames * 2, value), 2);
}
