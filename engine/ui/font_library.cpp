#include "engine/ui/font_library.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <tuple>

#include "engine/platform/atomic_file.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

std::vector<char32_t> DecodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + len > s.size()) len = 1;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    if (len == 1 && c >= 0x80) cp = 0xFFFD;
    out.push_back(cp);
    i += len;
  }
  return out;
}

std::string EncodeUtf8(const std::vector<char32_t>& cps, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) {
    const char32_t c = cps[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// A kept label's file: this tag, the width, height and key length (32 bits each, this
// machine's byte order: the files never leave it), the key, then one coverage byte a pixel.
constexpr std::string_view kKeptTag = "LSLABEL1";
constexpr size_t kKeptHeader = kKeptTag.size() + 3 * sizeof(uint32_t);

// What a kept label was made from: the layout, SDL_ttf's version and every face the text may
// be drawn with, each with its size and date, then the text.
std::string KeptKey(std::string_view text, const std::vector<std::string>& faces, int pixelSize,
                    int wrapWidth, int alignment) {
  const SDL_version* ttf = TTF_Linked_Version();
  std::string key = fmt::format("{} {} {} ttf {}.{}.{}\n", pixelSize, wrapWidth, alignment,
                                ttf->major, ttf->minor, ttf->patch);
  for (const auto& face : faces) {
    std::error_code sizeError;
    std::error_code timeError;
    const auto size = std::filesystem::file_size(face, sizeError);
    const auto time = std::filesystem::last_write_time(face, timeError);
    key += fmt::format("{} {} {}\n", face, sizeError ? 0 : size,
                       timeError ? 0 : time.time_since_epoch().count());
  }
  key.append(text);
  return key;
}

std::filesystem::path KeptFile(const std::filesystem::path& directory, const std::string& key) {
  return directory / fmt::format("{:016x}.label", std::hash<std::string>{}(key));
}

// The kept picture for `key`; null when there is none, or it was made from something else.
std::shared_ptr<Texture> ReadKept(const std::filesystem::path& file, const std::string& key) {
  const FileRead read = ReadRegularFile(file, FontLibrary::kMaxKeptBytes);
  if (read.status == FileStatus::Missing) return nullptr;
  if (!read.Ok()) {
    Log::Warning("[FontLibrary] {}; rasterising it again", read.error);
    return nullptr;
  }
  bool stale = false;
  auto picture = FontLibrary::DecodeKept(read.bytes, key, &stale);
  if (!picture && !stale)
    Log::Warning("[FontLibrary] {}: not a kept label; rasterising it again", DisplayPath(file));
  return picture;
}

bool WriteKept(const std::filesystem::path& file, const std::string& key, const Texture& picture,
               std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    *error = ec.message();
    return false;
  }
  const std::array<uint32_t, 3> size = {static_cast<uint32_t>(picture.Width()),
                                        static_cast<uint32_t>(picture.Height()),
                                        static_cast<uint32_t>(key.size())};
  std::string bytes(kKeptTag);
  bytes.append(reinterpret_cast<const char*>(size.data()), sizeof size);
  bytes += key;
  const std::vector<uint8_t>& rgba = picture.Pixels();
  for (size_t i = 3; i < rgba.size(); i += 4) bytes += static_cast<char>(rgba[i]);
  return WriteFileAtomically(file, bytes, error);
}

}  // namespace

std::shared_ptr<Texture> FontLibrary::DecodeKept(std::string_view bytes, std::string_view key,
                                                 bool* stale) {
  if (stale) *stale = false;
  std::array<uint32_t, 3> size = {};
  if (bytes.size() < kKeptHeader || !bytes.starts_with(kKeptTag)) return nullptr;
  std::memcpy(size.data(), bytes.data() + kKeptTag.size(), sizeof size);
  const uint64_t pixels = static_cast<uint64_t>(size[0]) * size[1];
  // Every count is checked against the bytes at hand before anything is allocated.
  if (pixels == 0 || size[0] > (1u << 15) || size[1] > (1u << 15) ||
      bytes.size() != kKeptHeader + uint64_t{size[2]} + pixels) {
    return nullptr;
  }
  if (bytes.substr(kKeptHeader, size[2]) != key) {  // made from another text or face
    if (stale) *stale = true;
    return nullptr;
  }
  std::vector<uint8_t> rgba(pixels * 4, 255);
  const char* coverage = bytes.data() + kKeptHeader + size[2];
  for (uint64_t i = 0; i < pixels; ++i) rgba[i * 4 + 3] = static_cast<uint8_t>(coverage[i]);
  return std::make_shared<Texture>(static_cast<int>(size[0]), static_cast<int>(size[1]),
                                   std::move(rgba));
}

