/*
 * Turns raw pictures and float samples into one MP4 through FFmpeg's encoders, and can also splice
 * finished MP4s without encoding them again. Open builds the encoders and streams before it
 * creates the file and writes the header; AddFrame and AddAudio are refused before that point and
 * after Finish. Pictures pass through a colour conversion, sound through a buffer that cuts it
 * into encoder-sized frames, and both end in Impl::Encode, which moves the packets to the muxer.
 * Join works on contexts of its own and touches none of that state.
 */
#include "app/video_encoder.h"

#include <fmt/format.h>
#include <array>

#include <algorithm>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

std::string AvError(int code) {
  std::array<char, AV_ERROR_MAX_STRING_SIZE> text = {};
  av_strerror(code, text.data(), text.size());
  return text.data();
}

// FFmpeg's free functions take the address of a pointer and null it. Here that is the deleter's
// own copy, which is enough because the unique_ptr gives up its pointer anyway.
struct CodecDeleter {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};

}  // namespace

// FFmpeg state of one output file. Encoders, frames and the packet free themselves; format, scale
// and resample are raw pointers released by the destructor. The two streams belong to format and
// must not be freed on their own.
struct VideoEncoder::Impl {
  Options options;
  AVFormatContext* format = nullptr;
  std::unique_ptr<AVCodecContext, CodecDeleter> video;
  std::unique_ptr<AVCodecContext, CodecDeleter> audio;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  std::unique_ptr<AVFrame, FrameDeleter> picture;
  std::unique_ptr<AVFrame, FrameDeleter> sound;
  std::unique_ptr<AVPacket, PacketDeleter> packet;
  SwsContext* scale = nullptr;
  SwrContext* resample = nullptr;
  std::vector<float> pending;  // interleaved samples not yet a whole AAC frame
  // Pictures handed to the encoder so far, which is also the timestamp of the next one in units of
  // 1/fps.
  int64_t frames = 0;
  // Sample pairs encoded so far, which is also the timestamp of the next audio frame in units of
  // 1/sampleRate.
  int64_t samples = 0;
  // True between a successful Open and Finish; the feeding methods and Finish return false
  // otherwise.
  bool headerWritten = false;

  ~Impl() {
    sws_freeContext(scale);
    swr_free(&resample);
    if (format) {
      // Freeing the format context does not close its file, so that comes first. After Finish, pb
      // is already null and nothing is closed twice.
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // Sends `frame` (null: drain) to `codec` and writes every packet it gives.
  std::string Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    // The encoder may keep a reference to the frame's buffer after this call, which is why callers
    // make their reused frame writable before filling it again.
    int code = avcodec_send_frame(codec, frame);
    if (code < 0) return "encode: " + AvError(code);
    for (;;) {
      code = avcodec_receive_packet(codec, packet.get());
      // EAGAIN means the encoder wants more input before it gives another packet, and EOF that a
      // drain is complete. Both are normal ends of the loop.
      if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return {};
      if (code < 0) return "encode: " + AvError(code);
      // The muxer may have replaced the stream's time base while writing the header, so packet
      // times are converted from the codec's units here.
      av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // The muxer takes over the packet's data and leaves the packet blank, so the same one can
      // receive the next output.
      code = av_interleaved_write_frame(format, packet.get());
      if (code < 0) return "write: " + AvError(code);
    }
  }

  // Encodes the first `count` sample pairs of pending, which must hold at least count * 2 floats.
  // The samples are split from interleaved to planar form, stamped with the running sample count
  // and removed from pending.
  std::string EncodeSound(int count) {
    if (av_frame_make_writable(sound.get()) < 0) return "audio frame not writable";
    std::array<const uint8_t*, 1> in = {reinterpret_cast<const uint8_t*>(pending.data())};
    sound->nb_samples = count;
    // Input and output rates are equal, so nothing is held back for resampling and exactly `count`
    // pairs must come out.
    const int done = swr_convert(resample, sound->data, count, in.data(), count);
    if (done != count) return "resample failed";
    sound->pts = samples;
    samples += count;
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(count) * 2);
    return Encode(audio.get(), audioStream, sound.get());
  }
};

