/*
 * Ties a mix recording to the lifetime of one object. Begin hands out a session only after the
 * recorder has started, Finish stops it, and the destructor calls Finish so that an early return
 * or an exception still closes the files.
 */
#include "app/recording_session.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/offline_renderer.h"
#include "engine/platform/log.h"

std::unique_ptr<RecordingSession> RecordingSession::Begin(engine::Engine& engine,
                                                          const std::filesystem::path& file) {
  if (file.empty()) return nullptr;
  auto* audio = engine.GetService<engine::AudioSystem>();
  if (!audio)
    audio = &engine.AddService<engine::AudioSystem>(std::make_unique<engine::OfflineRenderer>());
  // An offline render mixes on this thread with no deadline: it waits for the writer rather
  // than drop a block. A real device never waits.
  const bool offline = dynamic_cast<engine::OfflineRenderer*>(&audio->Device()) != nullptr;
  auto recorder = std::make_unique<engine::MixRecorder>(
      audio->GetMixer(), engine::MixRecorder::Options{.lossless = offline});
  if (!recorder->Start(file)) return nullptr;
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<RecordingSession>(new RecordingSession(std::move(recorder)));
}

RecordingSession::RecordingSession(std::unique_ptr<engine::MixRecorder> recorder)
    : recorder_(std::move(recorder)) {}

RecordingSession::~RecordingSession() {
  Finish();
}

engine::MixRecorder::Result RecordingSession::Finish() {
  auto result = recorder_->Stop();
  // A repeated call gets no files back, so the length is logged once even though the destructor
  // calls Finish again. 96000 frames at a sample rate of 48000 are logged as 2.00 s.
  if (!result.files.empty())
    engine::Log::Info("[loopstage] recorded {:.2f} s of the mix",
                      static_cast<double>(result.frames) / recorder_->SampleRate());
  return result;
}
