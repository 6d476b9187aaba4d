/*
 * Fetches a picture, re-encodes it as PNG and writes it to the data folder. downloadImage checks
 * the name and starts DownloadCo, which waits until the request is finished, then encodes and
 * writes, and ends with a log line at the first step that fails. running_ counts the tasks between
 * their start and their end.
 */
#include "base/screenshot/image_handler.h"

#include <filesystem>
#include <memory>

#include "engine/platform/atomic_file.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/render/picture_request.h"
#include "engine/render/texture.h"

bool ImageHandler::IsPlainFileName(const std::string& fileName) {
  if (fileName.empty()) return false;
  if (fileName.find_first_of("/\\") != std::string::npos) return false;
  // Refuses ".." anywhere, so a name such as "a..png" is turned down too.
  if (fileName.find("..") != std::string::npos) return false;
  if (fileName.find('\0') != std::string::npos) return false;
  return true;
}

void ImageHandler::downloadImage(const std::string& url, const std::string& fileName) {
  if (!IsPlainFileName(fileName)) {
    engine::Log::Error("[ImageHandler] refused file name \"{}\": a plain file name is required",
                       fileName);
    return;
  }
  StartCoroutine(DownloadCo(url, fileName));
}

// The strings are taken by value because the task outlives the call that started it, and with it
// the caller's references.
engine::Task ImageHandler::DownloadCo(std::string url, std::string fileName) {
  ++running_;
  engine::PictureRequestOptions options;
  options.maxBytes = maxBytes;
  // The option takes whole milliseconds: 30 seconds become 30000, and fractions of a millisecond
  // are cut off.
  options.timeoutMs = static_cast<long>(timeoutSeconds * 1000);
  // Owned by the task: released when it ends, also when the task is stopped early.
  auto request = std::make_unique<engine::PictureRequest>(url, options);
  engine::PictureRequest* polled = request.get();  // the wait holds no owning capture
  // Lowers running_ on every way out: the early co_returns, the normal end, and destruction of a
  // task stopped during the wait. It refers to the component's member, so the task's frame must go
  // before the component does.
  struct Counter {
    int& n;
    ~Counter() { --n; }
  } counter{running_};
  co_await engine::WaitUntil{[polled] { return polled->Poll(); }};
  if (!request->Succeeded()) {
    engine::Log::Error(request->Error());
    co_return;
  }
  const auto* paths = GetEngine().GetService<engine::Paths>();
  const std::filesystem::path folder =
      paths ? paths->PersistentDataPath() : engine::Paths::DefaultDataDir();
  std::string error;
  const std::vector<uint8_t> png = request->Picture()->EncodePng(&error);
  if (png.empty()) {
    engine::Log::Error("[ImageHandler] cannot encode {}: {}", fileName, error);
    co_return;
  }
  const std::filesystem::path target = folder / fileName;
  if (!engine::WriteFileAtomically(
          target, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), &error))
    engine::Log::Error("[ImageHandler] cannot write {}: {}", target.string(), error);
}
