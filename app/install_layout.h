// Where an installed or a freshly built loopstage finds its generated content: beside its own
// binary, so a prefix can move. Main thread (it reads /proc/self/exe once per call).
#pragma once

#include <filesystem>

class InstallLayout {
 public:
  // <bin>/../share/loopstage/content when installed, <bin>/../content or <bin>/../../content
  // in the build tree; the first that holds a manifest.json. Empty when none does.
  [[nodiscard]] static std::filesystem::path ContentDir();
  // Same, for a binary at `executable`.
  [[nodiscard]] static std::filesystem::path ContentDirFor(const std::filesystem::path& executable);
};
