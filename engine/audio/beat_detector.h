// The beat detector component: sits next to an AudioSource and, once per frame on the main
// thread, reports every beat-map entry (energy peak, kick, snare, hi-hat) that the source's
// position crossed since the previous frame, through a callback to which several handlers can
// be added. Only an audible source reports: playing, not paused, not muted, volume above zero,
// and all audio not paused. The clip's map comes from the audio system's beat-map store.
// While its source is muted the detector costs nothing per frame: it leaves the update walk
// and its source wakes it when unmuted.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/beat_map.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource;
class BeatDetector;

struct BeatReport {
  BeatKind kind;
  BeatDetector* sender;
  int64_t frame;  // the entry's clip frame
};

class BeatDetector : public Cloneable<BeatDetector> {
 public:
  using Handler = std::function<void(const BeatReport&)>;

  BeatDetector() = default;
  // A copy starts with no handlers: they belong to whoever added them.
  BeatDetector(const BeatDetector& other) : Cloneable<BeatDetector>(other) {}

  // Returns an id for RemoveListener.
  int AddListener(Handler handler);
  void RemoveListener(int id);
  [[nodiscard]] size_t ListenerCount() const { return handlers_.size(); }

  [[nodiscard]] std::shared_ptr<const BeatMap> Map() const { return map_; }

  // The source was unmuted: reports resume from where it stands now.
  void OnSourceUnmuted(const AudioSource& source);

 protected:
  void Update() override;

 private:
  void Report(int64_t from, int64_t to);  // entries in (from, to], to < length
  void Raise(const BeatEntry& entry);
  [[nodiscard]] AudioSource* Source();

  struct Entry {
    int id;
    Handler handler;
  };
  std::vector<Entry> handlers_;
  int nextId_ = 1;
  std::shared_ptr<const BeatMap> map_;
  const AudioClip* mapClip_ = nullptr;
  uint64_t epoch_ = UINT64_MAX;  // none seen yet
  int64_t lastPosition_ = 0;
  AudioSource* source_ = nullptr;  // looked up again when the scene's structure changed
  uint64_t sourceVersion_ = UINT64_MAX;
};

}  // namespace engine