VideoEncoder::VideoEncoder() : impl_(std::make_unique<Impl>()) {}
VideoEncoder::~VideoEncoder() = default;

int64_t VideoEncoder::FramesWritten() const {
  return impl_->frames;
}

bool VideoEncoder::Open(const std::filesystem::path& file, const Options& options) {
  Impl& s = *impl_;
  // OpenVideo and OpenAudio read their settings from this copy, so it is made before they run.
  s.options = options;
  auto fail = [this](std::string text) {
    error_ = std::move(text);
    return false;
  };
  // The encoders' statistics are no news to a player; their errors reach the result.
  av_log_set_level(AV_LOG_ERROR);
  // The container is named outright, so the file's extension does not choose it.
  int code = avformat_alloc_output_context2(&s.format, nullptr, "mp4", file.c_str());
  if (code < 0 || !s.format) return fail("cannot make an MP4: " + AvError(code));

  s.packet.reset(av_packet_alloc());
  // Streams have to exist before the header is written. Opening the encoders first also means that
  // a failure here has not yet created or truncated the output file.
  if (options.withVideo && !OpenVideo()) return false;
  if (options.withAudio && !OpenAudio()) return false;
  if ((code = avio_open(&s.format->pb, file.c_str(), AVIO_FLAG_WRITE)) < 0)
    return fail(fmt::format("cannot create {}: {}", file.string(), AvError(code)));
  if ((code = avformat_write_header(s.format, nullptr)) < 0)
    return fail("cannot write the MP4 header: " + AvError(code));
  s.headerWritten = true;
  return true;
}

bool VideoEncoder::OpenVideo() {
  Impl& s = *impl_;
  const Options& options = s.options;
  auto fail = [this](std::string text) {
    error_ = std::move(text);
    return false;
  };
  int code = 0;
  const AVCodec* h264 = avcodec_find_encoder(AV_CODEC_ID_H264);
  if (!h264) return fail("no H.264 encoder in this FFmpeg");
  s.video.reset(avcodec_alloc_context3(h264));
  AVCodecContext* v = s.video.get();
  v->width = options.width;
  v->height = options.height;
  // One tick is one picture, so timestamps are plain picture numbers: at 30 fps, picture 45 shows
  // at 1.5 s.
  v->time_base = {1, options.fps};
  v->framerate = {options.fps, 1};
  v->pix_fmt = AV_PIX_FMT_YUV420P;
  // At most two seconds between key frames, for example 60 pictures at 30 fps, which bounds how
  // far a player must decode after a seek.
  v->gop_size = options.fps * 2;
  v->thread_count = options.threads;
  // MP4 keeps the codec's headers once in the file header instead of in the packets. The flag must
  // be set before the encoder opens, because that is when the headers are produced.
  if (s.format->oformat->flags & AVFMT_GLOBALHEADER) v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  av_opt_set(v->priv_data, "preset", options.preset.c_str(), 0);
  av_opt_set(v->priv_data, "crf", std::to_string(options.crf).c_str(), 0);
  // Without B-frames every packet's decoding time is its showing time, so pictures encoded in
  // parts join into one stream by shifting their times.
  v->max_b_frames = 0;
  if ((code = avcodec_open2(v, h264, nullptr)) < 0)
    return fail("cannot open the H.264 encoder: " + AvError(code));
  s.videoStream = avformat_new_stream(s.format, nullptr);
  s.videoStream->time_base = v->time_base;
  s.videoStream->avg_frame_rate = v->framerate;
  // Copied after opening, so that the stream also receives the headers the encoder generated.
  avcodec_parameters_from_context(s.videoStream->codecpar, v);
  s.picture.reset(av_frame_alloc());
  s.picture->format = v->pix_fmt;
  s.picture->width = v->width;
  s.picture->height = v->height;
  if (av_frame_get_buffer(s.picture.get(), 0) < 0) return fail("out of memory for the frames");
  // Both sizes are the same, so this converts colour without resizing. YUV420P stores colour at
  // half the width and half the height.
  s.scale = sws_getContext(v->width, v->height, AV_PIX_FMT_RGBA, v->width, v->height,
                           AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!s.scale) return fail("no colour conversion from RGBA");
  return true;
}

