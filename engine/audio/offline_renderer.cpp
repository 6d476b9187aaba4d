/*
 * Turns engine frames into mixed audio on the caller's thread. AfterFlush works out how many
 * frames the current engine frame is due and Render takes a count directly; both end in MixBlock,
 * which passes the block to the capture buffer, the sink and the open WAV file. Without a started
 * mixer, nothing is rendered.
 */
#include "engine/audio/offline_renderer.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/mixer.h"
#include "engine/platform/log.h"

namespace engine {

struct OfflineRenderer::Wav {
  SNDFILE* file = nullptr;
  std::string path;
};

OfflineRenderer::OfflineRenderer(double frameStep, int sampleRate) : sampleRate_(sampleRate) {
  // A step of 1/N s (the usual case) is kept as that exact fraction; any other step is taken to
  // the microsecond.
  double perSecond = 1.0 / frameStep;
  if (std::abs(perSecond - std::round(perSecond)) < 1e-6) {
    stepNumerator_ = 1;
    stepDenominator_ = std::llround(perSecond);
  } else {
    stepNumerator_ = std::llround(frameStep * 1e6);
    stepDenominator_ = 1000000;
  }
}

OfflineRenderer::~OfflineRenderer() {
  CloseWav();
}

bool OfflineRenderer::Start(Mixer& mixer) {
  mixer_ = &mixer;
  return true;
}

void OfflineRenderer::Stop() {
  mixer_ = nullptr;
}

int64_t OfflineRenderer::FramesForFrame(int64_t frame) const {
  auto end = [this](int64_t n) {
    // floor(n * rate * numerator / denominator) without overflow for any run length.
    const int64_t perFrame = sampleRate_ * stepNumerator_;
    // Whole and fractional parts are multiplied apart. At 44100 Hz and a 1/144 s step, 306 frames
    // remain whole and 36/144 is carried: the running totals 306, 612, 918, 1225 give blocks of
    // 306, 306, 306 and 307.
    return n * (perFrame / stepDenominator_) + n * (perFrame % stepDenominator_) / stepDenominator_;
  };
  return end(frame + 1) - end(frame);
}

void OfflineRenderer::AfterFlush(Mixer& /*mixer*/) {
  MixBlock(FramesForFrame(engineFrames_));
  ++engineFrames_;
}

void OfflineRenderer::Render(int64_t frames, int64_t block) {
  while (frames > 0) {
    int64_t n = std::min(frames, block);
    MixBlock(n);
    frames -= n;
  }
}

void OfflineRenderer::MixBlock(int64_t frames) {
  if (!mixer_ || frames <= 0) return;
  scratch_.resize(static_cast<size_t>(frames) * Mixer::kChannels);
  mixer_->Mix(scratch_.data(), frames);
  if (capture_) captured_.insert(captured_.end(), scratch_.begin(), scratch_.end());
  // The total is advanced only after this call, so it is still the index of the block's first
  // frame.
  if (sink_) sink_(scratch_, rendered_);
  if (wav_) sf_writef_float(wav_->file, scratch_.data(), frames);
  rendered_ += frames;
}

bool OfflineRenderer::OpenWav(const std::string& path) {
  CloseWav();
  SF_INFO info{};
  info.samplerate = sampleRate_;
  info.channels = Mixer::kChannels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) {
    Log::Warning("[OfflineRenderer] cannot create {}: {}", path, sf_strerror(nullptr));
    return false;
  }
  // Voices are summed without a limit, so samples can pass full scale; clipping holds them at the
  // 16-bit extremes instead of letting the conversion wrap around.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  wav_ = std::make_unique<Wav>(Wav{file, path});
  return true;
}

void OfflineRenderer::CloseWav() {
  if (!wav_) return;
  sf_close(wav_->file);
  wav_.reset();
}

}  // namespace engine
