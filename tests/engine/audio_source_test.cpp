/*
 * Checks what a game sees of audio sources, voices and clips: positions, playing state, mixed
 * levels, and how files are loaded or refused. The source tests run an AudioRig frame by frame,
 * where each frame moves a playing source by 800 samples, and read either the source's state or
 * the captured stereo output. State set by Play, Stop or SetClip can be read back at once, while
 * position and sound advance only when frames run. The clip tests write real files under the
 * artifacts directory and load them again, directly or through a ClipCache, with a LogCapture
 * where an error message is expected.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "audio_test_support.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

using testing::AudioRig;
using testing::ConstantClip;

TEST(AudioSource, PlayPauseUnPauseStopMoveThePositionAsAPlayerDoes) {
  AudioRig rig;
  AudioSource& s = rig.Source("music", ConstantClip(96000, 100));
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_DOUBLE_EQ(s.Length(), 2.0);
  s.Play();
  // No frame has run yet: the source answers from the command just given, not from what has been
  // mixed.
  EXPECT_TRUE(s.IsPlaying());
  rig.runner.Frames(30);
  EXPECT_EQ(s.TimeSamples(), 24000);
  EXPECT_DOUBLE_EQ(s.Time(), 0.5);
  s.Pause();
  rig.runner.Frames(10);
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(s.TimeSamples(), 24000);
  s.UnPause();
  rig.runner.Frames(15);
  // Only the 30 frames before the pause and the 15 after it count: 45 * 800 = 36000. The ten
  // paused frames add nothing.
  EXPECT_EQ(s.TimeSamples(), 36000);
  s.Stop();
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(s.TimeSamples(), 0);
  rig.runner.Frames(3);
  EXPECT_EQ(s.TimeSamples(), 0);
}

TEST(AudioSource, PlayWhilePlayingRestartsAndPlayAfterSetTimeStartsThere) {
  AudioRig rig;
  AudioSource& s = rig.Source("a", ConstantClip(96000, 100));
  s.Play();
  rig.runner.Frames(20);
  s.Play();
  rig.runner.Frames(1);
  // The source stood at 16000 before the second Play. It now shows one frame's worth, so Play went
  // back to the start instead of carrying on.
  EXPECT_EQ(s.TimeSamples(), 800);
  s.Stop();
  s.SetTime(1.0);
  // A seek on a stopped source shows at once, and the next Play starts from it rather than from
  // zero.
  EXPECT_EQ(s.TimeSamples(), 48000);
  s.Play();
  rig.runner.Frames(2);
  EXPECT_EQ(s.TimeSamples(), 48000 + 1600);
  s.SetTimeSamples(100);  // a seek while playing
  rig.runner.Frames(1);
  EXPECT_EQ(s.TimeSamples(), 900);
}

TEST(AudioSource, AClipWithoutLoopEndsAndRewinds) {
  AudioRig rig;
  AudioSource& s = rig.Source("once", ConstantClip(2000, 100), /*loop=*/false);
  s.Play();
  rig.runner.Frames(2);
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_EQ(s.TimeSamples(), 1600);
  // The third frame needs samples 1600 to 2400 but the clip ends at 2000, so the source stops
  // within this frame and reads zero, not 2000.
  rig.runner.Frames(1);
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(s.TimeSamples(), 0);
}

TEST(AudioSource, AssigningAClipStopsTheSource) {
  AudioRig rig;
  AudioSource& s = rig.Source("a", ConstantClip(9000, 100));
  s.Play();
  rig.runner.Frames(2);
  s.SetClip(ConstantClip(5000, 100));
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(s.TimeSamples(), 0);
  // The length follows the new clip at once, with no frame in between.
  EXPECT_NEAR(s.Length(), 5000.0 / 48000, 1e-12);
}

