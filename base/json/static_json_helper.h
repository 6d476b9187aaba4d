// StaticJsonHelper: reads bare JSON arrays and values by wrapping them as { "array": ... },
// the shape the makers' web services answer with. Static, pure; any thread. Malformed text
// throws nlohmann::json::exception.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

class StaticJsonHelper {
 public:
  template <typename T>
  [[nodiscard]] static std::vector<T> getJsonArray(std::string_view json) {
    return Wrap(json).at("array").template get<std::vector<T>>();
  }

  // Every "error" in `json` is deleted first: the services mark failed fields with it.
  template <typename T>
  [[nodiscard]] static T getJson(std::string_view json) {
    return Wrap(RemoveAll(json, "error")).at("array").template get<T>();
  }

  [[nodiscard]] static std::string RemoveAll(std::string_view text, std::string_view word);

 private:
  static nlohmann::ordered_json Wrap(std::string_view json) {
    std::string text = "{ \"array\": ";
    text += json;
    text += "}";
    return nlohmann::ordered_json::parse(text);
  }
};
