/*
 * Ties saving, opening and exporting mixes to the screens, with Update driving whatever takes
 * longer than a call. Open works in stages: a path waits in pendingFile_ until a screen can show
 * the result, and a mix that was read waits in pending_ until the home screen is clear, when
 * Update hands it to playback. Export starts a child process, whose output and exit code
 * FollowExport collects each frame. Results reach the player through ShowNotice, whose timer
 * Update counts down.
 */
#include "game/mix/mix_controls.h"

#include <fmt/format.h>

#include <cstdio>

#include "engine/input/input.h"
#include "engine/platform/child_process.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/ui/rect_transform.h"
#include "game/desktop/mix_recording.h"
#include "game/mix/mix_keeper.h"
#include "game/mix/mix_playback.h"
#include "game/screens/canvas_system.h"
#include "game/screens/game_loading_ui_canvas.h"
#include "game/screens/game_ui_canvas.h"
#include "game/screens/popup_ui_canvas.h"
#include "game/screens/screen_lookup.h"
#include "game/stage/game_spawn.h"

namespace fs = std::filesystem;

MixControls::MixControls(const MixControls& other)
    : Cloneable<MixControls>(other), program(other.program), contentDir(other.contentDir) {}

MixControls::~MixControls() = default;

void MixControls::OnCloned(const engine::CloneMap& map) {
  keeper = map.Map(keeper);
  playback = map.Map(playback);
  recording = map.Map(recording);
  notice = map.Map(notice);
  noticeBackground = map.Map(noticeBackground);
}

// Built anew for each call; without a Paths service the library works in the current directory.
MixLibrary MixControls::Library() const {
  auto* paths = GetEngine().GetService<engine::Paths>();
  return MixLibrary(paths ? paths->PersistentDataPath() : fs::current_path());
}

void MixControls::ShowNotice(const std::string& text) {
  // Stored before the label is checked, so LastNotice works even when no label is set.
  lastNotice_ = text;
  noticeLeft_ = kNoticeSeconds;
  if (!notice) return;
  notice->text = text;
  // Low on the screen, where it covers no figure: on the home screen under the theme buttons,
  // on the game screen over the top of the character bar.
  if (auto* holder = notice->Object().Parent() ? notice->Object().Parent()->Parent() : nullptr)
    if (auto* rect = holder->GetComponent<engine::RectTransform>()) {
      // With both anchors at the bottom centre, the position below is an offset from that point
      // and the y constants count upwards from the edge.
      rect->anchorMin = rect->anchorMax = {0.5f, 0.0f};
      rect->SetAnchoredPosition({0, AtHome() ? kNoticeHomeY : kNoticeGameY});
    }
  if (!noticeBackground) return;
  noticeBackground->Object().SetActive(!text.empty());
  if (auto* rect = noticeBackground->Object().GetComponent<engine::RectTransform>()) {
    // Measured after the new text is set, so the background fits this notice: a text 200 wide gets
    // a background 260 wide, and the height stays as it was.
    const engine::Vec2 size = notice->PreferredSize();
    rect->sizeDelta = {size.x + 60, rect->sizeDelta.y};
  }
}

std::optional<fs::path> MixControls::BtnSave() {
  if (!keeper || !keeper->InSession()) {
    ShowNotice("Play a theme to make a mix");
    return std::nullopt;
  }
  const MixDocument mix = keeper->Current();
  if (mix.actions.empty()) {
    ShowNotice("Nothing to save yet: put a character on the stage");
    return std::nullopt;
  }
  std::string error;
  const auto file = Library().Save(mix, now ? now() : std::chrono::system_clock::now(), &error);
  ShowNotice(file ? "Mix saved: " + file->stem().string() : "The mix was not saved: " + error);
  return file;
}

// True only when the home screen is uncovered: loading content or an open popup makes it false,
// and so does a missing CanvasSystem. Open and Update both wait on this.
bool MixControls::AtHome() {
  auto* canvas = Existing<CanvasSystem>();
  if (!canvas || canvas->ScreenID != CanvasSystem::kHome) return false;
  GameLoadingUICanvas* loading = canvas->_loadingUICanvas;
  if (loading && loading->_content && loading->_content->ActiveSelf()) return false;
  return !(canvas->_popupUICanvas && canvas->_popupUICanvas->IsCanvas());
}

bool MixControls::Open(const fs::path& file) {
  // At launch the screens are not up yet: the file opens, or says what is wrong with it, once
  // the home screen shows.
  auto* screens = Existing<CanvasSystem>();
  // The game screen will do as well, since the code below leaves it by itself. In any other state
  // the path is parked, replacing one already waiting, and true means only that it was accepted,
  // not that it reads.
  if (!AtHome() && !(screens && screens->ScreenID == CanvasSystem::kGame)) {
    pendingFile_ = file;
    return true;
  }
  auto* spawn = Existing<GameSpawn>();
  // Without a GameSpawn there is no catalog to check the characters against.
  const MixReadResult read = MixLibrary::Load(file, spawn ? spawn->CharacterData : nullptr);
  if (!read.mix) {
    engine::Log::Warning("[MixControls] {} not opened: {}", file.string(), read.error);
    ShowNotice(fmt::format("Cannot open {}: {}", file.filename().string(), read.error));
    return false;
  }
  for (const std::string& note : read.notes)
    engine::Log::Warning("[MixControls] {}: {}", file.filename().string(), note);
  ShowNotice(read.notes.empty() ? "Playing " + file.stem().string()
                                : fmt::format("Playing {} ({} left out: {})", file.stem().string(),
                                              read.notes.size(), read.notes.front()));
  // Only stored here: Update starts the replay once AtHome holds, which from the stage is after
  // BtnHome has done its work. A replay already running is stopped first.
  pending_ = *read.mix;
  auto* canvas = Existing<CanvasSystem>();
  if (playback) playback->Stop();
  if (canvas && canvas->ScreenID == CanvasSystem::kGame && canvas->_gameUICanvas)
    canvas->_gameUICanvas->BtnHome();
  return true;
}

