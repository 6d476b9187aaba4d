// The device as the game sees it: a stable install id, the region and culture from the
// locale, the local date and time, and the random generator. Tests pin each of them (region,
// culture, clock, UTC offset, seed) so headless runs are deterministic. Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/platform/datetime.h"

namespace engine {

// A culture's name ("en-US"; "" for the invariant culture) and its general date-and-time
// pattern: short date followed by long time, in .NET custom-pattern syntax.
struct Culture {
  std::string name;
  std::string generalDateTimePattern;
  bool operator==(const Culture&) const = default;
};

class Device final : public EngineService {
 public:
  // The install id lives in `dataDir`/device_id (generated on first use of a new dir); an
  // empty dir keeps a fresh id in memory only. Region and culture come from LC_ALL or LANG.
  explicit Device(std::filesystem::path dataDir = {});

  // 32 lower-case hex digits, random once per install, never derived from hardware ids.
  [[nodiscard]] std::string UniqueIdentifier() const { return uniqueId_; }

  // Two upper-case letters ("US" from "en_US.UTF-8"); "US" when the locale names no country.
  [[nodiscard]] std::string Region() const { return region_; }
  void SetRegion(std::string region) { region_ = std::move(region); }
  // The country part of a POSIX locale name, or nullopt.
  [[nodiscard]] static std::optional<std::string> RegionFromLocale(std::string_view locale);

  [[nodiscard]] const Culture& CurrentCulture() const { return culture_; }
  void SetCulture(Culture culture) { culture_ = std::move(culture); }
  // The culture of a POSIX locale ("vi_VN.UTF-8") or culture name ("vi-VN"); cultures this
  // table does not know, "C" and "POSIX" give the invariant culture.
  [[nodiscard]] static Culture CultureForLocale(std::string_view locale);
  [[nodiscard]] static Culture InvariantCulture();

  // Wall-clock time, unless overridden. An advancing override moves with the engine's real
  // (unscaled) time, which is the fixed step in headless runs.
  [[nodiscard]] std::chrono::system_clock::time_point Now() const;
  void SetNowOverride(std::chrono::system_clock::time_point now, bool advancing = false);
  void AdvanceNowOverride(std::chrono::system_clock::duration by);
  void ClearNowOverride() { nowOverride_.reset(); }

  // The local offset from UTC at Now(): the system's, unless set.
  [[nodiscard]] std::chrono::seconds UtcOffset() const;
  void SetUtcOffset(std::optional<std::chrono::seconds> offset) { utcOffset_ = offset; }

  [[nodiscard]] LocalDateTime LocalNow() const { return ToLocalDateTime(Now(), UtcOffset()); }
  // Local times as text in the current culture's general pattern, and back.
  [[nodiscard]] std::string FormatGeneral(const LocalDateTime& local) const;
  [[nodiscard]] std::optional<LocalDateTime> ParseGeneral(std::string_view text) const;

  // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int RandomRange(int minInclusive, int maxExclusive);
  // Uniform in [min, max); min when the range is empty.
  float RandomRange(float min, float max);
  // Uniform in [0, 1).
  float RandomValue();
  void SetRandomSeed(uint32_t seed) { random_.seed(seed); }

 private:
  struct NowOverride {
    std::chrono::system_clock::time_point at;
    bool advancing = false;
    double realTimeAtSet = 0;
  };
  [[nodiscard]] static double EngineRealTime();
  [[nodiscard]] static std::string LoadOrCreateId(const std::filesystem::path& dataDir);

  std::string uniqueId_;
  std::string region_ = "US";
  Culture culture_;
  std::optional<NowOverride> nowOverride_;
  std::optional<std::chrono::seconds> utcOffset_;
  std::mt19937 random_;
};

}  // namespace engine
