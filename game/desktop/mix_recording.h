// Recording the mix from the game: the record button (and the R key) start and stop a
// recording of exactly what the mixer plays, through the engine's MixRecorder (its writer
// thread and lock-free ring keep the audio thread from ever waiting). Stopping leaves a WAV and
// an OGG in the player's music folder (or `folder` when set), named after the theme and the
// time; the file name shows in the notice label for a few seconds and goes to the log. While
// recording the label counts the time and the button shows its stop picture. A component on the
// notice node; main thread only. A recording still running at quit or destruction is finished.
#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/mix_recorder.h"
#include "engine/core/component.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class MixRecording : public engine::Cloneable<MixRecording> {
 public:
  static constexpr float kNoticeSeconds = 4.0f;

  engine::Text* label = nullptr;             // the notice: time while recording, then the file
  engine::Image* labelBackground = nullptr;  // sized to the notice
  engine::Image* buttonImage = nullptr;      // the record button's picture
  std::shared_ptr<engine::Sprite> recordSprite;
  std::shared_ptr<engine::Sprite> stopSprite;
  // Where the files go; empty = Paths::RecordingDir() (the data folder when that cannot be made).
  std::filesystem::path folder;
  // The time the file is named after (the system clock unless a test sets another).
  std::function<std::chrono::system_clock::time_point()> now;

  MixRecording() = default;
  MixRecording(const MixRecording& other);
  ~MixRecording() override;

  // The record button.
  void BtnRecord();
  // False (and a warning) when there is no mixer, another recording has the mix, or the files
  // cannot be created.
  bool StartRecording();
  // Finishes the files, logs and shows their name; a no-op result when not recording.
  engine::MixRecorder::Result StopRecording();
  [[nodiscard]] bool Recording() const { return recorder_ && recorder_->Recording(); }
  // The WAV file of the last finished recording; empty before.
  [[nodiscard]] const std::filesystem::path& LastFile() const { return lastFile_; }
  [[nodiscard]] std::filesystem::path TargetFolder() const;

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Start() override;
  void Update() override;
  void OnApplicationQuit() override { StopRecording(); }
  void OnDestroy() override { StopRecording(); }

 private:
  void ShowNotice(const std::string& text, float seconds);
  void ShowButton();

  std::unique_ptr<engine::MixRecorder> recorder_;
  double startedAt_ = 0;
  float noticeLeft_ = 0;
  std::filesystem::path lastFile_;
};
