#include "base/storage/unlock_time.h"

#include <algorithm>
#include <array>

#include "base/storage/storage_platform.h"
#include "engine/platform/device.h"

namespace {

// Every culture the platform can report; the game may have written stamps under any of them.
constexpr std::array kWrittenCultures = {"en-US", "en-GB", "en-AU", "vi-VN", "de-DE",
                                         "fr-FR", "es-ES", "it-IT", "pt-BR", "ru-RU",
                                         "ja-JP", "zh-CN", "id-ID", "nl-NL"};

engine::Culture CurrentCulture() {
  const engine::Device* device = StoragePlatform::Device();
  return device ? device->CurrentCulture() : engine::Device::InvariantCulture();
}

std::chrono::system_clock::time_point AsInstant(const engine::LocalDateTime& local) {
  // Both sides of a comparison are local times, so any common offset will do.
  return engine::FromLocalDateTime(local, std::chrono::seconds{0});
}

}  // namespace

engine::LocalDateTime UnlockTime::LocalNow() {
  if (const engine::Device* device = StoragePlatform::Device()) return device->LocalNow();
  return engine::ToLocalDateTime(std::chrono::system_clock::now(), std::chrono::seconds{0});
}

std::string UnlockTime::Format(const engine::LocalDateTime& local) {
  return engine::FormatDateTime(local, CurrentCulture().generalDateTimePattern);
}

std::vector<std::string> UnlockTime::ReadPatterns() {
  std::vector<std::string> patterns{CurrentCulture().generalDateTimePattern};
  auto add = [&](std::string pattern) {
    // Cultures that share a pattern add it once, so Parse does not try the same one twice.
    if (std::ranges::find(patterns, pattern) == patterns.end()) {
      patterns.push_back(std::move(pattern));
    }
  };
  for (const char* name : kWrittenCultures) {
    add(engine::Device::CultureForLocale(name).generalDateTimePattern);
  }
  // Covers stamps written without a device, when Format falls back to this culture.
  add(engine::Device::InvariantCulture().generalDateTimePattern);
  return patterns;
}

std::optional<engine::LocalDateTime> UnlockTime::Parse(std::string_view text) {
  for (const std::string& pattern : ReadPatterns()) {
    if (auto parsed = engine::ParseDateTime(text, pattern)) {
      // A year no time point holds is no stamp the game wrote.
      if (parsed->year < kMinYear || parsed->year > kMaxYear) return std::nullopt;
      return parsed;
    }
  }
  return std::nullopt;
}

bool UnlockTime::IsActive(const CharacterUnlockData& data, const engine::LocalDateTime& now) {
  const auto stamp = Parse(data.Time);
  if (!stamp) return false;
  const auto at = AsInstant(*stamp);
  const auto current = AsInstant(now);
  // A stamp further ahead than an unlock lasts is no unlock the game gave: it would hold for
  // good. Closer ahead (the clock was set back a little) it still holds.
  return at + kUnlockDuration >= current && at <= current + kUnlockDuration;
}
