// JsonHelper: arrays and single values carried in a one-field wrapper object {"Data": ...},
// the shape the makers' tools exchange lists in. Static, pure; any thread. Malformed text
// throws nlohmann::json::exception (parse_error or type_error).
#pragma once

#include <nlohmann/json.hpp>

#include <span>
#include <string>
#include <string_view>
#include <vector>

class JsonHelper {
 public:
  // {"Data":[...]}; `pretty` indents by four spaces.
  template <typename T>
  [[nodiscard]] static std::string ToJson(std::span<const T> array, bool pretty = false) {
    nlohmann::ordered_json wrapper = nlohmann::ordered_json::object();
    wrapper["Data"] = nlohmann::ordered_json::array();
    for (const T& item : array) wrapper["Data"].push_back(item);
    return pretty ? wrapper.dump(4) : wrapper.dump();
  }
  template <typename T>
  [[nodiscard]] static std::string ToJson(const std::vector<T>& array, bool pretty = false) {
    return ToJson(std::span<const T>(array), pretty);
  }

  // The "Data" array of such a wrapper; empty when the wrapper has no "Data".
  template <typename T>
  [[nodiscard]] static std::vector<T> FromJson(std::string_view json) {
    return DataArray<T>(nlohmann::ordered_json::parse(json));
  }

  // `json` is a bare value or array: it is wrapped as { "Data": json } and read back.
  template <typename T>
  [[nodiscard]] static T getJson(std::string_view json) {
    return Wrap(json).at("Data").template get<T>();
  }
  template <typename T>
  [[nodiscard]] static std::vector<T> getJsonArray(std::string_view json) {
    return DataArray<T>(Wrap(json));
  }

 private:
  static nlohmann::ordered_json Wrap(std::string_view json) {
    std::string text = "{ \"Data\": ";
    text += json;
    text += "}";
    return nlohmann::ordered_json::parse(text);
  }

  template <typename T>
  static std::vector<T> DataArray(const nlohmann::ordered_json& wrapper) {
    auto it = wrapper.find("Data");
    if (it == wrapper.end() || it->is_null()) return {};
    return it->template get<std::vector<T>>();
  }
};