bool VideoEncoder::OpenAudio() {
  Impl& s = *impl_;
  const Options& options = s.options;
  auto fail = [this](std::string text) {
    error_ = std::move(text);
    return false;
  };
  int code = 0;
  const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
  if (!aac) return fail("no AAC encoder in this FFmpeg");
  s.audio.reset(avcodec_alloc_context3(aac));
  AVCodecContext* a = s.audio.get();
  a->sample_fmt = AV_SAMPLE_FMT_FLTP;
  a->sample_rate = options.sampleRate;
  a->bit_rate = options.audioBitRate;
  a->time_base = {1, options.sampleRate};
  // Two channels, matching the pairs that AddAudio and EncodeSound count in.
  av_channel_layout_default(&a->ch_layout, 2);
  if (s.format->oformat->flags & AVFMT_GLOBALHEADER) a->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if ((code = avcodec_open2(a, aac, nullptr)) < 0)
    return fail("cannot open the AAC encoder: " + AvError(code));
  s.audioStream = avformat_new_stream(s.format, nullptr);
  s.audioStream->time_base = a->time_base;
  avcodec_parameters_from_context(s.audioStream->codecpar, a);
  s.sound.reset(av_frame_alloc());
  s.sound->format = a->sample_fmt;
  s.sound->sample_rate = a->sample_rate;
  // The encoder sets frame_size when it opens, so this cannot move above avcodec_open2.
  s.sound->nb_samples = a->frame_size;
  av_channel_layout_copy(&s.sound->ch_layout, &a->ch_layout);
  if (av_frame_get_buffer(s.sound.get(), 0) < 0) return fail("out of memory for the frames");
  AVChannelLayout stereo;
  av_channel_layout_default(&stereo, 2);
  // Same rate and channels on both sides; the one change is from interleaved floats to the planar
  // floats the AAC encoder takes.
  code = swr_alloc_set_opts2(&s.resample, &a->ch_layout, a->sample_fmt, a->sample_rate, &stereo,
                             AV_SAMPLE_FMT_FLT, options.sampleRate, 0, nullptr);
  if (code < 0 || swr_init(s.resample) < 0) return fail("no sample conversion to planar float");
  return true;
}

bool VideoEncoder::AddFrame(std::span<const uint8_t> rgba) {
  Impl& s = *impl_;
  if (!s.headerWritten || !s.video) return false;
  // Widened before multiplying, so the product is not computed in int. A 1920 by 1080 picture
  // needs 8294400 bytes.
  const size_t expected = static_cast<size_t>(s.options.width) * s.options.height * 4;
  if (rgba.size() != expected) {
    error_ = fmt::format("a frame of {} bytes, not {}", rgba.size(), expected);
    return false;
  }
  // Copies the buffer if the encoder still refers to the previous picture; writing into it
  // directly would alter a picture not yet encoded.
  if (av_frame_make_writable(s.picture.get()) < 0) return false;
  const std::array<const uint8_t*, 1> in = {rgba.data()};
  const std::array<int, 1> stride = {s.options.width * 4};
  sws_scale(s.scale, in.data(), stride.data(), 0, s.options.height, s.picture->data,
            s.picture->linesize);
  s.picture->pts = s.frames++;
  const std::string problem = s.Encode(s.video.get(), s.videoStream, s.picture.get());
  if (!problem.empty()) error_ = problem;
  return problem.empty();
}

