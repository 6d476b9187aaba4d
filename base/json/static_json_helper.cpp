/*
 * Deletes a word in one left-to-right pass; text that joins up behind the cut is not searched
 * again, so removing "error" from "eerrorrror" leaves "error".
 */
#include "base/json/static_json_helper.h"

std::string StaticJsonHelper::RemoveAll(std::string_view text, std::string_view word) {
  std::string out;
  out.reserve(text.size());
  // An empty word would match at 0 forever, so it skips the loop.
  while (!word.empty()) {
    const std::size_t at = text.find(word);
    if (at == std::string_view::npos) break;
    out += text.substr(0, at);
    text.remove_prefix(at + word.size());
  }
  out += text;
  return out;
}
