#include "base/screenshot/image_handler.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>

#include "base/hash/hash_lib.h"
#include "base/static/static_variable.h"
#include "base/storage/storage_settings.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/instance_lock.h"
#include "engine/platform/log.h"
#include "engine/platform/log_file.h"
#include "engine/platform/paths.h"
#include "engine/render/picture_request.h"
#include "engine/render/texture.h"

namespace {

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Encodes and writes one picture; runs on a worker that owns its picture and its path.
std::string EncodeAndWrite(const std::shared_ptr<engine::Texture>& picture,
                           const std::filesystem::path& target) {
  std::error_code ec;
  std::filesystem::create_directories(target.parent_path(), ec);
  std::string error;
  const std::vector<uint8_t> png = picture->EncodePng(&error);
  if (png.empty()) return "cannot encode " + target.filename().string() + ": " + error;
  if (!engine::WriteFileAtomically(
          target, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), &error))
    return "cannot write " + error;
  return "";
}

}  // namespace

bool ImageHandler::IsPlainFileName(const std::string& fileName) {
  if (fileName.empty()) return false;
  if (fileName.find_first_of("/\\") != std::string::npos) return false;
  // Refuses ".." anywhere, so a name such as "a..png" is turned down too.
  if (fileName.find("..") != std::string::npos) return false;
  if (fileName.find('\0') != std::string::npos) return false;
  return true;
}

bool ImageHandler::IsReservedName(const std::string& fileName) {
  // Hidden names are the file helper's temporaries and the instance lock.
  if (fileName.starts_with(".")) return true;
  const std::string player = HashLib::GetHashStringAndDeviceID(StaticVariable::DATA_PLAYER);
  const std::string sound = HashLib::GetHashStringAndDeviceID(StaticVariable::DATA_SOUND);
  // Every file the game keeps in its data folder, and the copies it keeps aside.
  const std::array<std::string_view, 11> kGameFiles = {
      "prefs.json",          "device_id",
      player,                sound,
      StorageSettings::kFileName, "appsflyer_settings.json",
      "appsflyer_records.jsonl",  "analytics_events.jsonl",
      "crashlytics.jsonl",        engine::LogFile::kFileName,
      engine::InstanceLock::kFileName};
  std::string_view name = fileName;
  if (name.ends_with(".corrupt")) name.remove_suffix(std::string_view(".corrupt").size());
  if (std::ranges::any_of(kGameFiles, [&](std::string_view f) { return SameName(name, f); }))
    return true;
  // The log's rotated copies and crash reports.
  const std::string lower = [&] {
    std::string l(name);
    for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return l;
  }();
  return lower.starts_with("loopstage.") || lower.starts_with("crash-");
}

std::filesystem::path ImageHandler::PicturesFolder() const {
  const auto* paths = GetEngine().GetService<engine::Paths>();
  const std::filesystem::path data =
      paths ? paths->PersistentDataPath() : engine::Paths::DefaultDataDir();
  return data / kFolderName;
}

void ImageHandler::downloadImage(const std::string& url, const std::string& fileName) {
  if (!IsPlainFileName(fileName)) {
    engine::Log::Error("[ImageHandler] refused file name \"{}\": a plain file name is required",
                       fileName);
    return;
  }
  if (IsReservedName(fileName)) {
    engine::Log::Error("[ImageHandler] refused file name \"{}\": the game keeps a file of that name",
                       fileName);
    return;
  }
  StartCoroutine(DownloadCo(url, fileName));
}

engine::Task ImageHandler::DownloadCo(std::string url, std::string fileName) {
  ++running_;
  engine::PictureRequestOptions options;
  options.maxBytes = maxBytes;
  options.timeoutMs = static_cast<long>(timeoutSeconds * 1000);
  // Owned by the task: released when it ends, also when the task is stopped early.
  auto request = std::make_unique<engine::PictureRequest>(url, options);
  engine::PictureRequest* polled = request.get();  // the wait holds no owning capture
  struct Counter {
    int& n;
    ~Counter() { --n; }
  } counter{running_};
  co_await engine::WaitUntil{[polled] { return polled->Poll(); }};
  if (!request->Succeeded()) {
    engine::Log::Error(request->Error());
    co_return;
  }
  // Encoding a large picture takes a while: a worker does it, and the write, off the frame.
  std::future<std::string> job = std::async(std::launch::async, EncodeAndWrite,
                                            request->Picture(), PicturesFolder() / fileName);
  request.reset();
  std::future<std::string>* pending = &job;  // as above: the wait holds no owning capture
  co_await engine::WaitUntil{[pending] {
    return pending->wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }};
  if (const std::string error = job.get(); !error.empty())
    engine::Log::Error("[ImageHandler] {}", error);
}