bool VideoEncoder::AddAudio(std::span<const float> interleaved) {
  Impl& s = *impl_;
  if (!s.headerWritten || !s.audio) return false;
  s.pending.insert(s.pending.end(), interleaved.begin(), interleaved.end());
  const auto frameSize = static_cast<size_t>(s.audio->frame_size);
  // Each pair is two floats. With a frame size of 1024, 5000 pending floats give two frames (4096
  // floats) and leave 904 for the next call or for Finish.
  while (s.pending.size() >= frameSize * 2) {
    const std::string problem = s.EncodeSound(static_cast<int>(frameSize));
    if (!problem.empty()) {
      error_ = problem;
      return false;
    }
  }
  return true;
}

// Order matters: the leftover sound goes in first, then both encoders are drained, then the
// trailer is written. After a problem the remaining encoding steps are skipped, but the trailer
// and the closing of the file still happen, and the first problem is the one reported.
bool VideoEncoder::Finish() {
  Impl& s = *impl_;
  if (!s.headerWritten) return false;
  std::string problem;
  // The encoder accepts a frame shorter than its frame size only as the last one, so the remainder
  // waits until here. 904 floats become a frame of 452 pairs.
  if (s.audio && !s.pending.empty())
    problem = s.EncodeSound(static_cast<int>(s.pending.size() / 2));
  if (problem.empty() && s.video) problem = s.Encode(s.video.get(), s.videoStream, nullptr);
  if (problem.empty() && s.audio) problem = s.Encode(s.audio.get(), s.audioStream, nullptr);
  const int code = av_write_trailer(s.format);
  if (problem.empty() && code < 0) problem = "cannot finish the MP4: " + AvError(code);
  s.headerWritten = false;
  if (s.format->pb) avio_closep(&s.format->pb);
  if (!problem.empty()) error_ = problem;
  return problem.empty();
}

namespace {

// An opened source file for Join, closed on destruction. Open insists on exactly one stream, and
// Stream relies on that when it takes index 0.
struct Input {
  AVFormatContext* format = nullptr;
  ~Input() { avformat_close_input(&format); }
  std::string Open(const std::filesystem::path& file) {
    const int code = avformat_open_input(&format, file.c_str(), nullptr, nullptr);
    if (code < 0) return fmt::format("cannot read {}: {}", file.string(), AvError(code));
    if (format->nb_streams != 1)
      return fmt::format("{} holds {} streams, not one", file.string(), format->nb_streams);
    return {};
  }
  [[nodiscard]] AVStream* Stream() const { return format->streams[0]; }
};

}  // namespace

