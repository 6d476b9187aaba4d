// Process-wide allocator settings, chosen once by a program's main before anything allocates
// in bulk. Not part of the engine's state: an engine never changes them, so two engines in one
// process (tests) behave as one alone.
#pragma once

namespace engine {

// Big buffers (decoded clips and pictures, uploaded textures) come and go as themes and
// screens change. glibc would otherwise raise its mmap threshold after the first big free and
// serve later ones from the heap, where freed pictures stay resident between live clips; with
// the threshold fixed, every buffer from 128 KiB up is mapped alone and given back when freed.
void ReturnBigBuffersWhenFreed();

}  // namespace engine
