/*
 * Wraps parsed JSON in views that know their own path, so a failed read can say where it happened.
 * A document is read and parsed first; a root reader is made from it, and Child, Elements and
 * Members hand out deeper readers with longer paths. Typed reads check the JSON type before
 * getting the value, and failures become a ContentError. Readers point into the document, so it
 * must outlive them and must not be moved or changed while they are in use.
 */
#include "game/content/content_json.h"
#include "engine/platform/atomic_file.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace {

// Supplies the "found ..." half of a type error; the earlier tests leave objects for the last
// line.
std::string_view TypeName(const nlohmann::json& value) {
  if (value.is_null()) return "null";
  if (value.is_boolean()) return "a bool";
  if (value.is_number()) return "a number";
  if (value.is_string()) return "a string";
  if (value.is_array()) return "an array";
  return "an object";
}

}  // namespace

// The base class is initialised before the members, so the message is formatted while the three
// strings are still intact; only then are they moved.
ContentError::ContentError(std::string file, std::string field, std::string problem)
    : std::runtime_error(
          fmt::format("{}: {}: {}", file, field.empty() ? "(document)" : field, problem)),
      file_(std::move(file)),
      field_(std::move(field)),
      problem_(std::move(problem)) {}

// "/data/content/audio.json" becomes "content/audio.json"; a bare "audio.json" has no parent
// folder and stays as it is.
std::string ContentDisplayName(const std::filesystem::path& path) {
  const auto parent = path.parent_path().filename();
  if (parent.empty()) return path.filename().string();
  return (parent / path.filename()).string();
}

JsonDocument ReadJsonFile(const std::filesystem::path& path) {
  JsonDocument document;
  document.displayName = ContentDisplayName(path);
  const engine::FileRead read = engine::ReadRegularFile(path);
  if (!read.Ok()) {
    throw ContentError(document.displayName, "",
                       read.status == engine::FileStatus::NotRegular ? "is not a regular file"
                       : read.status == engine::FileStatus::TooLarge ? "is too large"
                                                                     : "cannot be opened");
  }
  try {
    document.root = nlohmann::json::parse(read.bytes);
  } catch (const nlohmann::json::parse_error& e) {
    // parse_error derives from json's exception, so it has to be caught first or its byte position
    // would be lost to the general handler.
    throw ContentError(document.displayName, "",
                       fmt::format("not valid JSON (byte {}): {}", e.byte, e.what()));
  } catch (const nlohmann::json::exception& e) {
    // Syntax that parses but cannot be held, such as a number beyond double ("1e999").
    throw ContentError(document.displayName, "", fmt::format("not valid JSON: {}", e.what()));
  }
  return document;
}

// Keeps the addresses of `file` and `value`, not copies; only the path is owned.
FieldReader::FieldReader(const std::string& file, const nlohmann::json& value, std::string path)
    : file_(&file), value_(&value), path_(std::move(path)) {}

FieldReader::FieldReader(const JsonDocument& document)
    : FieldReader(document.displayName, document.root, "") {}

void FieldReader::Fail(std::string_view problem) const {
  throw ContentError(*file_, path_, std::string(problem));
}

void FieldReader::Expect(bool ok, std::string_view kind) const {
  if (!ok) Fail(fmt::format("must be {}, found {}", kind, TypeName(*value_)));
}

std::string FieldReader::MemberPath(std::string_view key) const {
  return path_.empty() ? std::string(key) : fmt::format("{}.{}", path_, key);
}

// A null member counts as absent, and a value that is no object has no members. contains() must
// come before the const operator[], which may not be used with a missing key.
bool FieldReader::Has(std::string_view key) const {
  return value_->is_object() && value_->contains(key) && !(*value_)[std::string(key)].is_null();
}

// Unlike Optional, a member that is present but null is returned here; a typed read of it then
// fails with "found null".
FieldReader FieldReader::Child(std::string_view key) const {
  Expect(value_->is_object(), "an object");
  const auto it = value_->find(key);
  if (it == value_->end()) {
    throw ContentError(*file_, MemberPath(key), "missing");
  }
  return {*file_, *it, MemberPath(key)};
}

// On a value that is no object this gives none rather than an error, so the ...Or readers below
// return their fallback there too.
std::optional<FieldReader> FieldReader::Optional(std::string_view key) const {
  if (!Has(key)) return std::nullopt;
  return Child(key);
}

std::vector<FieldReader> FieldReader::Elements() const {
  Expect(value_->is_array(), "an array");
  std::vector<FieldReader> out;
  out.reserve(value_->size());
  for (std::size_t i = 0; i < value_->size(); ++i) {
    out.emplace_back(*file_, (*value_)[i], fmt::format("{}[{}]", path_, i));
  }
  return out;
}

// The order is the one nlohmann::json stores, which is sorted by key. Paths grow by the key, so
// "idle" under "animations" becomes "animations.idle".
std::vector<std::pair<std::string, FieldReader>> FieldReader::Members() const {
  Expect(value_->is_object(), "an object");
  std::vector<std::pair<std::string, FieldReader>> out;
  for (auto it = value_->begin(); it != value_->end(); ++it) {
    out.emplace_back(it.key(), FieldReader(*file_, it.value(), MemberPath(it.key())));
  }
  return out;
}

std::string FieldReader::String() const {
  Expect(value_->is_string(), "a string");
  return value_->get<std::string>();
}

std::string FieldReader::NonEmptyString() const {
  std::string text = String();
  if (text.empty()) Fail("must not be empty");
  return text;
}

double FieldReader::Number() const {
  Expect(value_->is_number(), "a number");
  return value_->get<double>();
}

// Accepts 3 and 3.0 but not 3.5. The range is tested before the cast because converting a double
// that does not fit an int is undefined; such a value gets the same message.
int FieldReader::Int() const {
  const double number = Number();
  if (std::floor(number) != number || number < std::numeric_limits<int>::min() ||
      number > std::numeric_limits<int>::max()) {
    Fail("must be a whole number");
  }
  return static_cast<int>(number);
}

bool FieldReader::Bool() const {
  Expect(value_->is_boolean(), "a bool");
  return value_->get<bool>();
}

// The fallback covers an absent or null member. One of the wrong type still throws, so a typing
// mistake is not hidden; the three readers below work alike.
std::string FieldReader::StringOr(std::string_view key, std::string fallback) const {
  auto child = Optional(key);
  return child ? child->String() : std::move(fallback);
}

double FieldReader::NumberOr(std::string_view key, double fallback) const {
  auto child = Optional(key);
  return child ? child->Number() : fallback;
}

int FieldReader::IntOr(std::string_view key, int fallback) const {
  auto child = Optional(key);
  return child ? child->Int() : fallback;
}

bool FieldReader::BoolOr(std::string_view key, bool fallback) const {
  auto child = Optional(key);
  return child ? child->Bool() : fallback;
}
