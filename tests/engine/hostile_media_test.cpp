// Hostile media files against the audio and picture loaders, each in a child process whose
// peak resident memory is measured: a header's claims (8 Hz, billions of frames, 60000 x 60000
// pixels) are refused before anything is allocated for them, and the largest picture allowed
// still loads within the same budget.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/platform/log.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr long kBudgetKb = 200 * 1024;

fs::path Media(const char* name) {
  return fs::path(LOOPSTAGE_SOURCE_DIR) / "tests" / "engine" / "hostile_media" / name;
}

std::vector<uint8_t> Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct MediaCase {
  const char* name;
  const char* file;
  // Runs in the child; true when the loader answered as it should.
  std::function<bool(const fs::path&)> load;
};

bool Refused(const std::shared_ptr<Texture>& t) {
  return t == nullptr;
}

const MediaCase kCases[] = {
    {"WavAt8Hz", "rate-8hz.wav",
     [](const fs::path& f) { return AudioClip::Load(f.string()) == nullptr; }},
    {"WavClaimingTwoBillionFrames", "claims-2g-frames.wav",
     // Loads what the file really holds: 400 frames at 8 kHz, resampled.
     [](const fs::path& f) {
       const auto clip = AudioClip::Load(f.string());
       return clip && clip->Samples() <= 400 * 6 + 6;
     }},
    {"WavShorterThanOneFrameAtTheTargetRate", "one-frame-48khz.wav",
     [](const fs::path& f) { return AudioClip::Load(f.string(), 8000) == nullptr; }},
    {"PngClaiming60000Squared", "claims-60000x60000.png",
     [](const fs::path& f) {
       const auto t = Texture::LoadPng(f.string());
       return Refused(t) && Refused(Texture::Decode(Bytes(f)));
     }},
    {"ValidPng20000Squared", "valid-20000x20000.png",
     [](const fs::path& f) {
       return Refused(Texture::LoadPng(f.string())) && Refused(Texture::Decode(Bytes(f)));
     }},
    {"JpegClaiming60000Squared", "claims-60000x60000.jpg",
     [](const fs::path& f) { return Refused(Texture::Decode(Bytes(f))); }},
    {"LargestAllowedPng", "largest-allowed-4096x4096.png",
     [](const fs::path& f) {
       const auto t = Texture::LoadPng(f.string());
       return t && t->Width() == 4096 && t->Pixels().size() == 4096u * 4096u * 4u;
     }},
};

// Peak resident set (KB) of a child that runs `work`; `answered` says whether it held.
long PeakKbOfChild(const std::function<bool()>& work, bool& answered) {
  const pid_t child = ::fork();
  if (child == 0) {
    Log::SetConsoleEnabled(false);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // A loader that believes a header would try to take gigabytes: fail it fast instead.
    const rlimit space{rlim_t{4} << 30, rlim_t{4} << 30};
    ::setrlimit(RLIMIT_AS, &space);
#endif
    bool ok = false;
    try {
      ok = work();
    } catch (...) {
    }
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  answered = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return usage.ru_maxrss;
}

class HostileMedia : public ::testing::TestWithParam<MediaCase> {};

TEST_P(HostileMedia, AnswersWithinTheMemoryBudget) {
  const fs::path file = Media(GetParam().file);
  ASSERT_TRUE(fs::is_regular_file(file)) << file;
  bool idle = false;
  const long baselineKb = PeakKbOfChild([] { return true; }, idle);
  bool answered = false;
  const long peakKb = PeakKbOfChild([&] { return GetParam().load(file); }, answered);
  std::cout << "peak resident " << GetParam().name << ": " << peakKb / 1024 << " MB (idle child "
            << baselineKb / 1024 << " MB)\n";
  RecordProperty("peak_resident_kb", std::to_string(peakKb));
  EXPECT_TRUE(answered) << "the loader did not answer as it should (or ran out of memory)";
  // Above what an idle child holds (a sanitizer's own tables are tens of megabytes).
  EXPECT_LT(peakKb - baselineKb, kBudgetKb);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileMedia, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
