// Crash-safe file replacement: the bytes go to a temporary file in the same directory, are
// flushed and synced, then renamed over the target, so a reader sees the old file or the new
// one, never half of one. A target already holding exactly those bytes is left as it is
// (nothing written, nothing synced). Any thread; callers serialise writes to the same file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Whether `file` exists and holds exactly `bytes`.
[[nodiscard]] bool FileHolds(const std::filesystem::path& file, std::string_view bytes);

// Returns false and fills `error` (when given) on failure; the target is then unchanged.
[[nodiscard]] bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                                       std::string* error = nullptr);

}  // namespace engine
