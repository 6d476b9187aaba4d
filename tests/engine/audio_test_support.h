// Helpers of the audio tests: a headless engine with an offline-rendering audio system, and
// clips made in the test.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/offline_renderer.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/core/scene_object.h"

namespace engine::testing {

struct AudioRig {
  HeadlessRunner runner;
  AudioSystem& audio;
  OfflineRenderer& renderer;

  AudioRig()
      : audio(runner.GetEngine().AddService<AudioSystem>(std::make_unique<OfflineRenderer>())),
        renderer(static_cast<OfflineRenderer&>(audio.Device())) {}

  AudioSource& Source(const std::string& name, AudioClipPtr clip, bool loop = true) {
    auto& source = runner.GetScene().CreateObject(name).AddComponent<AudioSource>();
    source.SetClip(std::move(clip));
    source.SetLoop(loop);
    return source;
  }
};

// A stereo clip of `frames` frames, silent except `value` on both channels at `marker`.
inline AudioClipPtr MarkerClip(int64_t frames, int16_t value, int64_t marker = 0) {
  std::vector<int16_t> pcm(static_cast<size_t>(frames) * 2, 0);
  pcm[static_cast<size_t>(marker) * 2] = value;
  pcm[static_cast<size_t>(marker) * 2 + 1] = value;
  return AudioClip::FromPcm16("marker", std::move(pcm), 2);
}

// A stereo clip holding `value` on every sample.
inline AudioClipPtr ConstantClip(int64_t frames, int16_t value, int channels = 2) {
  return AudioClip::FromPcm16(
      "constant", std::vector<int16_t>(static_cast<size_t>(frames * channels), value), channels);
}

}  // namespace engine::testing