// Copies packets and changes only their times and stream numbers. Pictures are written part by
// part in the given order, with the sound packets woven in by decoding time.
bool VideoEncoder::Join(const std::vector<std::filesystem::path>& parts,
                        const std::vector<int64_t>& firstPictures, int fps,
                        const std::filesystem::path& sound, const std::filesystem::path& output,
                        std::string* error) {
  auto fail = [error](std::string text) {
    if (error) *error = std::move(text);
    return false;
  };
  // The two lists are matched by index, so unequal lengths are refused as well as an empty list.
  if (parts.empty() || parts.size() != firstPictures.size()) return fail("no video parts");
  std::vector<std::unique_ptr<Input>> videos;
  for (const auto& part : parts) {
    // Held by pointer because a growing vector would copy Input objects, and each copy would close
    // the same context.
    videos.push_back(std::make_unique<Input>());
    if (std::string problem = videos.back()->Open(part); !problem.empty()) return fail(problem);
  }
  Input audio;
  if (std::string problem = audio.Open(sound); !problem.empty()) return fail(problem);

  AVFormatContext* out = nullptr;
  int code = avformat_alloc_output_context2(&out, nullptr, "mp4", output.c_str());
  if (code < 0 || !out) return fail("cannot make an MP4: " + AvError(code));
  struct OutputCloser {
    AVFormatContext* format;
    ~OutputCloser() {
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  } closer{out};
  AVStream* video = avformat_new_stream(out, nullptr);
  AVStream* music = avformat_new_stream(out, nullptr);
  // The first part's codec headers describe the pictures of all parts in the joined stream.
  avcodec_parameters_copy(video->codecpar, videos.front()->Stream()->codecpar);
  avcodec_parameters_copy(music->codecpar, audio.Stream()->codecpar);
  // Zero lets the muxer choose its own tag instead of keeping the one from the source file.
  video->codecpar->codec_tag = music->codecpar->codec_tag = 0;
  // A request that avformat_write_header may change, so the code below reads video->time_base
  // again instead of assuming 1/fps.
  video->time_base = {1, fps};
  video->avg_frame_rate = {fps, 1};
  music->time_base = audio.Stream()->time_base;
  if ((code = avio_open(&out->pb, output.c_str(), AVIO_FLAG_WRITE)) < 0)
    return fail(fmt::format("cannot create {}: {}", output.string(), AvError(code)));
  if ((code = avformat_write_header(out, nullptr)) < 0)
    return fail("cannot write the MP4 header: " + AvError(code));

  std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
  // Holds one sound packet read ahead. It stays here between calls while its time is later than
  // the current picture's.
  std::unique_ptr<AVPacket, PacketDeleter> heard(av_packet_alloc());
  bool heardReady = false;
  bool heardDone = false;
  // The next audio packet, in the output's time base.
  auto nextHeard = [&]() -> bool {
    if (heardReady) return true;
    if (heardDone || av_read_frame(audio.format, heard.get()) < 0) {
      heardDone = true;
      return false;
    }
    av_packet_rescale_ts(heard.get(), audio.Stream()->time_base, music->time_base);
    heard->stream_index = music->index;
    heardReady = true;
    return true;
  };
  // Writes the waiting sound packets with a decoding time up to and including `pts`, given in
  // units of `base`. A negative `pts` means no limit.
  auto writeHeardUntil = [&](int64_t pts, AVRational base) -> std::string {
    while (nextHeard() &&
           (pts < 0 || av_compare_ts(heard->dts, music->time_base, pts, base) <= 0)) {
      heardReady = false;
      if ((code = av_interleaved_write_frame(out, heard.get())) < 0) return AvError(code);
    }
    return {};
  };
  for (size_t i = 0; i < videos.size(); ++i) {
    AVStream* in = videos[i]->Stream();
    // Each part's own times start at zero, so they are moved by the part's first picture. If the
    // muxer chose 1/15360 at 30 fps, a picture lasts 512 ticks and a part starting at picture 900
    // shifts by 460800.
    const int64_t shift = av_rescale_q(firstPictures[i], {1, fps}, video->time_base);
    while (av_read_frame(videos[i]->format, packet.get()) >= 0) {
      av_packet_rescale_ts(packet.get(), in->time_base, video->time_base);
      packet->pts += shift;
      packet->dts += shift;
      packet->stream_index = video->index;
      // The byte position in the source file has no meaning in the output.
      packet->pos = -1;
      // Sound due by this picture goes first, so packets reach the muxer close to time order and
      // it has little to hold back.
      if (std::string problem = writeHeardUntil(packet->dts, video->time_base); !problem.empty())
        return fail("write: " + problem);
      if ((code = av_interleaved_write_frame(out, packet.get())) < 0)
        return fail("write: " + AvError(code));
    }
  }
  // Sound that runs past the last picture.
  if (std::string problem = writeHeardUntil(-1, video->time_base); !problem.empty())
    return fail("write: " + problem);
  if ((code = av_write_trailer(out)) < 0) return fail("cannot finish the MP4: " + AvError(code));
  return true;
}
