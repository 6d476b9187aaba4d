// FileHandler: plain text and JSON files under the application's data directory, and two
// small text helpers. Static; main thread (it reads the data directory from the engine).
// Write and read errors throw FileHandlerError naming the file; malformed JSON throws
// nlohmann::json::exception.
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class FileHandlerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FileHandler {
 public:
  // The data directory + "/" + name.
  [[nodiscard]] static std::string GetPath(std::string_view name);

  // Creates or truncates the file and writes `content`.
  static void WriteFile(const std::string& path, std::string_view content);
  // "" for a missing file, else the whole text.
  [[nodiscard]] static std::string ReadFile(const std::string& path);

  // Logs the full path, then writes `content` to GetPath(name).
  static void SaveFile(std::string_view content, std::string_view name);

  template <typename T>
  static void SaveToJSON(const T& value, std::string_view name) {
    WriteFile(GetPath(name), nlohmann::ordered_json(value).dump());
  }
  // Written as {"Data":[...]}, after a log line with the path.
  template <typename T>
  static void SaveToJSON(const std::vector<T>& list, std::string_view name) {
    nlohmann::ordered_json wrapper = nlohmann::ordered_json::object();
    wrapper["Data"] = list;
    const std::string path = GetPath(name);
    LogPath(path);
    WriteFile(path, wrapper.dump());
  }

  // A default T for an empty file or one holding exactly "{}".
  template <typename T>
  [[nodiscard]] static T ReadFromJSON(std::string_view name) {
    const std::string text = ReadFile(GetPath(name));
    if (IsEmptyJson(text)) return T{};
    return nlohmann::ordered_json::parse(text).template get<T>();
  }
  // The "Data" list of the wrapper; empty for an empty file or one holding exactly "{}".
  template <typename T>
  [[nodiscard]] static std::vector<T> ReadListFromJSON(std::string_view name) {
    const std::string text = ReadFile(GetPath(name));
    if (IsEmptyJson(text)) return {};
    const auto wrapper = nlohmann::ordered_json::parse(text);
    auto it = wrapper.find("Data");
    if (it == wrapper.end() || it->is_null()) return {};
    return it->template get<std::vector<T>>();
  }

  // Tabs, line feeds, carriage returns, then all white space and every double quote are
  // removed; the result is what lies between the first `first` and the first `last`
  // ("" when either is missing or `last` does not come after `first`).
  [[nodiscard]] static std::string Between(std::string_view text, std::string_view first,
                                           std::string_view last);
  // "k1:v1,k2:v2" -> {k1: v1, k2: v2}; empty pieces are dropped, a later key wins, and an
  // unpaired last piece is ignored.
  [[nodiscard]] static std::map<std::string, std::string> GetDict(std::string_view text);

 private:
  static bool IsEmptyJson(std::string_view text) { return text.empty() || text == "{}"; }
  static void LogPath(const std::string& path);
};