const std::vector<std::string>& FontLibrary::DefaultFacePaths() {
  static const std::vector<std::string> kPaths = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/dejavu/DejaVuSans.ttf",
  };
  return kPaths;
}

const std::vector<std::string>& FontLibrary::DefaultFallbackPaths() {
  static const std::vector<std::string> kPaths = {
      "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
      "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
      "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
  };
  return kPaths;
}

struct FontLibrary::Impl {
  bool ttfReady = false;
  std::vector<std::string> fallbacks;
  std::filesystem::path kept;  // where kept labels are stored; empty: nowhere
  // Each face file mapped into memory once and shared by its sizes: FreeType reading a face
  // through a file costs a seek and a read for every glyph it loads, and a mapping brings in
  // only the pages of the glyphs drawn. Outlives the fonts over it.
  struct MappedFile {
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    explicit MappedFile(const std::string& path) {
      const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return;
      struct stat st {};
      if (fstat(fd, &st) == 0 && st.st_size > 0) {
        void* at = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (at != MAP_FAILED) {
          data = at;
          size = static_cast<size_t>(st.st_size);
        }
      }
      close(fd);
    }
    ~MappedFile() {
      if (data) munmap(data, size);
    }
    void* data = nullptr;
    size_t size = 0;
  };
  std::map<std::string, MappedFile> files;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts;
  using CacheKey = std::tuple<std::string, std::string, int, int, int>;
  std::map<CacheKey, std::shared_ptr<Texture>> cache;
  // Keeps a rasterised label for the next ask; the cache starts over past 512 labels.
  const std::shared_ptr<Texture>& Remember(const CacheKey& key, std::shared_ptr<Texture> label) {
    if (cache.size() > 512) cache.clear();
    return cache[key] = std::move(label);
  }

  TTF_Font* Open(const std::string& path, int size) {
    if (!ttfReady) return nullptr;
    size = std::clamp(size, 1, 1024);
    auto key = std::make_pair(path, size);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    const MappedFile& file = files.try_emplace(path, path).first->second;
    SDL_RWops* bytes =
        file.data ? SDL_RWFromConstMem(file.data, static_cast<int>(file.size)) : nullptr;
    TTF_Font* font = bytes ? TTF_OpenFontRW(bytes, 1, size) : nullptr;
    if (!font) Log::Warning("[FontLibrary] cannot open font {}: {}", path, TTF_GetError());
    fonts[key] = font;
    return font;
  }

  // The faces in search order for these characters: the asked one, then the fallbacks. A
  // fallback face (a CJK one is several megabytes) is opened only when the asked face lacks
  // one of the characters, so text the default face covers never opens one.
  std::vector<TTF_Font*> Chain(const std::string& face, int size,
                               const std::vector<char32_t>& cps) {
    std::vector<TTF_Font*> chain;
    TTF_Font* asked = Open(face, size);
    if (asked) chain.push_back(asked);
    const bool covered = asked && std::all_of(cps.begin(), cps.end(), [asked](char32_t c) {
                           return c == U'\n' || TTF_GlyphIsProvided32(asked, c);
                         });
    if (covered) return chain;
    for (const auto& path : fallbacks)
      if (TTF_Font* f = Open(path, size)) chain.push_back(f);
    return chain;
  }

  struct Run {
    TTF_Font* font;
    std::string text;
  };

  // Splits one line into runs of characters drawn by the same face.
  static std::vector<Run> Runs(const std::vector<TTF_Font*>& chain,
                               const std::vector<char32_t>& cps, size_t from, size_t to) {
    std::vector<Run> runs;
    size_t start = from;
    TTF_Font* current = nullptr;
    for (size_t i = from; i < to; ++i) {
      TTF_Font* pick = chain.front();
      for (TTF_Font* f : chain)
        if (TTF_GlyphIsProvided32(f, cps[i])) {
          pick = f;
          break;
        }
      if (current && pick != current) {
        runs.push_back({current, EncodeUtf8(cps, start, i)});
        start = i;
      }
      current = pick;
    }
    if (current && start < to) runs.push_back({current, EncodeUtf8(cps, start, to)});
    return runs;
  }

