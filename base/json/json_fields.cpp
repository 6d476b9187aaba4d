#include "base/json/json_fields.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace json_fields {
namespace {

[[noreturn]] void WrongType(std::string_view key, std::string_view expected,
                            const nlohmann::ordered_json& value) {
  throw JsonFieldError("field \"" + std::string(key) + "\": must be " + std::string(expected) +
                       ", but is " + value.type_name());
}

// The result points into `j`, so it must not be kept beyond the life of `j`.
const nlohmann::ordered_json* Find(const nlohmann::ordered_json& j, std::string_view key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return nullptr;
  return &*it;
}

}  // namespace

double FloatForJson(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  std::array<char, 32> buffer{};
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (ec != std::errc{}) return static_cast<double>(value);
  double widened = 0.0;
  std::from_chars(buffer.data(), end, widened);
  return widened;
}

void RequireObject(const nlohmann::ordered_json& j, std::string_view what) {
  if (!j.is_object()) {
    throw JsonFieldError(std::string(what) + ": must be a JSON object, but is " + j.type_name());
  }
}

void Read(const nlohmann::ordered_json& j, std::string_view key, int& field) {
  const auto* value = Find(j, key);
  if (!value) return;
  constexpr auto kMin = std::numeric_limits<int>::min();
  constexpr auto kMax = std::numeric_limits<int>::max();
  // Must be tested before is_number_integer, which is also true for unsigned values:
  // 18446744073709551615 read as int64 would become -1 and pass the range check.
  if (value->is_number_unsigned()) {
    const auto v = value->get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(kMax)) WrongType(key, "a 32-bit integer", *value);
    field = static_cast<int>(v);
  } else if (value->is_number_integer()) {
    const auto v = value->get<std::int64_t>();
    if (v < kMin || v > kMax) WrongType(key, "a 32-bit integer", *value);
    field = static_cast<int>(v);
  } else if (value->is_number_float()) {
    const double v = value->get<double>();
    // The negated form also rejects NaN. 3.0 is accepted as 3, 3.5 is refused, and the range is
    // settled before the cast, which is undefined for values outside int.
    if (!(v >= kMin && v <= kMax) || v != std::trunc(v)) {
      WrongType(key, "a 32-bit integer", *value);
    }
    field = static_cast<int>(v);
  } else {
    WrongType(key, "a number", *value);
  }
}

void Read(const nlohmann::ordered_json& j, std::string_view key, float& field) {
  const auto* value = Find(j, key);
  if (!value) return;
  if (!value->is_number()) WrongType(key, "a number", *value);
  const double v = value->get<double>();
  // Compared as a double before narrowing, so 1e39 is refused instead of overflowing the float.
  if (!(std::fabs(v) <= std::numeric_limits<float>::max())) {
    WrongType(key, "a 32-bit float", *value);
  }
  field = static_cast<float>(v);
}

void Read(const nlohmann::ordered_json& j, std::string_view key, bool& field) {
  const auto* value = Find(j, key);
  if (!value) return;
  if (!value->is_boolean()) WrongType(key, "a boolean", *value);
  field = value->get<bool>();
}

void Read(const nlohmann::ordered_json& j, std::string_view key, std::string& field) {
  const auto* value = Find(j, key);
  if (!value) return;
  if (!value->is_string()) WrongType(key, "a string", *value);
  field = value->get<std::string>();
}

}  // namespace json_fields
