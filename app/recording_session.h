// The command line's recording (`--record FILE`): everything the run's mixer plays goes into
// FILE as a WAV and, beside it, an OGG of the same name. Owned by the run that asked for it;
// main thread.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/audio/mix_recorder.h"
#include "engine/core/engine.h"

class RecordingSession {
 public:
  // Null when `file` is empty or cannot be created (a warning names it). An engine without an
  // audio system gets an offline-rendering one, so a headless run has a mixer to record.
  [[nodiscard]] static std::unique_ptr<RecordingSession> Begin(engine::Engine& engine,
                                                               const std::filesystem::path& file);
  ~RecordingSession();
  RecordingSession(const RecordingSession&) = delete;
  RecordingSession& operator=(const RecordingSession&) = delete;

  // Stops and closes the files (logging their names); later calls return an empty result.
  engine::MixRecorder::Result Finish();

 private:
  explicit RecordingSession(std::unique_ptr<engine::MixRecorder> recorder);
  std::unique_ptr<engine::MixRecorder> recorder_;
};
