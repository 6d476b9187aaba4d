// Internal to engine/tween: the tween records behind the handles and the timeline logic that
// moves them. Main thread only. While a callback runs (Busy > 0) no record is freed or
// reused, so a record pointer stays valid across callbacks; liveness is re-checked instead.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/tween/tween_handle.h"

namespace engine {

class TweenManager;

enum class TweenKind { Value, Call, Sequence };

struct SequenceItem {
  float start = 0;
  uint32_t index = 0, generation = 0;  // generation 0: a callback item
  std::function<void()> callback;
  bool fired = false;
};

struct Tween {
  uint32_t generation = 1;
  bool alive = false;
  TweenKind kind = TweenKind::Value;
  const void* target = nullptr;
  Ease ease = Ease::OutQuad;
  float delay = 0, duration = 0;
  int loops = 1;  // <= 0: forever
  LoopType loopType = LoopType::Restart;
  bool realTime = false;
  std::function<void()> onComplete, onUpdate, onKill;
  std::function<void()> capture;     // Value: reads the start value
  std::function<void(float)> apply;  // Value: writes the value at an eased fraction
  std::function<void()> action;      // Call
  std::vector<SequenceItem> items;   // Sequence
  float lastStart = 0;               // Sequence: where Join puts the next tween
  bool sorted = false;               // Sequence: items ordered by start time
  double sequenceTime = -1;          // Sequence: last rendered position, -1 before the first
  bool hasParent = false;
  uint32_t parentIndex = 0, parentGeneration = 0;
  double time = 0;  // since the tween began playing, delay included
  bool started = false, finished = false, killOnFinish = false;
  int loopIndex = 0;

  [[nodiscard]] bool Finite() const { return loops > 0; }
  [[nodiscard]] double Length() const {
    return Finite() ? delay + static_cast<double>(duration) * loops
                    : std::numeric_limits<double>::infinity();
  }
};

struct TweenId {
  uint32_t index = 0, generation = 0;
};

struct TweenStore {
  TweenManager* manager = nullptr;
  std::vector<std::unique_ptr<Tween>> slots;
  std::vector<uint32_t> freeSlots;
  std::vector<uint32_t> pendingFree;  // killed while busy
  std::vector<TweenId> playing;       // top-level tweens, in creation order
  std::unordered_map<const void*, int> targetCounts;
  int busy = 0;

  [[nodiscard]] Tween* Get(uint32_t index, uint32_t generation) const;
  [[nodiscard]] Tween* Get(TweenId id) const { return Get(id.index, id.generation); }
  TweenId Create(TweenKind kind);
  void SetTarget(Tween& t, const void* target);

  // Moves a tween to `time` seconds since it began playing: starts it (reading its start
  // value) once past its delay, renders it, and finishes it at its end.
  void Goto(TweenId id, double time);
  // Jumps to the end (the end of the current loop for endless tweens) and finishes.
  void CompleteNow(TweenId id);
  // Gone for good: OnKill, children killed, slot freed when nothing is busy.
  void Destroy(TweenId id);
  void Flush();

 private:
  static void RenderValue(Tween& t, int loop, double local);
  void RenderSequence(TweenId id, int loop, double local);
  void RenderSequenceAt(TweenId id, double position);
  void RestartChildren(Tween& sequence);
  void Finish(TweenId id);
};

// Keeps records alive while callbacks run; frees the killed ones when the outermost ends.
class TweenBusy {
 public:
  explicit TweenBusy(TweenStore& store) : store_(store) { ++store_.busy; }
  ~TweenBusy() {
    if (--store_.busy == 0) store_.Flush();
  }
  TweenBusy(const TweenBusy&) = delete;
  TweenBusy& operator=(const TweenBusy&) = delete;

 private:
  TweenStore& store_;
};

}  // namespace engine