TEST(AudioSource, OneShotMixesOverTheCurrentSoundAndFreesItsVoice) {
  AudioRig rig;
  AudioSource& s = rig.Source("channel", ConstantClip(48000, 8192));
  s.Play();
  rig.runner.Frames(1);
  const size_t voices = rig.audio.VoicesInUse();
  rig.renderer.SetCapture(true);
  // 4096 / 32768 * 0.5 adds 0.0625 to the loop's 0.25. The clip's 1200 samples last one frame and
  // a half, so its voice is still in use after the first frame.
  s.PlayOneShot(ConstantClip(1200, 4096), 0.5f);
  rig.runner.Frames(1);
  const auto& out = rig.renderer.Captured();
  // The loop and, once faded in, the one-shot at half volume (the output runs the master bus's
  // latency behind the mix).
  const auto faded = static_cast<size_t>(Mixer::kRampFrames + Mixer::kLatencyFrames) * 2;
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_FLOAT_EQ(out[faded], 0.25f + 0.0625f);
  EXPECT_EQ(rig.audio.VoicesInUse(), voices + 1);
  EXPECT_EQ(s.TimeSamples(), 1600) << "a one-shot does not move the source";
  rig.runner.Frames(2);
  // The reference is read again after two more frames, so it must refer to the renderer's live
  // buffer, whose last sample now holds the loop alone.
  EXPECT_FLOAT_EQ(out.back(), 0.25f);
  EXPECT_EQ(rig.audio.VoicesInUse(), voices);
}

TEST(AudioSource, OneShotsFollowTheSourcesMuteAndStop) {
  AudioRig rig;
  // The source has no clip of its own; a one-shot brings its own and needs only the source's
  // settings.
  AudioSource& s = rig.Source("channel", nullptr);
  s.SetMute(true);
  rig.renderer.SetCapture(true);
  s.PlayOneShot(ConstantClip(48000, 8192));
  rig.runner.Frames(3);
  for (float v : rig.renderer.Captured()) ASSERT_EQ(v, 0.0f);
  // The one-shot kept running while muted and has used 2400 of its 48000 samples, so unmuting lets
  // the rest be heard.
  s.SetMute(false);
  rig.runner.Frames(1);
  EXPECT_GT(rig.renderer.Captured().back(), 0.0f);
  s.Stop();
  // Drops the audible part, so that index 0 is the first sample after the stop and the fade can be
  // counted from there.
  rig.renderer.ClearCaptured();
  rig.runner.Frames(1);
  // Silent once the stop's fade-out has left the master bus.
  const auto& out = rig.renderer.Captured();
  for (size_t i = static_cast<size_t>(Mixer::kRampFrames + Mixer::kLatencyFrames) * 2;
       i < out.size(); ++i)
    ASSERT_EQ(out[i], 0.0f) << i;
}

TEST(AudioSystem, AStaleVoiceHandleIsANoOp) {
  AudioRig rig;
  VoiceHandle old = rig.audio.CreateVoice();
  rig.audio.ReleaseVoice(old);
  VoiceHandle fresh = rig.audio.CreateVoice();
  // The slot must be reused for the test to mean anything: both handles now share an index, and
  // the old one has to be told apart by something else.
  ASSERT_EQ(fresh.index, old.index);
  rig.audio.SetClip(fresh, ConstantClip(48000, 100));
  rig.audio.SetLoop(fresh, true);
  rig.audio.Play(fresh);
  rig.audio.Stop(old);
  rig.audio.SetMute(old, true);
  rig.runner.Frames(2);
  EXPECT_FALSE(rig.audio.IsAlive(old));
  EXPECT_TRUE(rig.audio.IsPlaying(fresh));
  EXPECT_EQ(rig.audio.Position(fresh), 1600);
  // A dead handle reads as position zero, not as the position of the voice that took its slot.
  EXPECT_EQ(rig.audio.Position(old), 0);
}

TEST(AudioSource, WithoutAnAudioSystemItKeepsItsSettingsAndPlaysNothing) {
  // A plain runner with no AudioSystem added, unlike the rig used elsewhere.
  HeadlessRunner runner;
  auto& s = runner.GetScene().CreateObject("a").AddComponent<AudioSource>();
  s.SetClip(ConstantClip(100, 1));
  s.SetVolume(3.0f);
  s.Play();
  runner.Frames(2);
  EXPECT_FALSE(s.IsPlaying());
  // The volume is clamped on the way in, from 3 to 1, even with nothing to play it.
  EXPECT_FLOAT_EQ(s.Volume(), 1.0f);
}

