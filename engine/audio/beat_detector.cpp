#include "engine/audio/beat_detector.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace engine {
namespace {
// More frames than one engine frame can mix (0.1 s).
constexpr int64_t kLongestFrame = 4800;
}  // namespace

int BeatDetector::AddListener(Handler handler) {
  int id = nextId_++;
  handlers_.push_back({id, std::move(handler)});
  return id;
}

void BeatDetector::RemoveListener(int id) {
  std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
}

void BeatDetector::Raise(const BeatEntry& entry) {
  BeatReport report{entry.kind, this, entry.frame};
  // A handler may add or remove handlers; the ones present now hear this report.
  std::vector<Entry> snapshot = handlers_;
  for (const Entry& e : snapshot) e.handler(report);
}

void BeatDetector::Report(int64_t from, int64_t to) {
  auto begin = std::upper_bound(map_->entries.begin(), map_->entries.end(), from,
                                [](int64_t f, const BeatEntry& e) { return f < e.frame; });
  for (auto it = begin; it != map_->entries.end() && it->frame <= to; ++it) Raise(*it);
}

AudioSource* BeatDetector::Source() {
  const uint64_t version = GetScene().StructureVersion();
  if (version != sourceVersion_) {
    source_ = Object().GetComponent<AudioSource>();
    sourceVersion_ = version;
  }
  return source_;
}

void BeatDetector::OnSourceUnmuted(const AudioSource& source) {
  if (!UpdatesAsleep()) return;
  // What the position crossed while muted is not heard: it counts from here, as if this
  // frame's update had run muted.
  epoch_ = source.Epoch();
  lastPosition_ = source.TimeSamples();
  SetUpdatesAsleep(false);
}

void BeatDetector::Update() {
  AudioSource* source = Source();
  AudioSystem* system = source ? source->System() : nullptr;
  if (!source || !system || !source->Clip()) {
    return;
  }
  if (source->Mute()) {
    // Nothing to report until the source wakes this detector.
    SetUpdatesAsleep(true);
    return;
  }
  if (mapClip_ != source->Clip().get() || !map_) {
    // Null while the clip's map is still being made elsewhere: asked again next frame.
    map_ = system->BeatMaps().Find(source->Clip());
    mapClip_ = source->Clip().get();
  }
  const bool running = source->IsPlaying();
  const int64_t position = source->TimeSamples();
  const bool audible =
      running && !source->Mute() && source->Volume() > 0 && !GetEngine().AudioPaused();
  if (audible && map_ && map_->length > 0) {
    const int64_t length = map_->length;
    if (source->Epoch() != epoch_) {
      // Restarted or moved since the last frame: it crossed what lies from where it was set
      // to where it is now. A jump seen long after it happened (a detector added to a source
      // that was already playing) counts from here on.
      const int64_t start = source->EpochStart();
      if (position >= start && position - start <= kLongestFrame) Report(start - 1, position);
    } else if (position >= lastPosition_) {
      Report(lastPosition_, position);
    } else if (source->Loop()) {
      Report(lastPosition_, length - 1);  // wrapped round onto the top of the loop
      Report(-1, position);
    } else {
      Report(lastPosition_, length - 1);  // ran to its end
    }
  }
  epoch_ = source->Epoch();
  lastPosition_ = position;
}

}  // namespace engine
