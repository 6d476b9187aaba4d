/*
 * Carries mixed blocks from the audio thread to sound files through a ring and a writer thread.
 * Start opens the files, launches the writer and only then attaches itself as the mixer's tap;
 * OnMixed fills the ring and RunWriter empties it through Drain. Stop undoes this in order: tap
 * off, flag set, thread joined, files closed. The file list, written_ and writeFailed_ have no
 * lock: they belong to the writer between its launch and its join.
 */
#include "engine/audio/mix_recorder.h"

#include <sndfile.h>
#include <array>

#include <algorithm>
#include <ctime>
#include <system_error>

#include "engine/platform/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// The writer wakes this often; the ring holds seconds, so it never comes close to full.
constexpr auto kWriterPoll = std::chrono::milliseconds(5);
constexpr size_t kChunkFrames = 8192;

struct OpenFile {
  SNDFILE* file = nullptr;
  fs::path path;
};

SNDFILE* OpenForWrite(const fs::path& path, int format, int sampleRate) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = Mixer::kChannels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  // Float samples beyond full scale would wrap round when converted to 16 bits; clipping holds
  // them at the limit.
  if (file && (format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16)
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);  // as the offline renderer writes
  return file;
}

}  // namespace

struct MixRecorder::Files {
  std::vector<OpenFile> open;
};

// The cast cuts to whole frames before the channel count multiplies, so 4.0 s at 48000 Hz asks for
// 192000 frames of samples; the floor of 1.0 keeps room for one frame.
MixRecorder::MixRecorder(Mixer& mixer, Options options)
    : mixer_(mixer),
      options_(options),
      ring_(static_cast<size_t>(std::max(1.0, options.bufferSeconds * mixer.SampleRate())) *
            Mixer::kChannels),
      chunk_(kChunkFrames * Mixer::kChannels) {}

// Destroying a joinable std::thread terminates the program, and the mixer would still hold this
// tap.
MixRecorder::~MixRecorder() {
  if (Recording()) Stop();
}

bool MixRecorder::Start(const fs::path& base) {
  if (Recording()) Stop();
  fs::path stem = base;
  // Only these two extensions go, and the new one is appended, so "take.2" becomes "take.2.wav".
  if (stem.extension() == ".wav" || stem.extension() == ".ogg") stem.replace_extension();
  std::error_code ec;
  // The error is not checked here: a missing folder shows up as a failed open below.
  if (stem.has_parent_path()) fs::create_directories(stem.parent_path(), ec);

  auto files = std::make_unique<Files>();
  auto open = [&](const char* extension, int format) {
    fs::path path = stem;
    path += extension;
    SNDFILE* file = OpenForWrite(path, format, mixer_.SampleRate());
    if (!file) {
      Log::Warning("[MixRecorder] cannot create {}: {}", path.string(), sf_strerror(nullptr));
      return false;
    }
    files->open.push_back({file, path});
    return true;
  };
  bool ok = true;
  if (options_.wav) ok = open(".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  if (ok && options_.ogg) ok = open(".ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS);
  // All or nothing: if the OGG cannot be opened, the WAV already created is closed and deleted.
  // Having both formats switched off also ends here.
  if (!ok || files->open.empty()) {
    for (auto& f : files->open) {
      sf_close(f.file);
      fs::remove(f.path, ec);
    }
    return false;
  }

  // Whatever a previous recording left in the ring was drained when it stopped.
  files_ = std::move(files);
  written_ = 0;
  writeFailed_ = false;
  dropped_.store(0, std::memory_order_relaxed);
  stopping_.store(false, std::memory_order_relaxed);
  writer_ = std::thread([this] { RunWriter(); });
  mixer_.SetTap(this);
  Log::Info("[MixRecorder] recording to {}", files_->open.front().path.string());
  return true;
}

MixRecorder::Result MixRecorder::Stop() {
  Result result;
  if (!Recording()) return result;
  mixer_.SetTap(nullptr);  // after this no block reaches the ring
  // Set only after the tap is off, so the writer's last drain finds every block; written_ and
  // writeFailed_ are read only after the join.
  stopping_.store(true, std::memory_order_release);
  writer_.join();

  result.frames = written_;
  result.dropped = dropped_.load(std::memory_order_relaxed);
  result.ok = !writeFailed_;
  for (auto& f : files_->open) {
    // Closing can still write buffered data, so its failure counts against the result too.
    if (sf_close(f.file) != 0) result.ok = false;
    result.files.push_back(f.path);
  }
  files_.reset();
  for (const auto& path : result.files) Log::Info("[MixRecorder] saved {}", path.string());
  if (result.dropped > 0)
    Log::Warning("[MixRecorder] the writer fell behind: {} frames were dropped", result.dropped);
  if (writeFailed_) Log::Warning("[MixRecorder] a recording file could not be written in full");
  return result;
}

void MixRecorder::OnMixed(const float* samples, int64_t frames) noexcept {
  const size_t count = static_cast<size_t>(frames) * Mixer::kChannels;
  if (!options_.lossless) {
    // A whole block or nothing, so what follows a drop stays frame-aligned.
    if (!ring_.PushAll(std::span<const float>(samples, count)))
      dropped_.fetch_add(frames, std::memory_order_relaxed);
    return;
  }
  // Lossless mode feeds the block in pieces as room appears, so a block larger than the ring also
  // gets through; it relies on the writer running meanwhile.
  size_t done = 0;
  while (done < count) {
    // Whole frames only: the writer must never see half a frame.
    size_t room = std::min(ring_.FreeSpace(), count - done) / Mixer::kChannels * Mixer::kChannels;
    if (room == 0) {
      std::this_thread::yield();
      continue;
    }
    // This thread is the only producer, so the free space measured above can only have grown.
    ring_.PushAll(std::span<const float>(samples + done, room));
    done += room;
  }
}

void MixRecorder::RunWriter() {
  for (;;) {
    // Read the flag first: everything pushed before Stop detached the tap is in the ring then.
    const bool last = stopping_.load(std::memory_order_acquire);
    Drain();
    if (last) return;
    std::this_thread::sleep_for(kWriterPoll);
  }
}

void MixRecorder::Drain() {
  for (;;) {
    const size_t available =
        std::min(ring_.Available(), chunk_.size()) / Mixer::kChannels * Mixer::kChannels;
    if (available == 0) return;
    for (size_t i = 0; i < available; ++i) ring_.Pop(chunk_[i]);
    const auto frames = static_cast<sf_count_t>(available / Mixer::kChannels);
    // A short write to one file is remembered, while the others still get the chunk.
    for (auto& f : files_->open)
      if (sf_writef_float(f.file, chunk_.data(), frames) != frames) writeFailed_ = true;
    written_ += frames;
  }
}

std::string MixRecorder::FileStem(std::string_view theme,
                                  std::chrono::system_clock::time_point when) {
  std::string name = "Loopstage ";
  for (char c : theme) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass as control
    // characters.
    const auto u = static_cast<unsigned char>(c);
    const bool bad = u < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
                     c == '"' || c == '<' || c == '>' || c == '|' || u == 0x7f;
    name += bad ? '-' : c;
  }
  if (theme.empty()) name += "mix";
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  std::array<char, 32> stamp{};
  std::strftime(stamp.data(), stamp.size(), " %Y-%m-%d %H-%M-%S", &local);
  return name + stamp.data();
}

}  // namespace engine