  static int RunsWidth(const std::vector<Run>& runs) {
    int total = 0;
    for (const auto& r : runs) {
      int w = 0;
      int h = 0;
      if (TTF_SizeUTF8(r.font, r.text.c_str(), &w, &h) == 0) total += w;
    }
    return total;
  }

  // Greedy word wrapping of the characters [start, end) at `wrap` pixels: a line ends before
  // the first character that would take it past `wrap`, at the last space before that
  // character when there is one past the line's start, else at that character. A line's width
  // only grows with its length, so that character is found by measuring the line at lengths
  // doubling from its start, then halving the last step, rather than at every character.
  static void Wrap(const std::vector<TTF_Font*>& chain, const std::vector<char32_t>& cps,
                   size_t start, size_t end, int wrap,
                   std::vector<std::pair<size_t, size_t>>& lines) {
    // Whether the characters from `from` up to and including `last` are wider than `wrap`.
    auto overflows = [&](size_t from, size_t last) {
      return RunsWidth(Runs(chain, cps, from, last + 1)) > wrap;
    };
    size_t lineStart = start;
    size_t scanFrom = start;  // a line never ends before scanFrom
    for (;;) {
      // A line ends after one character at least.
      const size_t earliest = std::max(scanFrom, lineStart + 1);
      if (earliest >= end) break;
      // The first overflowing character lies in [fits, over] once `over` overflows.
      size_t fits = earliest;
      size_t over = earliest;
      bool overflow = overflows(lineStart, over);
      for (size_t step = 1; !overflow && over + 1 < end; step *= 2) {
        fits = over + 1;
        over = std::min(end - 1, over + step);
        overflow = overflows(lineStart, over);
      }
      if (!overflow) break;  // the rest fits on this line
      while (fits < over) {
        const size_t mid = fits + (over - fits) / 2;
        if (overflows(lineStart, mid))
          over = mid;
        else
          fits = mid + 1;
      }
      size_t cut = over;
      for (size_t k = over + 1; k-- > earliest;)
        if (cps[k] == U' ') {
          cut = k;
          break;
        }
      lines.emplace_back(lineStart, cut);
      lineStart = cps[cut] == U' ' ? cut + 1 : cut;
      scanFrom = over + 1;
    }
    lines.emplace_back(lineStart, end);
  }

  // Lines after splitting at '\n' and greedy word wrapping at `wrap` pixels.
  static std::vector<std::pair<size_t, size_t>> Lines(const std::vector<TTF_Font*>& chain,
                                                      const std::vector<char32_t>& cps, int wrap) {
    std::vector<std::pair<size_t, size_t>> lines;
    size_t start = 0;
    for (size_t i = 0; i <= cps.size(); ++i) {
      if (i < cps.size() && cps[i] != U'\n') continue;
      if (wrap <= 0) {
        lines.emplace_back(start, i);
      } else {
        Wrap(chain, cps, start, i, wrap, lines);
      }
      start = i + 1;
    }
    return lines;
  }
};

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()) {
  // Every library starts SDL_ttf once more, even when another already has, so the last one
  // to go is the one that stops it: the others' faces stay open until then.
  if (TTF_Init() != 0) {
    Log::Warning("[FontLibrary] SDL_ttf did not start: {}", TTF_GetError());
  } else {
    impl_->ttfReady = true;
  }
  for (const auto& p : DefaultFacePaths())
    if (std::filesystem::exists(p)) {
      defaultFace_ = p;
      break;
    }
  if (defaultFace_.empty()) Log::Warning("[FontLibrary] no DejaVu Sans face found");
  for (const auto& p : DefaultFallbackPaths())
    if (std::filesystem::exists(p)) impl_->fallbacks.push_back(p);
}

FontLibrary::~FontLibrary() {
  for (auto& [key, font] : impl_->fonts)
    if (font) TTF_CloseFont(font);
  impl_->fonts.clear();
  // SDL_ttf keeps a start count: each successful TTF_Init is matched by one TTF_Quit.
  if (impl_->ttfReady) TTF_Quit();
}

bool FontLibrary::Ready() const {
  return impl_->ttfReady && !defaultFace_.empty();
}

void FontLibrary::AddFallbackFace(const std::string& path) {
  impl_->fallbacks.push_back(path);
  impl_->cache.clear();
}

