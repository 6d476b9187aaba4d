// Reading the designer's JSON files with errors that name the file and the field
// ("content/characters.json: Characters[3].ID: contains an underscore"). Used by every content
// loader at start-up, on the main thread; readers are cheap views and never outlive their document.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Thrown by the loaders; `what()` is "file: field: problem".
class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, std::string field, std::string problem);
  [[nodiscard]] const std::string& File() const { return file_; }
  [[nodiscard]] const std::string& Field() const { return field_; }
  [[nodiscard]] const std::string& Problem() const { return problem_; }

 private:
  std::string file_;
  std::string field_;
  std::string problem_;
};

// A parsed file. `displayName` is the folder and file name ("content/characters.json"), so the
// message reads the same wherever the content folder lives.
// The check takes json's destructor, which this runs, for one that may throw.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct JsonDocument {
  std::string displayName;
  nlohmann::json root;
};

// Reads and parses `path`; a missing file or bad syntax is a ContentError naming the file.
[[nodiscard]] JsonDocument ReadJsonFile(const std::filesystem::path& path);
[[nodiscard]] std::string ContentDisplayName(const std::filesystem::path& path);

// One value inside a document together with its path ("Characters[3].Icons[1]").
class FieldReader {
 public:
  FieldReader(const std::string& file, const nlohmann::json& value, std::string path);
  explicit FieldReader(const JsonDocument& document);

  [[nodiscard]] bool Has(std::string_view key) const;
  // The member `key`; a missing member is an error.
  [[nodiscard]] FieldReader Child(std::string_view key) const;
  // The member `key`, or none when absent or null.
  [[nodiscard]] std::optional<FieldReader> Optional(std::string_view key) const;
  // The elements of an array value.
  [[nodiscard]] std::vector<FieldReader> Elements() const;
  // The members of an object value, in document order.
  [[nodiscard]] std::vector<std::pair<std::string, FieldReader>> Members() const;

  [[nodiscard]] std::string String() const;
  // A string that must not be empty.
  [[nodiscard]] std::string NonEmptyString() const;
  [[nodiscard]] double Number() const;
  [[nodiscard]] int Int() const;
  [[nodiscard]] bool Bool() const;

  [[nodiscard]] std::string StringOr(std::string_view key, std::string fallback) const;
  [[nodiscard]] double NumberOr(std::string_view key, double fallback) const;
  [[nodiscard]] int IntOr(std::string_view key, int fallback) const;
  [[nodiscard]] bool BoolOr(std::string_view key, bool fallback) const;

  [[nodiscard]] const nlohmann::json& Raw() const { return *value_; }
  [[nodiscard]] const std::string& Path() const { return path_; }
  [[nodiscard]] const std::string& File() const { return *file_; }
  // Throws a ContentError for this field.
  [[noreturn]] void Fail(std::string_view problem) const;

 private:
  [[nodiscard]] std::string MemberPath(std::string_view key) const;
  void Expect(bool ok, std::string_view kind) const;

  const std::string* file_;
  const nlohmann::json* value_;
  std::string path_;
};
