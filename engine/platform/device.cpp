/*
 * Settles the install id, region and culture once at construction, then answers time and random
 * queries from its own state. Now() is the base of the local time: UtcOffset() asks the system for
 * the offset at that moment, so overriding the clock also moves the offset unless one is set.
 * FormatGeneral and ParseGeneral both use the current culture's pattern, so text must be read back
 * under the culture that wrote it. Random draws share one generator, so their order matters for
 * repeatable runs.
 */
#include "engine/platform/device.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "engine/platform/atomic_file.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

constexpr const char* kIdFile = "device_id";

struct KnownCulture {
  const char* name;
  const char* pattern;
};

// General date-and-time patterns ("G") of the cultures players most often run.
constexpr std::array kCultures{
    KnownCulture{"en-US", "M/d/yyyy h:mm:ss tt"},  KnownCulture{"en-GB", "dd/MM/yyyy HH:mm:ss"},
    KnownCulture{"en-AU", "d/MM/yyyy h:mm:ss tt"}, KnownCulture{"vi-VN", "dd/MM/yyyy HH:mm:ss"},
    KnownCulture{"de-DE", "dd.MM.yyyy HH:mm:ss"},  KnownCulture{"fr-FR", "dd/MM/yyyy HH:mm:ss"},
    KnownCulture{"es-ES", "dd/MM/yyyy H:mm:ss"},   KnownCulture{"it-IT", "dd/MM/yyyy HH:mm:ss"},
    KnownCulture{"pt-BR", "dd/MM/yyyy HH:mm:ss"},  KnownCulture{"ru-RU", "dd.MM.yyyy H:mm:ss"},
    KnownCulture{"ja-JP", "yyyy/MM/dd H:mm:ss"},   KnownCulture{"zh-CN", "yyyy/M/d H:mm:ss"},
    KnownCulture{"id-ID", "dd/MM/yyyy HH.mm.ss"},  KnownCulture{"nl-NL", "d-M-yyyy HH:mm:ss"},
};

// LC_ALL wins over LANG, and an empty variable counts as unset. The result is never null.
const char* LocaleFromEnvironment() {
  for (const char* name : {"LC_ALL", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "";
}

// Accepts just the form NewId produces; upper-case digits are refused and lead to a new id.
bool IsHexId(std::string_view s) {
  return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
           return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
         });
}

// Four 32-bit draws of eight digits each. The zero padding matters: 0xab must become "000000ab",
// or the id would be too short for IsHexId at the next start.
std::string NewId() {
  std::random_device device;
  std::string id;
  for (int i = 0; i < 4; ++i) id += fmt::format("{:08x}", device());
  return id;
}

}  // namespace

Device::Device(std::filesystem::path dataDir)
    : uniqueId_(LoadOrCreateId(dataDir)), random_(std::random_device{}()) {
  const char* locale = LocaleFromEnvironment();
  // A locale without a country, such as "C", leaves region_ at its default.
  if (auto region = RegionFromLocale(locale)) region_ = *region;
  culture_ = CultureForLocale(locale);
}

std::string Device::LoadOrCreateId(const std::filesystem::path& dataDir) {
  if (dataDir.empty()) return NewId();
  std::filesystem::path file = dataDir / kIdFile;
  const FileRead read = ReadRegularFile(file, 4096);
  if (read.Ok()) {
    // Only the first line counts; without a newline, find gives npos and the whole content is
    // taken.
    const std::string stored = read.bytes.substr(0, read.bytes.find('\n'));
    if (IsHexId(stored)) return stored;
  }
  // A missing file is the normal first start and stays silent. A file that was read but holds no
  // valid id is reported too.
  if (read.status != FileStatus::Missing)
    Log::Warning("[Device] Unreadable device id in {}: making a new one", DisplayPath(file));
  std::string id = NewId();
  std::string error;
  // A failed write does not stop start-up: the id serves this run, and the next start finds none
  // stored and makes another.
  if (!WriteFileAtomically(file, id + "\n", &error))
    Log::Warning("[Device] Cannot store the device id in {}: {}", file.string(), error);
  return id;
}