bool MixControls::Export(const fs::path& file) {
  // One export at a time: job_ stays set from the start until FollowExport sees the exit code.
  if (job_) {
    ShowNotice("A video is being made; wait for it to finish");
    return false;
  }
  if (program.empty()) {
    ShowNotice("Videos cannot be made from this build");
    return false;
  }
  auto* paths = GetEngine().GetService<engine::Paths>();
  // The export's own engine keeps its files with the caches, apart from the player's.
  const fs::path data = paths ? paths->CacheDir() : fs::temp_directory_path();
  // Same folder and stem as the mix: mixes/a.loopmix becomes mixes/a.mp4.
  exportTarget_ = file.parent_path() / (file.stem().string() + ".mp4");
  std::string error;
  job_ = engine::ChildProcess::Start(
      {program.string(), "--render-video", file.string(), "--output", exportTarget_.string(),
       "--data-dir", (data / "video-export").string(), "--content", contentDir.string(),
       "--log-level", "warning"},
      &error);
  if (!job_) {
    ShowNotice("The video could not be started: " + error);
    return false;
  }
  exportProgress_ = 0;
  engine::Log::Info("[MixControls] exporting {} to {}", file.string(), exportTarget_.string());
  ShowNotice("Making the video of " + file.stem().string());
  return true;
}

void MixControls::FollowExport() {
  if (!job_) return;
  // Read before Poll, because a finished job is destroyed below and can no longer be asked for its
  // lines.
  for (const std::string& line : job_->ReadLines()) {
    int percent = 0;
    // "progress 45" gives 0.45; lines of another form leave the progress as it is.
    if (std::sscanf(line.c_str(), "progress %d", &percent) == 1) exportProgress_ = percent / 100.0;
  }
  const auto code = job_->Poll();
  if (!code) return;
  // Cleared on success and failure alike, so Exporting turns false and another export can start.
  job_.reset();
  if (*code == 0) {
    engine::Log::Success("[MixControls] video saved: {}", exportTarget_.string());
    ShowNotice("Video saved: " + exportTarget_.filename().string());
  } else {
    engine::Log::Warning("[MixControls] the video of {} failed (exit {})", exportTarget_.string(),
                         *code);
    ShowNotice("The video could not be made (see the log)");
  }
}

void MixControls::Update() {
  const bool recordingNow = recording && recording->Recording();
  // Compares with the previous frame, so the mix is saved once per stop, whatever stopped the
  // recording. The session check keeps a recording that ends outside a session from raising
  // BtnSave's "Play a theme" notice.
  if (wasRecording_ && !recordingNow && keeper && keeper->InSession()) BtnSave();
  wasRecording_ = recordingNow;

  if (auto* input = GetEngine().GetService<engine::Input>()) {
    const bool control =
        input->GetKey(engine::KeyCode::LeftControl) || input->GetKey(engine::KeyCode::RightControl);
    // Key repeats are skipped, so holding Ctrl+S saves once and not again and again.
    for (const auto& press : input->KeyPresses())
      if (control && press.key == engine::KeyCode::S && !press.repeat) BtnSave();
    for (const std::string& dropped : input->DroppedFiles()) Open(dropped);
  }
  if (pendingFile_ && AtHome() && !(screenCovered && screenCovered())) {
    // Taken out and cleared before the call, because Open sets pendingFile_ itself when it has to
    // wait; clearing afterwards would lose that path.
    const fs::path file = std::move(*pendingFile_);
    pendingFile_.reset();
    Open(file);
  }
  // Comes after the block above, so a file opened there can start replaying in the same frame.
  if (pending_ && playback && AtHome()) {
    playback->Play(std::move(*pending_));
    pending_.reset();
  }
  FollowExport();
  // A replay under way says so, and how the player takes it over.
  if (playback && playback->Playing() && playback->Started() && playback->Mix()) {
    // Progress is scaled by the length: 0.5 of a 90 second mix shows "0:45 / 1:30". Calling
    // ShowNotice every frame also renews the timer, so this notice stays up as long as the replay
    // runs.
    const double length = playback->Mix()->Seconds();
    ShowNotice(fmt::format("Replaying {} / {}: play to take over",
                           MixClock(playback->Progress() * length), MixClock(length)));
  }

  if (noticeLeft_ > 0) {
    // Game time: an ad freezes it, so a notice under an ad is still there when it goes.
    noticeLeft_ -= GetEngine().GetClock().DeltaTime();
    if (noticeLeft_ <= 0 && noticeBackground) noticeBackground->Object().SetActive(false);
  }
}
