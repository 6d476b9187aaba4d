/*
 * Records the mixer's output to files and keeps the button's picture and the notice in step with
 * it. StartRecording creates a recorder and starts it in the chosen folder, Update rewrites the
 * elapsed time while it runs, and StopRecording takes the result, frees the recorder and tells the
 * player where the file is. All of them write through ShowNotice, which sets noticeLeft_: a
 * positive value is counted down by Update until the notice is hidden, and 0 leaves the text up
 * until it is replaced.
 */
#include "game/desktop/mix_recording.h"

#include <fmt/format.h>

#include <cmath>
#include <system_error>

#include "engine/audio/audio_system.h"
#include "engine/audio/offline_renderer.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/ui/rect_transform.h"
#include "game/screens/screen_lookup.h"
#include "game/session/game_manager.h"

// Only the references and settings are copied. A running recorder and its timing stay with the
// source, so a copy starts idle.
MixRecording::MixRecording(const MixRecording& other)
    : Cloneable<MixRecording>(other),
      label(other.label),
      labelBackground(other.labelBackground),
      buttonImage(other.buttonImage),
      recordSprite(other.recordSprite),
      stopSprite(other.stopSprite),
      folder(other.folder),
      now(other.now) {}

MixRecording::~MixRecording() = default;

void MixRecording::OnCloned(const engine::CloneMap& map) {
  label = map.Map(label);
  labelBackground = map.Map(labelBackground);
  buttonImage = map.Map(buttonImage);
}

void MixRecording::Start() {
  ShowButton();
  // Clears whatever text the label was built with, unless a notice or a recording began before
  // Start ran.
  if (label && noticeLeft_ <= 0 && !Recording()) ShowNotice("", 0);
}

std::filesystem::path MixRecording::TargetFolder() const {
  // A folder set by the caller is returned as it is; it is neither created nor checked here.
  if (!folder.empty()) return folder;
  const auto* paths = GetEngine().GetService<engine::Paths>();
  const engine::Paths::Folders folders = paths ? paths->All() : engine::Paths::Defaults();
  // A music folder that cannot be made (a file in its place, no permission) is passed over.
  std::error_code ec;
  std::filesystem::create_directories(folders.recordings, ec);
  // Judged by whether the folder is there and not by what create_directories returns, which is
  // false for one that already existed.
  if (std::filesystem::is_directory(folders.recordings, ec)) return folders.recordings;
  std::filesystem::create_directories(folders.data, ec);
  return folders.data;
}

void MixRecording::BtnRecord() {
  if (Recording())
    StopRecording();
  else
    StartRecording();
}

bool MixRecording::StartRecording() {
  // Already recording counts as success, and the running file goes on untouched.
  if (Recording()) return true;
  auto* audio = GetEngine().GetService<engine::AudioSystem>();
  if (!audio) {
    engine::Log::Warning("[MixRecording] no mixer to record");
    return false;
  }
  // A recording of its own was ruled out above, so a tap found here belongs to something else and
  // is left in place.
  if (audio->GetMixer().HasTap()) {
    engine::Log::Warning("[MixRecording] the mix is already being recorded");
    return false;
  }
  // An offline render mixes on this thread with no deadline, so the recorder waits for its
  // writer rather than drop a block; a real device never waits.
  const bool offline = dynamic_cast<engine::OfflineRenderer*>(&audio->Device()) != nullptr;
  recorder_ = std::make_unique<engine::MixRecorder>(
      audio->GetMixer(), engine::MixRecorder::Options{.lossless = offline});
  auto* game = Existing<GameManager>();
  const std::string theme(GameStyleName(game ? game->Style : GameStyle::Normal));
  const auto when = now ? now() : std::chrono::system_clock::now();
  const std::filesystem::path base = TargetFolder() / engine::MixRecorder::FileStem(theme, when);
  if (!recorder_->Start(base)) {
    // Dropped so that the next press begins with a new recorder.
    recorder_.reset();
    ShowNotice("Recording failed", kNoticeSeconds);
    return false;
  }
  // Unscaled time keeps the counter true when game time is slowed or paused.
  startedAt_ = GetEngine().GetClock().UnscaledTime();
  ShowNotice("REC 0:00", 0);
  ShowButton();
  return true;
}

engine::MixRecorder::Result MixRecording::StopRecording() {
  if (!Recording()) return {};
  engine::MixRecorder::Result result = recorder_->Stop();
  // Read before the reset below, because the rate is still needed for the length in the log:
  // 480000 frames at 48000 are 10.0 s.
  const int rate = recorder_->SampleRate();
  recorder_.reset();
  ShowButton();
  if (result.files.empty()) return result;
  lastFile_ = result.files.front();
  for (const auto& file : result.files)
    engine::Log::Success("[MixRecording] saved {} ({:.1f} s)", file.string(),
                         static_cast<double>(result.frames) / rate);
  // An incomplete file is still kept and announced, with different wording.
  if (!result.ok) engine::Log::Warning("[MixRecording] {} is incomplete", lastFile_.string());
  // The folder by its name, where a player looks for it, then the file.
  ShowNotice((result.ok ? "Saved in " : "Incomplete in ") +
                 lastFile_.parent_path().filename().string() + ": " + lastFile_.filename().string(),
             kNoticeSeconds);
  return result;
}

void MixRecording::ShowNotice(const std::string& text, float seconds) {
  // Set before the label check, so the countdown works the same without a label.
  noticeLeft_ = seconds;
  if (!label) return;
  label->text = text;
  label->Object().SetActive(!text.empty());
  if (!labelBackground) return;
  labelBackground->Object().SetActive(!text.empty());
  if (auto* rect = labelBackground->Object().GetComponent<engine::RectTransform>()) {
    // Measured after the new text is set, so the background fits this notice and not the last one;
    // its height stays as it was.
    const engine::Vec2 size = label->PreferredSize();
    rect->sizeDelta = {size.x + 60, rect->sizeDelta.y};
  }
}

void MixRecording::ShowButton() {
  if (!buttonImage) return;
  const auto& sprite = Recording() ? stopSprite : recordSprite;
  if (sprite) buttonImage->sprite = sprite;
}

void MixRecording::Update() {
  if (Recording()) {
    // The cast drops the fraction: 75.9 seconds become 75 and show as REC 1:15.
    const auto seconds = static_cast<int>(GetEngine().GetClock().UnscaledTime() - startedAt_);
    const std::string text = fmt::format("REC {}:{:02}", seconds / 60, seconds % 60);
    // The text changes once a second, so the label and its background are left alone in the frames
    // between.
    if (!label || label->text != text) ShowNotice(text, 0);
    return;
  }
  if (noticeLeft_ <= 0) return;
  noticeLeft_ -= GetEngine().GetClock().UnscaledDeltaTime();
  if (noticeLeft_ <= 0) ShowNotice("", 0);
}
