// Records the SDL drawing calls the engine's renderer makes for one frame and plays them back
// with nothing else around them: the bare SDL loop that draws the same textures at the same
// places, the floor the render benchmark measures the engine against. The benchmark executable
// defines the SDL drawing functions itself (they forward to SDL), so the engine's calls come
// here first. Main thread; benchmarks only.
#pragma once

#include <SDL.h>

#include <cstddef>

namespace bench {

class SdlRecord {
 public:
  // Calls from now on are also remembered (a previous recording is dropped).
  static void Start();
  static void Stop();
  // Plays the recorded calls back into the renderer they were made on.
  static void Replay();
  [[nodiscard]] static size_t Calls();
};

}  // namespace bench