bool FontLibrary::HasGlyph(char32_t codepoint, int pixelSize) {
  return std::ranges::any_of(
      impl_->Chain(defaultFace_, pixelSize, {codepoint}),
      [codepoint](TTF_Font* f) { return TTF_GlyphIsProvided32(f, codepoint); });
}

Vec2 FontLibrary::Measure(std::string_view text, const std::string& face, int pixelSize,
                          int wrapWidth) {
  if (text.empty()) return {};  // before a face is opened at this size for nothing
  const auto cps = DecodeUtf8(text);
  const auto chain = impl_->Chain(face.empty() ? defaultFace_ : face, pixelSize, cps);
  if (chain.empty()) return {};
  const auto lines = impl_->Lines(chain, cps, wrapWidth);
  int width = 0;
  for (const auto& [a, b] : lines)
    width = std::max(width, Impl::RunsWidth(Impl::Runs(chain, cps, a, b)));
  const int lineHeight = TTF_FontLineSkip(chain.front());
  return {static_cast<float>(width),
          static_cast<float>(lineHeight * static_cast<int>(lines.size()))};
}

void FontLibrary::KeepIn(std::filesystem::path directory) {
  impl_->kept = std::move(directory);
}

std::shared_ptr<Texture> FontLibrary::Rasterize(std::string_view text, const std::string& faceIn,
                                                int pixelSize, int wrapWidth, int alignment,
                                                bool keep) {
  if (text.empty()) return nullptr;
  const std::string face = faceIn.empty() ? defaultFace_ : faceIn;
  auto key = std::make_tuple(std::string(text), face, pixelSize, wrapWidth, alignment);
  if (auto it = impl_->cache.find(key); it != impl_->cache.end()) return it->second;
  std::string keptKey;
  std::filesystem::path keptFile;
  if (keep && impl_->ttfReady && !impl_->kept.empty()) {
    std::vector<std::string> faces{face};
    faces.insert(faces.end(), impl_->fallbacks.begin(), impl_->fallbacks.end());
    keptKey = KeptKey(text, faces, pixelSize, wrapWidth, alignment);
    keptFile = KeptFile(impl_->kept, keptKey);
    if (auto picture = ReadKept(keptFile, keptKey)) return impl_->Remember(key, picture);
  }
  const auto cps = DecodeUtf8(text);
  const auto chain = impl_->Chain(face, pixelSize, cps);
  if (chain.empty()) return nullptr;
  const auto lines = impl_->Lines(chain, cps, wrapWidth);
  const int lineHeight = TTF_FontLineSkip(chain.front());
  const int ascent = TTF_FontAscent(chain.front());
  int width = 0;
  std::vector<std::vector<Impl::Run>> lineRuns;
  for (const auto& [a, b] : lines) {
    lineRuns.push_back(Impl::Runs(chain, cps, a, b));
    width = std::max(width, Impl::RunsWidth(lineRuns.back()));
  }
  const int height = lineHeight * static_cast<int>(lines.size());
  if (width <= 0 || height <= 0) return nullptr;
  // The lines are drawn straight into the picture's own pixels.
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!canvas) return nullptr;
  SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
  const SDL_Color white{255, 255, 255, 255};
  for (size_t li = 0; li < lineRuns.size(); ++li) {
    const int lineWidth = Impl::RunsWidth(lineRuns[li]);
    int x = alignment == 1 ? (width - lineWidth) / 2 : alignment == 2 ? width - lineWidth : 0;
    for (const auto& run : lineRuns[li]) {
      SDL_Surface* s = TTF_RenderUTF8_Blended(run.font, run.text.c_str(), white);
      if (!s) continue;
      // Faces share the default face's baseline.
      SDL_Rect dst{x, static_cast<int>(li) * lineHeight + ascent - TTF_FontAscent(run.font), s->w,
                   s->h};
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(s, nullptr, canvas, &dst);
      x += s->w;
      SDL_FreeSurface(s);
    }
  }
  SDL_FreeSurface(canvas);  // leaves the pixels, which it does not own
  auto texture = std::make_shared<Texture>(width, height, std::move(rgba));
  if (!keptFile.empty()) {
    if (std::string error; !WriteKept(keptFile, keptKey, *texture, &error)) {
      Log::Warning("[FontLibrary] cannot keep labels in {} ({}); they are rasterised every run",
                   impl_->kept.string(), error);
      impl_->kept.clear();
    }
  }
  return impl_->Remember(key, texture);
}

}  // namespace engine
