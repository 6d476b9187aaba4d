// Encodes pictures and sound into an MP4 file: H.264 video (libx264 through libavcodec) from RGBA
// frames, AAC audio from interleaved stereo float samples, muxed by libavformat. The caller feeds
// frames in order and sound in any block sizes; Finish drains the encoders and writes the index.
// One per file; main thread (the codecs run their own worker threads inside FFmpeg).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

class VideoEncoder {
 public:
  struct Options {
    int width = 1920;
    int height = 1080;
    int fps = 30;
    int sampleRate = 48000;
    int threads = 4;
    int crf = 20;  // H.264 constant quality; lower is better
    std::string preset = "veryfast";
    int64_t audioBitRate = 256000;
    bool withVideo = true;
    bool withAudio = true;
  };

  VideoEncoder();
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // False with `Error()` set when the file or an encoder cannot be opened.
  bool Open(const std::filesystem::path& file, const Options& options);
  // One picture of width × height RGBA pixels, rows top to bottom.
  bool AddFrame(std::span<const uint8_t> rgba);
  // Interleaved stereo float samples.
  bool AddAudio(std::span<const float> interleaved);
  // Flushes everything and closes the file; false when any step failed.
  bool Finish();

  // Writes `output` from the video streams of `parts` (each the H.264 of consecutive pictures,
  // part i starting at picture firstPictures[i]) and the audio stream of `sound`, without
  // encoding again. The parts come from encoders with the same options, so they join into one
  // stream; false with `error` set when a file does not read or write.
  static bool Join(const std::vector<std::filesystem::path>& parts,
                   const std::vector<int64_t>& firstPictures, int fps,
                   const std::filesystem::path& sound, const std::filesystem::path& output,
                   std::string* error);

  [[nodiscard]] const std::string& Error() const { return error_; }
  [[nodiscard]] int64_t FramesWritten() const;

 private:
  bool OpenVideo();
  bool OpenAudio();

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string error_;
};
