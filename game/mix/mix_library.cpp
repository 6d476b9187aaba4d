/*
 * Stores mixes as files in one folder and reads them back. Save, Rename and Delete report a
 * failure through Fail, which logs it and fills the caller's error text if there is one. Rename
 * and Delete first ask Holds whether the path belongs to the folder. Load takes a path from
 * anywhere and checks kind and size before it reads and parses. List runs Load on the mix files it
 * finds, so a file that does not parse still appears, with its problem.
 */
#include "game/mix/mix_library.h"

#include <fmt/format.h>
#include <array>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <system_error>

#include "engine/audio/mix_recorder.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/log.h"

namespace fs = std::filesystem;

namespace {

// Local time from year down to second, such as "2026-12-23 01:30:00", so comparing two stamps as
// text also orders them by time.
std::string LocalStamp(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  std::array<char, 32> stamp{};
  std::strftime(stamp.data(), stamp.size(), "%Y-%m-%d %H:%M:%S", &local);
  return stamp.data();
}

void Fail(std::string* error, std::string text) {
  // Logged before the text is moved out into the caller's string.
  engine::Log::Warning("[MixLibrary] {}", text);
  if (error) *error = std::move(text);
}

// A name the player typed is a file name of its own: no folders, no control characters, none of
// the characters other systems refuse, not hidden.
bool SafeName(std::string_view name) {
  // The limit counts bytes, not letters, and leaves out the extension that Rename adds.
  if (name.empty() || name.size() > MixLibrary::kMostNameBytes || name.front() == '.' ||
      name.front() == ' ' || name.back() == ' ')
    return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Without the cast, the bytes of accented letters could be negative where char is signed and
    // would be refused as control characters.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f ||
           std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
  });
}

}  // namespace

MixLibrary::MixLibrary(const fs::path& dataDir) : folder_(dataDir / "mixes") {}

// Compares the path as written, without resolving links or "..", so a file in a subfolder does not
// count. Whether the file exists is not checked.
bool MixLibrary::Holds(const fs::path& file) const {
  return file.parent_path() == folder_ && file.extension() == kExtension;
}

std::optional<fs::path> MixLibrary::Save(MixDocument mix,
                                         std::chrono::system_clock::time_point when,
                                         std::string* error) const {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) {
    Fail(error, fmt::format("cannot create {}: {}", folder_.string(), ec.message()));
    return std::nullopt;
  }
  // A mix that already carries a creation time keeps it.
  if (mix.created.empty()) mix.created = LocalStamp(when);
  const std::string stem = engine::MixRecorder::FileStem(GameStyleName(mix.theme), when);
  fs::path file = folder_ / (stem + std::string(kExtension));
  // Looks for a free name: with "A" taken it tries "A (2)", then "A (3)". If the check itself
  // fails, the loop ends and the write below reports the trouble.
  for (int n = 2; fs::exists(file, ec); ++n)
    file = folder_ / fmt::format("{} ({}){}", stem, n, kExtension);
  std::string why;
  if (!engine::WriteFileAtomically(file, WriteMixJson(mix), &why)) {
    Fail(error, fmt::format("cannot save {}: {}", file.string(), why));
    return std::nullopt;
  }
  engine::Log::Success("[MixLibrary] saved {} ({:.1f} s, {} actions)", file.string(), mix.Seconds(),
                       mix.actions.size());
  return file;
}

std::vector<MixEntry> MixLibrary::List() const {
  std::vector<MixEntry> out;
  std::error_code ec;
  // A missing folder gives an empty list, and an error on the way ends the list with what was
  // found so far.
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != kExtension) continue;
    MixEntry entry;
    entry.file = it->path();
    entry.name = it->path().stem().string();
    const MixReadResult read = Load(entry.file);
    if (read.mix) {
      entry.theme = read.mix->theme;
      entry.seconds = read.mix->Seconds();
      entry.created = read.mix->created;
    } else {
      entry.problem = read.error;
    }
    out.push_back(std::move(entry));
  }
  std::sort(out.begin(), out.end(), [](const MixEntry& a, const MixEntry& b) {
    // Latest creation time first, equal times by name in descending order. A file that did not
    // read has no time and so comes after the dated ones.
    return a.created != b.created ? a.created > b.created : a.name > b.name;
  });
  return out;
}

std::optional<fs::path> MixLibrary::Rename(const fs::path& file, std::string_view name,
                                           std::string* error) const {
  if (!Holds(file)) {
    Fail(error, fmt::format("{} is not one of the kept mixes", file.string()));
    return std::nullopt;
  }
  if (!SafeName(name)) {
    Fail(error, fmt::format(R"("{}" cannot name a file (no / \ : * ? " < > |, not empty))", name));
    return std::nullopt;
  }
  // The extension is appended, not replaced, so a dot in the name survives: "a.b" becomes
  // "a.b.loopmix".
  const fs::path target = folder_ / (std::string(name) + std::string(kExtension));
  std::error_code ec;
  // Keeping the old name is a success. Without this test the check below would find the file
  // itself and call the name taken.
  if (target == file) return target;
  if (fs::exists(target, ec)) {
    Fail(error, fmt::format("a mix named \"{}\" already exists", name));
    return std::nullopt;
  }
  fs::rename(file, target, ec);
  if (ec) {
    Fail(error, fmt::format("cannot rename {}: {}", file.string(), ec.message()));
    return std::nullopt;
  }
  engine::Log::Info("[MixLibrary] renamed {} to {}", file.filename().string(),
                    target.filename().string());
  return target;
}

bool MixLibrary::Delete(const fs::path& file, std::string* error) const {
  std::error_code ec;
  // Removing a file that is already gone returns false without an error code, so that message ends
  // without a reason.
  if (!Holds(file) || !fs::remove(file, ec)) {
    Fail(error, fmt::format("cannot delete {}{}", file.string(), ec ? ": " + ec.message() : ""));
    return false;
  }
  engine::Log::Info("[MixLibrary] deleted {}", file.filename().string());
  return true;
}

MixReadResult MixLibrary::Load(const fs::path& file, const CharacterDataSO* catalog) {
  MixReadResult result;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    result.error = fmt::format("{} is not a file", file.filename().string());
    return result;
  }
  const auto size = fs::file_size(file, ec);
  // Checked before the buffer is allocated, so an oversized file never gets into memory.
  if (ec || size > MixDocument::kMaxFileBytes) {
    result.error =
        ec ? fmt::format("cannot read {}: {}", file.filename().string(), ec.message())
           : fmt::format("too long: {} bytes (at most {})", size, MixDocument::kMaxFileBytes);
    return result;
  }
  std::ifstream in(file, std::ios::binary);
  std::string text(static_cast<size_t>(size), '\0');
  // Also fails when the file has become shorter since its size was taken.
  if (!in.read(text.data(), static_cast<std::streamsize>(size))) {
    result.error = fmt::format("cannot read {}", file.filename().string());
    return result;
  }
  return ReadMixJson(text, catalog);
}
