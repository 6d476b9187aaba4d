// Text encodings at the edges of the program (file names, stored records, the Java bridge),
// over utfcpp. Nothing here throws: bytes that are no valid UTF-8 and unpaired UTF-16
// surrogates become U+FFFD. NUL and characters beyond the Basic Multilingual Plane pass
// through both ways. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace engine {

[[nodiscard]] bool IsValidUtf8(std::string_view text);
// `text` itself when it is valid UTF-8, else with every bad sequence replaced.
[[nodiscard]] std::string ValidUtf8(std::string_view text);
[[nodiscard]] std::u16string Utf8ToUtf16(std::string_view text);
[[nodiscard]] std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace engine
