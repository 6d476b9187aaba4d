// References from content data to generated media: a file path, already resolved against the
// generated content folder. An empty path means "none". Plain values; any thread.
#pragma once

#include <string>

// A sound clip by file (WAV, 48 kHz); decoded by the audio engine's clip cache when bound.
struct AudioClipRef {
  std::string path;
  [[nodiscard]] bool IsSet() const { return !path.empty(); }
  friend bool operator==(const AudioClipRef&, const AudioClipRef&) = default;
};

// A picture by file (PNG).
struct PictureRef {
  std::string path;
  [[nodiscard]] bool IsSet() const { return !path.empty(); }
  friend bool operator==(const PictureRef&, const PictureRef&) = default;
};

// A scene template by file: the figure description (looks, skeletons, tint colours).
struct TemplateRef {
  std::string path;
  [[nodiscard]] bool IsSet() const { return !path.empty(); }
  friend bool operator==(const TemplateRef&, const TemplateRef&) = default;
};
