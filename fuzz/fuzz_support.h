// Shared pieces of the fuzz targets: the input as text, quiet logging, and a scratch folder for
// the loaders that read files. Each target process fuzzes on one thread; the same sources also
// build into the corpus replay tests (tests/fuzz), so nothing here may depend on libFuzzer.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Millions of inputs each log a line or two; the console would be the bottleneck.
inline void Quiet() {
  static const bool silenced = [] {
    engine::Log::SetConsoleEnabled(false);
    return true;
  }();
  (void)silenced;
}

// A folder private to this process, removed when it ends.
class Scratch {
 public:
  static const std::filesystem::path& Dir() {
    static const Scratch scratch;
    return scratch.dir_;
  }

  // Writes `bytes` to Dir()/name and answers the path.
  static std::filesystem::path Write(std::string_view name, std::string_view bytes) {
    std::filesystem::path file = Dir() / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
  }

 private:
  Scratch()
      : dir_(std::filesystem::temp_directory_path() /
             ("loopstage-fuzz-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::filesystem::path dir_;
};

// A broken promise of the code under test: abort so the fuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what) {
  engine::Log::SetConsoleEnabled(true);
  engine::Log::Error("[fuzz] property violated: {}", what);
  std::abort();
}

inline void Check(bool holds, const char* what) {
  if (!holds) Fail(what);
}

}  // namespace fuzz
