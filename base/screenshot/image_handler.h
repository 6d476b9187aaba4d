// Downloads a picture from a web address and saves it as PNG in its own folder inside the
// app's persistent data folder ("images"), never beside the game's own files. Only http and
// https addresses and only plain file names that the game does not use itself are accepted;
// a failed download writes nothing and logs the error. Scene singleton; main thread (the
// transfer is polled once a frame by a timed task; decoding, encoding and the write run on
// workers that own their bytes).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "base/pattern/mono_singleton.h"
#include "engine/core/component.h"

class ImageHandler : public engine::Cloneable<ImageHandler, MonoSingleton<ImageHandler>> {
 public:
  static constexpr const char* kFolderName = "images";

  size_t maxBytes = size_t{16} * 1024 * 1024;
  double timeoutSeconds = 30;

  // Starts the download task; refuses (with an error line) a name that is not a plain file
  // name: empty, with a path separator, or with "..".
  void downloadImage(const std::string& url, const std::string& fileName);
  // Downloads still running.
  [[nodiscard]] int Running() const { return running_; }

  [[nodiscard]] static bool IsPlainFileName(const std::string& fileName);
  // Names of the game's own files (saves, preferences, settings, logs, records, device id,
  // the lock, temporaries, the copies kept aside), in any letter case.
  [[nodiscard]] static bool IsReservedName(const std::string& fileName);
  // Where downloaded pictures go.
  [[nodiscard]] std::filesystem::path PicturesFolder() const;

 private:
  engine::Task DownloadCo(std::string url, std::string fileName);
  int running_ = 0;
};
