// Strings as they cross the Java bridge: any bytes to UTF-16 and back, and any UTF-16 units
// (the input read as pairs of bytes) to UTF-8 and back. Valid text survives both ways whole;
// anything else comes back as valid text; nothing throws.
#include "engine/platform/utf.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const std::string_view bytes = fuzz::Text(data, size);
  const std::u16string units = engine::Utf8ToUtf16(bytes);
  const std::string back = engine::Utf16ToUtf8(units);
  fuzz::Check(engine::IsValidUtf8(back), "UTF-16 comes back as valid UTF-8");
  if (engine::IsValidUtf8(bytes)) fuzz::Check(back == bytes, "valid UTF-8 survives whole");
  fuzz::Check(back == engine::ValidUtf8(bytes), "invalid bytes are replaced, nothing is cut");

  std::u16string java(size / 2, u'\0');
  for (std::size_t i = 0; i < java.size(); ++i) {
    java[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  const std::string utf8 = engine::Utf16ToUtf8(java);
  fuzz::Check(engine::IsValidUtf8(utf8), "any Java string arrives as valid UTF-8");
  const std::u16string again = engine::Utf8ToUtf16(utf8);
  fuzz::Check(again.size() == java.size(), "one unit replaced per unpaired surrogate");
  fuzz::Check(engine::Utf16ToUtf8(again) == utf8, "a converted string converts back unchanged");
  return 0;
}
