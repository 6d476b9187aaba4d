// Turns a mix file into a video: a headless engine on the fixed 1/60 s step replays the mix on
// the ad-free mix stage, every rendered picture goes to the H.264 stream and the exact offline
// mix to the AAC stream of one MP4. Video frame k shows the stage at sample frame
// k × 48000 / fps from the session's start, and the sound starts at that same sample, so picture
// and sound agree by construction. The pictures can be rendered by several processes at once
// (each replays the whole mix and renders its consecutive share), joined without encoding
// again. Main thread of its own process (the command line, or the game starting one).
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
  std::filesystem::path dataDir;     // the engine's platform files; nothing of the player's
  int width = 1920;
  int height = 1080;
  int fps = 30;  // 30 or 60
  // Processes rendering the pictures; above 1 they are `program` started with `--video-part`.
  int parts = 1;
  std::filesystem::path program;
  // A process rendering part `part` of `parts` (video only, into `output`); -1: the whole video.
  int part = -1;
  int threads = 4;  // encoder threads of each process
  // Called with the share done (0..1) after every encoded picture.
  std::function<void(double)> progress;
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
  // The picture of video frame `k` as the export renders it, written as PNG (the headless
  // screenshot of that instant); false when the mix does not replay.
  static bool Screenshot(const VideoExportOptions& options, int64_t k,
                         const std::filesystem::path& png);
  // The exact offline mix of the export's sound: interleaved stereo from the session's start.
  [[nodiscard]] static std::vector<float> OfflineMix(const VideoExportOptions& options);
  // Pictures of a mix of `length` sample frames at `fps`: every instant of the mix is shown.
  [[nodiscard]] static int64_t Pictures(int64_t length, int fps);
  // "1920x1080" into width and height; false for anything else (or a size the encoder refuses:
  // odd, under 64 or over 4096).
  [[nodiscard]] static bool ParseSize(const std::string& text, int& width, int& height);
  // The command line's export: a progress bar on stderr, "progress N" lines on stdout for a
  // game that started it, the outcome in the log; the process's exit code.
  [[nodiscard]] static int RunCommandLine(const VideoExportOptions& given);
};
