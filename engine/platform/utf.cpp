/*
 * Converts between UTF-8 and UTF-16 with utfcpp, whose checked conversions throw on malformed
 * input. The text is therefore mended first: by ValidUtf8 on the way to UTF-16, by a loop over the
 * surrogates on the way back.
 */
#include "engine/platform/utf.h"

#include <utf8.h>

#include <iterator>

namespace engine {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsHigh(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  return utf8::is_valid(text.begin(), text.end());
}

std::string ValidUtf8(std::string_view text) {
  if (IsValidUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(out));
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  const std::string valid = ValidUtf8(text);
  std::u16string out;
  out.reserve(valid.size());
  utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(out));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  // Unpaired surrogates (Java strings may hold them) are replaced first: utfcpp refuses them.
  std::u16string paired;
  paired.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // The bound check sends a high surrogate at the very end to the next branch. D83D DE00 is
    // copied as a pair; D83D 0041 becomes FFFD 0041, as only the first unit is used up.
    if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1])) {
      paired += c;
      paired += text[++i];
    } else if (IsHigh(c) || IsLow(c)) {
      paired += kReplacement;
    } else {
      paired += c;
    }
  }
  std::string out;
  // Three bytes per unit is the most UTF-8 needs: a surrogate pair takes four for its two units.
  out.reserve(paired.size() * 3);
  utf8::utf16to8(paired.begin(), paired.end(), std::back_inserter(out));
  return out;
}

}  // namespace engine