TEST(AudioSource, DisablingTheObjectStopsItAndACopyHasItsSettingsButNoSound) {
  AudioRig rig;
  AudioSource& s = rig.Source("a", ConstantClip(48000, 100));
  s.SetVolume(0.5f);
  s.Play();
  rig.runner.Frames(1);
  // Copied while the original is playing, so the checks show that volume and loop carry over but
  // the playing state does not.
  SceneObject& copy = rig.runner.GetScene().Instantiate(s.Object());
  auto* c = copy.GetComponent<AudioSource>();
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->Volume(), 0.5f);
  EXPECT_TRUE(c->Loop());
  EXPECT_FALSE(c->IsPlaying());
  s.Object().SetActive(false);
  EXPECT_FALSE(s.IsPlaying());
}

TEST(AudioClip, WavWrittenByTheRendererDecodesOnceThroughTheCache) {
  const std::string path = std::string(LOOPSTAGE_TEST_ARTIFACTS) + "/audio_clip_roundtrip.wav";
  {
    AudioRig rig;
    AudioSource& s = rig.Source("a", ConstantClip(48000, 8192));
    ASSERT_TRUE(rig.renderer.OpenWav(path));
    s.Play();
    rig.runner.Frames(60);
    // Closed before the file is read back. The 60 frames rendered make 48000 stereo samples, the
    // length expected below.
    rig.renderer.CloseWav();
  }
  ClipCache cache;
  AudioClipPtr clip = cache.Get(path);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Samples(), 48000);
  EXPECT_EQ(clip->Channels(), 2);
  // Past the master bus's latency and the start's fade-in.
  EXPECT_NEAR(clip->Data()[static_cast<size_t>(Mixer::kLatencyFrames + Mixer::kRampFrames) * 2],
              8192, 1);
  // Comparing the pointers shows that the second request returned the same clip object.
  EXPECT_EQ(cache.Get(path), clip) << "decoded twice";
  EXPECT_EQ(cache.Size(), 1u);
}

TEST(AudioClip, AMissingFileIsAnErrorNamingIt) {
  LogCapture log;
  ClipCache cache;
  EXPECT_EQ(cache.Get("/nonexistent/loop.ogg"), nullptr);
  EXPECT_TRUE(log.Contains("/nonexistent/loop.ogg"));
  // A failed load leaves no entry behind in the cache.
  EXPECT_EQ(cache.Size(), 0u);
}

TEST(AudioClip, AClipAtAnotherRateIsResampledOnLoad) {
  const std::string path = std::string(LOOPSTAGE_TEST_ARTIFACTS) + "/audio_clip_24k.wav";
  {
    // Renderer and mixer are both built at 24000 Hz. The mixer has no voices, so the file is one
    // second of silence, and only its rate and length matter.
    OfflineRenderer renderer(1.0 / 60, 24000);
    Mixer mixer(24000);
    renderer.Start(mixer);
    ASSERT_TRUE(renderer.OpenWav(path));
    renderer.Render(24000);
    renderer.CloseWav();
  }
  AudioClipPtr clip = AudioClip::Load(path);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Frequency(), 48000);
  EXPECT_EQ(clip->Samples(), 48000);
}

