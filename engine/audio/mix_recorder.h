// The mix recorder: records exactly what the mixer plays, sample for sample, into a WAV and an
// OGG file (libsndfile). Owned by whoever records (the game screen, the headless CLI); Start and
// Stop on the main thread. The mixer hands every block to OnMixed on the audio thread, which
// only copies it into a lock-free ring; a writer thread of the recorder's own drains the ring
// into the files, so the audio thread never waits on a disk.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/audio/spsc_queue.h"

namespace engine {

class MixRecorder final : public MixTap {
 public:
  struct Options {
    double bufferSeconds = 4.0;  // the ring between the audio thread and the writer
    // Offline rendering (mixing on the main thread, faster than real time) waits for room in
    // the ring instead of dropping a block: it has no deadline, and the file must be whole.
    // A real-time device must leave it off.
    bool lossless = false;
    bool wav = true;
    bool ogg = true;
  };
  struct Result {
    std::vector<std::filesystem::path> files;  // the files written, WAV first
    int64_t frames = 0;                        // frames in each file
    int64_t dropped = 0;  // frames the audio thread had to drop because the ring was full
    bool ok = false;      // every file was created and written in full
  };

  explicit MixRecorder(Mixer& mixer) : MixRecorder(mixer, Options{}) {}
  MixRecorder(Mixer& mixer, Options options);
  ~MixRecorder() override;
  MixRecorder(const MixRecorder&) = delete;
  MixRecorder& operator=(const MixRecorder&) = delete;

  // Creates `base`.wav and `base`.ogg (an extension .wav or .ogg on `base` is dropped) and
  // records from the mixer's next block on. False, with a warning naming the file, when a file
  // cannot be created; nothing is recorded then.
  bool Start(const std::filesystem::path& base);
  // Stops at the end of the block being mixed, writes what is left and closes the files; logs
  // every file name ("[MixRecorder] saved <file>"). A no-op result when not recording.
  Result Stop();
  [[nodiscard]] bool Recording() const { return writer_.joinable(); }
  [[nodiscard]] int SampleRate() const { return mixer_.SampleRate(); }

  // Frames waiting in the ring for the writer (any thread).
  [[nodiscard]] int64_t BufferedFrames() const {
    return static_cast<int64_t>(ring_.Available() / Mixer::kChannels);
  }

  // Audio thread.
  void OnMixed(const float* samples, int64_t frames) noexcept override;

  // "Loopstage <theme> YYYY-MM-DD HH-MM-SS" in local time; characters that do not belong in a
  // file name (path separators, control characters) become '-'.
  [[nodiscard]] static std::string FileStem(std::string_view theme,
                                            std::chrono::system_clock::time_point when);

 private:
  struct Files;
  void RunWriter();
  void Drain();

  Mixer& mixer_;
  Options options_;
  SpscQueue<float> ring_;
  std::unique_ptr<Files> files_;
  std::vector<float> chunk_;
  std::thread writer_;
  std::atomic<bool> stopping_{false};
  std::atomic<int64_t> dropped_{0};
  int64_t written_ = 0;  // writer thread while recording, then the main thread
  bool writeFailed_ = false;
};

}  // namespace engine