// "pt_BR.UTF-8" gives "BR" and "en_us" gives "US"; "es_419" fails the two-letter test and "C" has
// no underscore.
std::optional<std::string> Device::RegionFromLocale(std::string_view locale) {
  size_t underscore = locale.find('_');
  if (underscore == std::string_view::npos) return std::nullopt;
  std::string_view rest = locale.substr(underscore + 1);
  rest = rest.substr(0, rest.find_first_of(".@"));
  if (rest.size() != 2 || !std::isalpha(static_cast<unsigned char>(rest[0])) ||
      !std::isalpha(static_cast<unsigned char>(rest[1])))
    return std::nullopt;
  std::string region(rest);
  for (char& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return region;
}

Culture Device::InvariantCulture() {
  return {"", "MM/dd/yyyy HH:mm:ss"};
}

Culture Device::CultureForLocale(std::string_view locale) {
  std::string_view base = locale.substr(0, locale.find_first_of(".@"));
  std::string name(base);
  std::replace(name.begin(), name.end(), '_', '-');
  for (const KnownCulture& c : kCultures) {
    std::string_view known = c.name;
    // The size test must come first, since std::equal reads as many characters from the known name
    // as `name` has. A bare language such as "en" matches nothing.
    if (name.size() == known.size() &&
        std::equal(name.begin(), name.end(), known.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        }))
      return {c.name, c.pattern};
  }
  return InvariantCulture();
}

double Device::EngineRealTime() {
  Engine* engine = Engine::Current();
  // Without an engine the time reads 0, so an advancing override stands still.
  return engine ? engine->GetClock().UnscaledTime() : 0.0;
}

std::chrono::system_clock::time_point Device::Now() const {
  if (!nowOverride_) return std::chrono::system_clock::now();
  if (!nowOverride_->advancing) return nowOverride_->at;
  // Set at real time 10 and asked at 12.5, the override answers its start plus 2.5 seconds.
  auto elapsed = std::chrono::duration<double>(EngineRealTime() - nowOverride_->realTimeAtSet);
  return nowOverride_->at +
         std::chrono::duration_cast<std::chrono::system_clock::duration>(elapsed);
}

void Device::SetNowOverride(std::chrono::system_clock::time_point now, bool advancing) {
  nowOverride_ = NowOverride{now, advancing, EngineRealTime()};
}

void Device::AdvanceNowOverride(std::chrono::system_clock::duration by) {
  // Shifts the base time, so an advancing override keeps its elapsed part; without an override
  // nothing happens.
  if (nowOverride_) nowOverride_->at += by;
}

std::chrono::seconds Device::UtcOffset() const {
  if (utcOffset_) return *utcOffset_;
  // Uses the date from Now() rather than today's, so daylight saving follows an overridden clock.
  std::time_t t = std::chrono::system_clock::to_time_t(Now());
  std::tm local{};
  if (!localtime_r(&t, &local)) return std::chrono::seconds{0};
  return std::chrono::seconds{local.tm_gmtoff};
}

std::string Device::FormatGeneral(const LocalDateTime& local) const {
  return FormatDateTime(local, culture_.generalDateTimePattern);
}

std::optional<LocalDateTime> Device::ParseGeneral(std::string_view text) const {
  return ParseDateTime(text, culture_.generalDateTimePattern);
}

int Device::RandomRange(int minInclusive, int maxExclusive) {
  // The distribution needs an ordered range with both ends included, hence this guard and the - 1
  // below: (0, 6) draws 0 to 5.
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(random_);
}

float Device::RandomRange(float min, float max) {
  if (max <= min) return min;
  // Rounding can lift the sum to max although RandomValue() stays below 1; the cap is the largest
  // float under max.
  return std::min(min + (max - min) * RandomValue(), std::nextafter(max, min));
}

// The generator yields 32 bits; dropping eight leaves at most 16777215, which a float holds
// exactly.
float Device::RandomValue() {
  // 24 random bits make every float of [0, 1) on the grid reachable and 1 impossible.
  return static_cast<float>(random_() >> 8) / static_cast<float>(1u << 24);
}

}  // namespace engine
