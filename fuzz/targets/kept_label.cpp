// A kept label file of any bytes through FontLibrary::DecodeKept. The first byte gives the
// length of the key the reader expects (taken from the input after it); the rest is the file.
// A picture comes back only for bytes made for that key, sized by what the bytes hold.
#include "engine/ui/font_library.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  std::string_view input = fuzz::Text(data, size);
  if (input.empty()) return 0;
  const std::size_t keyLength =
      std::min<std::size_t>(static_cast<unsigned char>(input.front()), input.size() - 1);
  input.remove_prefix(1);
  const std::string_view key = input.substr(0, keyLength);
  const std::string_view file = input.substr(keyLength);
  bool stale = false;
  const auto picture = engine::FontLibrary::DecodeKept(file, key, &stale);
  if (!picture) return 0;
  fuzz::Check(!stale, "a picture is never stale");
  const auto pixels =
      static_cast<std::size_t>(picture->Width()) * static_cast<std::size_t>(picture->Height());
  fuzz::Check(pixels > 0 && pixels <= file.size(), "one byte of coverage per pixel");
  fuzz::Check(file.find(key) != std::string_view::npos, "made for that key");
  return 0;
}
