// The content generator: reads the designer's JSON in a content folder and writes every loop,
// figure, icon, background and UI picture it references into an output folder, plus a copy of
// the JSON and a manifest. Work is split into independent jobs run on a few threads; each job
// depends only on its inputs, so the output is the same bytes whatever the thread count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace contentgen {

struct GeneratorOptions {
  std::filesystem::path contentDir;
  std::filesystem::path outputDir;
  unsigned threads = 0;  // 0: one per hardware thread
};

struct GeneratorReport {
  std::size_t files = 0;
  std::uintmax_t bytes = 0;
  std::size_t loops = 0;
  std::int64_t loopFrames = 0;
};

// Throws std::runtime_error naming the file and what was wrong.
GeneratorReport Generate(const GeneratorOptions& options);

}  // namespace contentgen
