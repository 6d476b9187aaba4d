// What the player does with mixes outside the stage itself: saves the kept performance (the
// game screen's Save button, Ctrl+S, and by itself when a recording stops), opens a mix file
// (from My mixes, the command line or a file dropped on the window) by going home and replaying
// it, and exports a saved mix to a video through a second run of the game's own program (its
// progress shown here and in My mixes). A damaged or hostile file is a notice naming what is
// wrong, never an end of the game. A component of the screens; main thread only.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/platform/child_process.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/mix/mix_library.h"

class MixKeeper;
class MixPlayback;
class MixRecording;

class MixControls : public engine::Cloneable<MixControls> {
 public:
  static constexpr float kNoticeSeconds = 4.0f;
  // Where the notice's middle stands above the bottom edge, on the home and the game screen.
  static constexpr float kNoticeHomeY = 110.0f;
  static constexpr float kNoticeGameY = 185.0f;

  MixKeeper* keeper = nullptr;
  MixPlayback* playback = nullptr;
  MixRecording* recording = nullptr;  // a stop saves the mix
  engine::Text* notice = nullptr;
  engine::Image* noticeBackground = nullptr;
  // The game's program and content, for the export's own run; empty program: no export.
  std::filesystem::path program;
  std::filesystem::path contentDir;
  // True while something the game does not own covers the screen (a full-screen ad): a file
  // named at launch waits for it to go, so its notice is seen.
  std::function<bool()> screenCovered;
  // The time mixes are named after (the system clock unless a test sets another).
  std::function<std::chrono::system_clock::time_point()> now;

  MixControls() = default;
  MixControls(const MixControls& other);
  ~MixControls() override;

  [[nodiscard]] MixLibrary Library() const;

  // The Save button: keeps the performance of the session under way; the file, or none (a
  // notice says why).
  std::optional<std::filesystem::path> BtnSave();
  // Reads `file` and replays it from the home screen (going home first from the stage).
  // False, with a notice naming the problem, when the file does not read.
  bool Open(const std::filesystem::path& file);
  // Starts the export of `file` to a video beside it; false (and a notice) when one runs.
  bool Export(const std::filesystem::path& file);
  [[nodiscard]] bool Exporting() const { return job_ != nullptr; }
  // 0..1 while exporting.
  [[nodiscard]] double ExportProgress() const { return exportProgress_; }
  [[nodiscard]] const std::filesystem::path& ExportTarget() const { return exportTarget_; }
  // The last notice shown (tests and My mixes read it).
  [[nodiscard]] const std::string& LastNotice() const { return lastNotice_; }

  void ShowNotice(const std::string& text);

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Update() override;

 private:
  void FollowExport();
  [[nodiscard]] static bool AtHome();

  bool wasRecording_ = false;
  std::optional<MixDocument> pending_;                // opened while away from the home screen
  std::optional<std::filesystem::path> pendingFile_;  // named before the screens were up
  float noticeLeft_ = 0;
  std::string lastNotice_;
  std::unique_ptr<engine::ChildProcess> job_;
  double exportProgress_ = 0;
  std::filesystem::path exportTarget_;
};
