// FileHandler's text helpers and the JSON wrappers. The input is split at its first two NUL
// bytes into text, first and last marker for Between; the whole input goes to the others.
#include <nlohmann/json.hpp>

#include "base/json/file_handler.h"
#include "base/json/json_helper.h"
#include "base/json/static_json_helper.h"
#include "fuzz/fuzz_support.h"

namespace {

std::string_view Next(std::string_view& rest) {
  const std::size_t cut = rest.find('\0');
  const std::string_view piece = rest.substr(0, cut);
  rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  return piece;
}

template <typename Fn>
void Json(Fn fn) {
  try {
    fn();
  } catch (const nlohmann::json::exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const std::string_view input = fuzz::Text(data, size);
  std::string_view rest = input;
  const std::string_view text = Next(rest);
  const std::string_view first = Next(rest);
  const std::string_view last = rest;

  const std::string between = FileHandler::Between(text, first, last);
  fuzz::Check(between.size() <= text.size(), "Between answers a piece of the text");
  fuzz::Check(between.find_first_of("\" \t\r\n") == std::string::npos,
              "Between drops quotes and white space");

  for (const auto& [key, value] : FileHandler::GetDict(input)) {
    fuzz::Check(!key.empty() && !value.empty(), "GetDict keeps no empty piece");
    fuzz::Check(key.find_first_of(":,") == std::string::npos &&
                    value.find_first_of(":,") == std::string::npos,
                "GetDict splits at every separator");
  }

  const std::string removed = StaticJsonHelper::RemoveAll(input, "error");
  fuzz::Check(removed.size() <= input.size(), "RemoveAll only removes");

  // Element types whose conversion from any JSON number is defined: nlohmann's get<int> of a
  // double beyond int is an unchecked cast, which no caller relies on.
  Json([&] { (void)JsonHelper::FromJson<double>(input); });
  Json([&] { (void)JsonHelper::FromJson<std::string>(input); });
  Json([&] { (void)JsonHelper::getJson<std::string>(input); });
  Json([&] { (void)JsonHelper::getJsonArray<double>(input); });
  Json([&] { (void)StaticJsonHelper::getJsonArray<std::string>(input); });
  Json([&] { (void)StaticJsonHelper::getJson<std::vector<std::string>>(input); });
  Json([&] {
    const auto list = JsonHelper::FromJson<std::string>(input);
    fuzz::Check(JsonHelper::FromJson<std::string>(JsonHelper::ToJson(list)) == list,
                "a list survives ToJson/FromJson");
  });
  return 0;
}