// A 16-bit PCM WAV written byte by byte, so the file holds exactly these integers.
void WritePcm16Wav(const std::string& path, const std::vector<int16_t>& samples, int channels) {
  std::ofstream f(path, std::ios::binary);
  // Both helpers write the integer's bytes as they lie in memory. WAV fields are little-endian, so
  // this relies on a little-endian host.
  auto u32 = [&f](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&f](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const auto bytes = static_cast<uint32_t>(samples.size() * 2);
  f.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: a 44-byte header less 8 is 36. Ten samples
  // give 36 + 20 = 56.
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(static_cast<uint16_t>(channels));
  u32(48000);
  u32(48000u * 2u * static_cast<uint32_t>(channels));
  u16(static_cast<uint16_t>(2 * channels));
  u16(16);
  f.write("data", 4);
  u32(bytes);
  f.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

TEST(AudioClip, A16BitFileIsReadExactly) {
  // Full scale, just above half scale and the smallest steps: every one survives the load.
  const std::vector<int16_t> pcm = {32767, -32768, 16385, -16385, 24575, 1, -1, 0, 32766, -32767};
  // The same ten integers are read as ten mono frames, then as five stereo ones. The file is
  // already at 48000 Hz, so no resampling can alter them.
  for (int channels : {1, 2}) {
    const std::string path =
        std::string(LOOPSTAGE_TEST_ARTIFACTS) + "/pcm16-" + std::to_string(channels) + ".wav";
    WritePcm16Wav(path, pcm, channels);
    AudioClipPtr clip = AudioClip::Load(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), channels);
    // Compared without tolerance. A load that scaled by 32767 / 32768 would turn 16385 into just
    // under 16384.5 and round it to 16384.
    EXPECT_EQ(std::vector<int16_t>(clip->Data().begin(), clip->Data().end()), pcm) << channels;
  }
}

// A second of a 440 Hz tone at 44.1 kHz, written by libsndfile in `format`.
bool WriteTone(const std::string& path, int format) {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 1;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  // sf_open returns null when this libsndfile cannot write the format, and the caller's assertion
  // then prints the library's reason.
  if (!file) return false;
  std::vector<float> tone(44100);
  for (size_t i = 0; i < tone.size(); ++i) {
    tone[i] =
        0.5f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / 44100.0));
  }
  const bool written = sf_writef_float(file, tone.data(), static_cast<sf_count_t>(tone.size())) ==
                       static_cast<sf_count_t>(tone.size());
  // The close comes first in the expression so that it runs even after a short write.
  return sf_close(file) == 0 && written;
}

struct Container {
  const char* name;
  int format;
  const char* refusal;  // nullptr: decoded
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Container. Without
// it a failing case would print the struct's raw bytes.
void PrintTo(const Container& c, std::ostream* out) {
  *out << c.name;
}

// Both texts begin with a colon because the test appends them to the path to form the logged
// message.
constexpr const char* kOtherContainer = ": not a WAV, Ogg or FLAC file";
constexpr const char* kOtherEncoding = ": not a PCM, float, Vorbis or Opus encoding";

// The clips come as WAV, Ogg or FLAC, in PCM, float, Vorbis or Opus. Every other container
// libsndfile reads is refused from its first bytes, before any decoder runs (the Akai sampler
// and MPEG ones are where fuzzing led), and every other encoding once the header is read.
const Container kContainers[] = {
    {"Wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, nullptr},
    {"WavExtensibleFloat", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, nullptr},
    {"Flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, nullptr},
    {"OggVorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, nullptr},
    {"Aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, kOtherContainer},
    {"SunAu", SF_FORMAT_AU | SF_FORMAT_PCM_16, kOtherContainer},
    {"CoreAudio", SF_FORMAT_CAF | SF_FORMAT_PCM_16, kOtherContainer},
    {"Wave64", SF_FORMAT_W64 | SF_FORMAT_PCM_16, kOtherContainer},
    {"Rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, kOtherContainer},
    {"AkaiMpc2k", SF_FORMAT_MPC2K | SF_FORMAT_PCM_16, kOtherContainer},
    {"Mpeg", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, kOtherContainer},
    {"WavImaAdpcm", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, kOtherEncoding},
    {"WavGsm", SF_FORMAT_WAV | SF_FORMAT_GSM610, kOtherEncoding},
};

class AudioClipContainer : public ::testing::TestWithParam<Container> {};

TEST_P(AudioClipContainer, OnlyTheGamesFormatsAreDecoded) {
  const Container& c = GetParam();
  // The file name has no extension, so the format can be told only from the contents.
  const std::string path = std::string(LOOPSTAGE_TEST_ARTIFACTS) + "/container-" + c.name;
  ASSERT_TRUE(WriteTone(path, c.format)) << sf_strerror(nullptr);
  LogCapture log;
  AudioClipPtr clip = AudioClip::Load(path);
  if (c.refusal == nullptr) {
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Frequency(), 48000);
    // 44100 frames become about 48000 after resampling. The margin of 48 frames is one
    // millisecond.
    EXPECT_NEAR(static_cast<double>(clip->Samples()), 48000.0, 48.0);
  } else {
    EXPECT_EQ(clip, nullptr);
    EXPECT_TRUE(log.Contains(path + c.refusal));
  }
}

// The names become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Files, AudioClipContainer, ::testing::ValuesIn(kContainers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
