// Fonts and text rasterising over SDL2_ttf. The default face is DejaVu Sans (Latin with
// Vietnamese, Greek, Cyrillic); fallback faces found on the system (CJK) supply glyphs the
// default lacks, chosen per character, each opened only when some text needs it. Rasterised lines
// are white with alpha coverage, to be tinted when drawn; results are cached by text, face and
// pixel size. An engine service (the render service adds one); main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

class FontLibrary final : public EngineService {
 public:
  // The faces searched when none is given; the first readable one is the default.
  static const std::vector<std::string>& DefaultFacePaths();
  static const std::vector<std::string>& DefaultFallbackPaths();

  FontLibrary();
  ~FontLibrary() override;
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  [[nodiscard]] bool Ready() const;
  [[nodiscard]] const std::string& DefaultFace() const { return defaultFace_; }
  void AddFallbackFace(const std::string& path);

  // Size of `text` in pixels at `pixelSize` (lines split at '\n', wrapped at `wrapWidth`
  // pixels when it is above 0).
  [[nodiscard]] Vec2 Measure(std::string_view text, const std::string& face, int pixelSize,
                             int wrapWidth = 0);
  // The text as a white picture with coverage in alpha; null for empty text or no font.
  // `alignment`: 0 left, 1 centre, 2 right, for the lines within the picture. A label rasterised
  // with `keep` is stored in the kept folder (KeepIn), and later runs read it from there.
  [[nodiscard]] std::shared_ptr<Texture> Rasterize(std::string_view text, const std::string& face,
                                                   int pixelSize, int wrapWidth = 0,
                                                   int alignment = 0, bool keep = false);
  // Where kept labels are stored between runs: the lettering of the first screen, which the
  // player waits for, costs a file read instead of opening a face and rasterising. Each kept
  // picture names the text, layout and faces (with their sizes and dates) it was made from, so
  // a changed text or an updated font is rasterised anew. Empty: nothing is kept.
  void KeepIn(std::filesystem::path directory);
  // A kept label file is at most this big; a bigger one is rasterised anew, never read.
  static constexpr std::size_t kMaxKeptBytes = std::size_t{16} << 20;
  // The picture a kept label file holds, when it was made for `key`; null for bytes that are
  // no kept label (or, with `stale` set, one made from another text or face). Never throws
  // for any bytes; allocates only what the bytes at hand account for.
  [[nodiscard]] static std::shared_ptr<Texture> DecodeKept(std::string_view bytes,
                                                           std::string_view key,
                                                           bool* stale = nullptr);

  // Whether some loaded face can draw this character.
  [[nodiscard]] bool HasGlyph(char32_t codepoint, int pixelSize = 16);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string defaultFace_;
};

}  // namespace engine
