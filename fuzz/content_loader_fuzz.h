// One content file under fuzz: the input is written as the file the loader reads, and the only
// failure a loader may report is a ContentError naming the file and the field.
#pragma once

#include <string>

#include "fuzz/fuzz_support.h"
#include "game/content/content_json.h"

namespace fuzz {

inline std::filesystem::path ShippedContentDir() {
  return std::filesystem::path(LOOPSTAGE_SOURCE_DIR) / "content";
}

template <typename LoadFn>
int FuzzContentFile(const std::uint8_t* data, std::size_t size, std::string_view fileName,
                    LoadFn load) {
  Quiet();
  const std::filesystem::path dir = Scratch::Dir() / "content";
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / fileName;
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    load(file, dir);
  } catch (const ContentError& e) {
    Check(!e.File().empty(), "a content error names the file");
  }
  return 0;
}

}  // namespace fuzz
