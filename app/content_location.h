// Where the generated content lives: an explicit folder, $LOOPSTAGE_CONTENT_DIR, the install
// layout next to the binary (../share/loopstage/content), or the build tree beside it; empty when
// none holds content. Any thread.
#pragma once

#include <filesystem>

class ContentLocation {
 public:
  [[nodiscard]] static std::filesystem::path Resolve(const std::filesystem::path& requested);
};
