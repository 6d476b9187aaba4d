// Turns a mix file into a video: a headless engine on the fixed 1/60 s step replays the mix on
// the ad-free mix stage, every rendered picture goes to the H.264 stream and the exact offline
// mix to the AAC stream of one MP4. Video frame k shows the stage at sample frame
// k × 48000 / fps from the session's start, and the sound starts at that same sample, so picture
// and sound agree by construction. Runs in its own process (the command line, or the game
// starting one); main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct VideoExportOptions {
  std::filesystem::path mixFile;
  std::filesystem::path output;
  std::filesystem::path contentDir;  // the generated content
  std::filesystem::path dataDir;     // caches (beat maps, labels); nothing of the player's
  int width = 1920;
  int height = 1080;
  int fps = 30;  // 30 or 60
  int threads = 4;
  // Called after every encoded picture with the share done (0..1).
  std::function<void(double)> progress;
  // When set, the picture of video frame `pictureFrame` is also written here as PNG.
  std::filesystem::path picture;
  int64_t pictureFrame = -1;
};

struct VideoExportResult {
  bool ok = false;
  std::string error;
  std::vector<std::string> notes;  // what the mix file's reading left out
  int64_t frames = 0;              // pictures encoded
  int64_t samples = 0;             // stereo sample frames encoded
};

class VideoExport {
 public:
  [[nodiscard]] static VideoExportResult Run(const VideoExportOptions& options);
  // "1920x1080" into width and height; false for anything else (or a size the encoder refuses:
  // odd, under 64 or over 4096).
  [[nodiscard]] static bool ParseSize(const std::string& text, int& width, int& height);
  // The command line's export: a progress bar on stderr, "progress N" lines on stdout for a
  // game that started it, the outcome in the log; the process's exit code.
  [[nodiscard]] static int RunCommandLine(const VideoExportOptions& options);
};
