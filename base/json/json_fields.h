// Field-by-field reading and writing of plain records as JSON objects (nlohmann::ordered_json,
// so keys keep the order the record writes them in). A missing or null key keeps the field's
// current value, unknown keys are ignored, and a key of the wrong type throws JsonFieldError
// naming the field. Pure functions; any thread.
#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class JsonFieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace json_fields {

// Floats are written with their shortest round-trip text (0.7f as 0.7, not 0.699999988...).
[[nodiscard]] double FloatForJson(float value);

// Throws JsonFieldError when `j` is not an object; `what` names the record.
void RequireObject(const nlohmann::ordered_json& j, std::string_view what);

void Read(const nlohmann::ordered_json& j, std::string_view key, int& field);
void Read(const nlohmann::ordered_json& j, std::string_view key, float& field);
void Read(const nlohmann::ordered_json& j, std::string_view key, bool& field);
void Read(const nlohmann::ordered_json& j, std::string_view key, std::string& field);

// Lists of strings or of records with their own from_json.
template <typename T>
void Read(const nlohmann::ordered_json& j, std::string_view key, std::vector<T>& field) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  if (!it->is_array()) {
    throw JsonFieldError("field \"" + std::string(key) + "\": must be an array, but is " +
                         it->type_name());
  }
  std::vector<T> items;
  items.reserve(it->size());
  for (std::size_t i = 0; i < it->size(); ++i) {
    try {
      if constexpr (std::is_same_v<T, std::string>) {
        const auto& item = (*it)[i];
        if (!item.is_string()) {
          throw JsonFieldError(std::string("must be a string, but is ") + item.type_name());
        }
        items.push_back(item.template get<std::string>());
      } else {
        T item{};
        from_json((*it)[i], item);
        items.push_back(std::move(item));
      }
    } catch (const std::exception& e) {
      throw JsonFieldError("field \"" + std::string(key) + "\"[" + std::to_string(i) +
                           "]: " + e.what());
    }
  }
  field = std::move(items);
}

}  // namespace json_fields
