/*
 * Turns calls on voice handles into mixer commands and keeps a main-thread prediction of where
 * each voice is. A call passes through Find and Queue, which puts the command both in the batch
 * for the mixer and in the voice's own pending list. Flush sends the batch, and the mixer's
 * reports later tell which batches it applied and at what clock. Resolve then folds those batches
 * into the voice's base motion, while queries replay the rest on a copy. The sequence number ties
 * the two sides together, and also decides when a replaced clip may be let go.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/platform/log.h"

namespace engine {

void AudioSystem::Motion::Advance(int64_t frames) {
  if (!playing || paused || frames <= 0 || length <= 0) return;
  int64_t p = position + frames;
  // With length 100, position 90 and 25 frames, a looping voice wraps to 15; a voice that doesn't
  // loop stops and goes back to 0. Landing exactly on length already counts as the end.
  if (loop) {
    position = p % length;
  } else if (p >= length) {
    playing = false;
    position = 0;
  } else {
    position = p;
  }
}

// Keep in step with Mixer::Apply: the main thread predicts positions by replaying it.
void AudioSystem::Motion::Apply(const AudioCommand& c) {
  switch (c.kind) {
    case AudioCommandKind::SetClip:
      length = c.clip ? c.clip->Samples() : 0;
      playing = false;
      paused = false;
      position = 0;
      break;
    case AudioCommandKind::Play:
      // Without a clip there is no valid frame to clamp to, so Play leaves the state alone.
      if (length <= 0) break;
      playing = true;
      paused = false;
      position = std::clamp<int64_t>(c.position, 0, length - 1);
      break;
    case AudioCommandKind::Stop:
      playing = false;
      paused = false;
      position = 0;
      break;
    case AudioCommandKind::Pause:
      // The flag is set even on a stopped voice; Play, Stop and SetClip clear it again.
      paused = true;
      break;
    case AudioCommandKind::UnPause:
      paused = false;
      break;
    case AudioCommandKind::Seek:
      position = length > 0 ? std::clamp<int64_t>(c.position, 0, length - 1) : 0;
      break;
    case AudioCommandKind::SetLoop:
      loop = c.flag;
      break;
    case AudioCommandKind::Release:
      *this = Motion{};
      break;
    // Volume, mute and pan end up here, since they don't move the position.
    default:
      break;
  }
}

// The mixer reads the sample rate from the parameter before it is moved into device_, which relies
// on mixer_ being declared first. The device starts last, once the members are built.
AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device, uint32_t maxVoices)
    : mixer_(device ? device->SampleRate() : 48000, maxVoices),
      device_(std::move(device)),
      clips_(mixer_.SampleRate()),
      voices_(maxVoices) {
  free_.reserve(maxVoices);
  // Filled downwards because slots are taken from the back: with 3 voices the list is 2, 1, 0 and
  // slot 0 goes out first.
  for (uint32_t i = maxVoices; i > 0; --i) free_.push_back(i - 1);
  if (device_) running_ = device_->Start(mixer_);
}

AudioSystem::~AudioSystem() {
  OnShutdown();
}

void AudioSystem::OnShutdown() {
  if (running_) {
    device_->Stop();
    running_ = false;
  }
}

AudioSystem* AudioSystem::Current() {
  Engine* engine = Engine::Current();
  return engine ? engine->GetService<AudioSystem>() : nullptr;
}

AudioSystem::VoiceState* AudioSystem::Find(VoiceHandle voice) {
  if (!voice.Valid() || voice.index >= voices_.size()) return nullptr;
  VoiceState& s = voices_[voice.index];
  // After a release the slot's generation has moved on, so a handle {3, 1} no longer matches slot
  // 3 at generation 2.
  return s.live && s.generation == voice.generation ? &s : nullptr;
}

const AudioSystem::VoiceState* AudioSystem::Find(VoiceHandle voice) const {
  return const_cast<AudioSystem*>(this)->Find(voice);
}

VoiceHandle AudioSystem::CreateVoice() {
  if (free_.empty()) {
    Log::Warning("[AudioSystem] all {} voices are in use; the new player stays silent",
                 voices_.size());
    return {};
  }
  uint32_t index = free_.back();
  free_.pop_back();
  VoiceState& s = voices_[index];
  s.live = true;
  s.oneShot = false;
  s.clip.reset();
  s.base = Motion{};
  // The new motion starts at the present clock; an older baseClock would advance it by time from
  // before the voice existed.
  s.baseClock = clock_;
  s.pending.clear();
  return {index, s.generation};
}

void AudioSystem::Queue(uint32_t index, VoiceState& state, AudioCommand command) {
  command.voice = index;
  batch_.push_back(command);
  // Commands of one batch share one entry. A batch held back by a full queue keeps its sequence,
  // so the next frame's commands join the same entry.
  if (state.pending.empty() || state.pending.back().sequence != sequence_) {
    if (state.pending.empty()) pendingVoices_.push_back(index);
    state.pending.push_back({sequence_, {}});
  }
  state.pending.back().commands.push_back(command);
}

void AudioSystem::ReleaseSlot(uint32_t index, VoiceState& state) {
  // Queued before the slot returns to the free list, so a voice that reuses it this frame has its
  // commands after the Release in the batch.
  Queue(index, state, {.kind = AudioCommandKind::Release});
  if (state.clip) retired_.push_back({sequence_, std::move(state.clip)});
  state.clip.reset();
  state.live = false;
  state.oneShot = false;
  // Skips 0 on wrap-around, because generation 0 marks an invalid handle.
  if (++state.generation == 0) state.generation = 1;
  free_.push_back(index);
}

void AudioSystem::ReleaseVoice(VoiceHandle voice) {
  if (VoiceState* s = Find(voice)) ReleaseSlot(voice.index, *s);
}

void AudioSystem::SetClip(VoiceHandle voice, AudioClipPtr clip) {
  VoiceState* s = Find(voice);
  if (!s) return;
  if (clip && clip->Frequency() != SampleRate()) {
    Log::Warning("[AudioSystem] clip {} is at {} Hz, the mixer at {} Hz; it plays off pitch",
                 clip->Name(), clip->Frequency(), SampleRate());
  }
  // The command holds only a raw pointer. The voice's clip, and later retired_, keep the object
  // alive until the batch is applied and the fade is mixed.
  Queue(voice.index, *s, {.kind = AudioCommandKind::SetClip, .clip = clip.get()});
  if (s->clip) retired_.push_back({sequence_, std::move(s->clip)});
  s->clip = std::move(clip);
}

void AudioSystem::Play(VoiceHandle voice, int64_t startFrame) {
  if (VoiceState* s = Find(voice))
    Queue(voice.index, *s, {.kind = AudioCommandKind::Play, .position = startFrame});
}

void AudioSystem::Stop(VoiceHandle voice) {
  if (VoiceState* s = Find(voice)) Queue(voice.index, *s, {.kind = AudioCommandKind::Stop});
}

void AudioSystem::Pause(VoiceHandle voice) {
  if (VoiceState* s = Find(voice)) Queue(voice.index, *s, {.kind = AudioCommandKind::Pause});
}

void AudioSystem::UnPause(VoiceHandle voice) {
  if (VoiceState* s = Find(voice)) Queue(voice.index, *s, {.kind = AudioCommandKind::UnPause});
}

void AudioSystem::Seek(VoiceHandle voice, int64_t frame) {
  if (VoiceState* s = Find(voice))
    Queue(voice.index, *s, {.kind = AudioCommandKind::Seek, .position = frame});
}

void AudioSystem::SetLoop(VoiceHandle voice, bool loop) {
  if (VoiceState* s = Find(voice))
    Queue(voice.index, *s, {.kind = AudioCommandKind::SetLoop, .flag = loop});
}

void AudioSystem::SetVolume(VoiceHandle voice, float volume) {
  if (VoiceState* s = Find(voice))
    Queue(voice.index, *s,
          {.kind = AudioCommandKind::SetVolume, .value = std::clamp(volume, 0.0f, 1.0f)});
}

void AudioSystem::SetMute(VoiceHandle voice, bool mute) {
  if (VoiceState* s = Find(voice))
    Queue(voice.index, *s, {.kind = AudioCommandKind::SetMute, .flag = mute});
}

void AudioSystem::SetPan(VoiceHandle voice, float pan) {
  if (VoiceState* s = Find(voice))
    Queue(voice.index, *s,
          {.kind = AudioCommandKind::SetPan, .value = std::clamp(pan, -1.0f, 1.0f)});
}

VoiceHandle AudioSystem::PlayOneShot(AudioClipPtr clip, float volume, bool mute) {
  if (!clip) return {};
  VoiceHandle voice = CreateVoice();
  if (!voice.Valid()) return voice;
  SetClip(voice, std::move(clip));
  SetLoop(voice, false);
  SetVolume(voice, volume);
  SetMute(voice, mute);
  Play(voice, 0);
  // Marks the slot for FreeFinishedOneShots. The caller may still use the handle; a Stop ends the
  // voice early and it is then freed the same way.
  voices_[voice.index].oneShot = true;
  oneShots_.push_back(voice.index);
  return voice;
}

AudioSystem::Motion AudioSystem::Current(const VoiceState& s) const {
  // Works on a copy, so queries never change the base that Resolve builds on.
  Motion m = s.base;
  m.Advance(clock_ - s.baseClock);
  for (const PendingBatch& b : s.pending)
    for (const AudioCommand& c : b.commands) m.Apply(c);
  return m;
}

bool AudioSystem::IsAlive(VoiceHandle voice) const {
  return Find(voice) != nullptr;
}

int64_t AudioSystem::Position(VoiceHandle voice) const {
  const VoiceState* s = Find(voice);
  return s ? Current(*s).position : 0;
}

bool AudioSystem::IsPlaying(VoiceHandle voice) const {
  const VoiceState* s = Find(voice);
  if (!s) return false;
  Motion m = Current(*s);
  return m.playing && !m.paused;
}

bool AudioSystem::IsPaused(VoiceHandle voice) const {
  const VoiceState* s = Find(voice);
  if (!s) return false;
  Motion m = Current(*s);
  // A voice paused while stopped doesn't count as paused.
  return m.playing && m.paused;
}

AudioClipPtr AudioSystem::Clip(VoiceHandle voice) const {
  const VoiceState* s = Find(voice);
  return s ? s->clip : nullptr;
}

void AudioSystem::SetGlobalPaused(bool paused) {
  if (paused == globalPaused_) return;
  globalPaused_ = paused;
  // Belongs to no voice, so it bypasses Queue and the pending lists.
  batch_.push_back({.kind = AudioCommandKind::GlobalPause, .flag = paused});
}

void AudioSystem::Resolve(uint64_t lastBatch, int64_t clock) {
  for (size_t i = 0; i < pendingVoices_.size();) {
    VoiceState& s = voices_[pendingVoices_[i]];
    while (!s.pending.empty() && s.pending.front().sequence <= lastBatch) {
      // Old motion first, then the new commands: a playing voice at 100 with baseClock 1000 and a
      // batch clock of 1480 reaches 580 before they apply. A second batch in the same report
      // advances by 0.
      s.base.Advance(clock - s.baseClock);
      s.baseClock = clock;
      for (const AudioCommand& c : s.pending.front().commands) s.base.Apply(c);
      s.pending.erase(s.pending.begin());
    }
    if (s.pending.empty()) {
      // Swap-removal; i stays put so that the voice moved here is checked too.
      pendingVoices_[i] = pendingVoices_.back();
      pendingVoices_.pop_back();
    } else {
      ++i;
    }
  }
  // Runs after the loop above, which may still read these clips through SetClip commands. Counting
  // from mixed_ needs DrainReports to have set it from this report.
  for (Retired& r : retired_)
    if (r.sequence <= lastBatch && r.freeAtMixed < 0) r.freeAtMixed = mixed_ + Mixer::kRampFrames;
}

void AudioSystem::DrainReports() {
  AudioReport report;
  while (mixer_.Reports().Pop(report)) {
    if (report.appliedBatches && report.lastBatch > applied_) {
      // Voices reached the batch's clock under their old commands, then took the new ones.
      clock_ = report.batchClock;
      mixed_ = report.mixed;
      Resolve(report.lastBatch, report.batchClock);
      applied_ = report.lastBatch;
    }
    clock_ = report.clock;
    mixed_ = report.mixed;
  }
  std::erase_if(retired_,
                [this](const Retired& r) { return r.freeAtMixed >= 0 && mixed_ >= r.freeAtMixed; });
}

void AudioSystem::FreeFinishedOneShots() {
  for (size_t i = 0; i < oneShots_.size();) {
    uint32_t index = oneShots_[i];
    VoiceState& s = voices_[index];
    // A paused one-shot still has playing set and is kept. One with an empty clip never starts,
    // and goes once its batch is applied.
    bool finished = !s.live || !s.oneShot || (s.pending.empty() && !Current(s).playing);
    if (finished) {
      if (s.live && s.oneShot) ReleaseSlot(index, s);
      oneShots_[i] = oneShots_.back();
      oneShots_.pop_back();
    } else {
      ++i;
    }
  }
}

void AudioSystem::Flush() {
  DrainReports();
  // Comes before the push so that the Release commands it queues leave with this batch.
  FreeFinishedOneShots();
  if (!batch_.empty()) {
    batch_.push_back({.kind = AudioCommandKind::BatchEnd, .sequence = sequence_});
    if (mixer_.Commands().PushAll(batch_)) {
      batch_.clear();
      // Advances only after a successful push; a held batch must keep the number its pending
      // entries carry.
      ++sequence_;
      warnedFull_ = false;
    } else {
      // Keep the whole batch for the next frame: splitting it would break the sample lock.
      batch_.pop_back();
      if (!warnedFull_) Log::Warning("[AudioSystem] command queue full; batch held for a frame");
      warnedFull_ = true;
    }
  }
  if (running_) device_->AfterFlush(mixer_);
  // Picks up reports that arrived since the first drain, so queries after the flush use the newest
  // clock.
  DrainReports();
}

void AudioSystem::OnFramePhase(FramePhase phase) {
  if (phase != FramePhase::AudioFlush) return;
  // Set before Flush so that a pause change goes out in this frame's batch.
  if (Engine* engine = Engine::Current()) SetGlobalPaused(engine->AudioPaused());
  Flush();
}

}  // namespace engine
