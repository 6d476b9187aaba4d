// Handles to tweens, delayed calls and sequences of the TweenManager, with fluent options.
// Generational: once the tween has completed or been killed (or its manager is gone) every
// call on an old handle is a harmless no-op. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/tween/ease.h"

namespace engine {

class TweenManager;
struct TweenStore;

enum class LoopType {
  Restart,  // every loop runs from the start value to the end value
  Yoyo,     // odd loops run back from the end value to the start value
};

class TweenHandle {
 public:
  TweenHandle() = default;

  // Options; set them in the frame the tween is made (before it starts playing).
  TweenHandle& SetEase(Ease ease);
  TweenHandle& SetDelay(float seconds);
  // `loops` runs of the tween; -1 repeats forever (it then never completes by itself).
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Real time ignores the time scale (runs while the game is frozen); game time is default.
  TweenHandle& SetUpdate(bool realTime);
  // The key KillTarget uses, usually the SceneObject or Component the tween animates. A
  // target that the scene destroys kills the tween (without completing it).
  TweenHandle& SetTarget(const void* target);
  TweenHandle& OnComplete(std::function<void()> action);
  // After every update that moved the tween (not during its delay).
  TweenHandle& OnUpdate(std::function<void()> action);
  // When the tween goes for good: after completion, or on a kill.
  TweenHandle& OnKill(std::function<void()> action);

  // Alive: neither completed nor killed.
  [[nodiscard]] bool IsActive() const;
  void Kill(bool complete = false);

  [[nodiscard]] uint32_t Index() const { return index_; }
  [[nodiscard]] uint32_t Generation() const { return generation_; }
  bool operator==(const TweenHandle& o) const {
    return index_ == o.index_ && generation_ == o.generation_ && !store_.owner_before(o.store_) &&
           !o.store_.owner_before(store_);
  }

 protected:
  friend class TweenManager;
  TweenHandle(std::weak_ptr<TweenStore> store, uint32_t index, uint32_t generation)
      : store_(std::move(store)), index_(index), generation_(generation) {}
  // The manager while the tween is alive, else nullptr.
  [[nodiscard]] TweenManager* Manager() const;

  std::weak_ptr<TweenStore> store_;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;  // 0: no tween
};

// A timeline of tweens, intervals and callbacks, itself played like one tween. Tweens put
// into a sequence stop playing on their own; the sequence drives them from its clock (their
// own delay, ease and loops still apply; endless loops play once). Set a tween's options
// before placing it: its length is taken then. A sequence starts playing in the first tween
// update after it was made, so build it in the same frame.
class Sequence : public TweenHandle {
 public:
  Sequence() = default;

  // After everything so far.
  Sequence& Append(const TweenHandle& tween);
  // At the same time as the latest appended, joined or inserted tween.
  Sequence& Join(const TweenHandle& tween);
  // At `time` seconds from the sequence's start.
  Sequence& Insert(float time, const TweenHandle& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> action);
  // Sequences play once built; Play() only documents the intent at the call site.
  Sequence& Play() { return *this; }

  Sequence& SetEase(Ease ease) = delete;  // eases belong to the tweens inside
  Sequence& SetDelay(float seconds);
  Sequence& SetLoops(int loops, LoopType type = LoopType::Restart);
  Sequence& SetUpdate(bool realTime);
  Sequence& SetTarget(const void* target);
  Sequence& OnComplete(std::function<void()> action);
  Sequence& OnUpdate(std::function<void()> action);
  Sequence& OnKill(std::function<void()> action);

 private:
  friend class TweenManager;
  Sequence(std::weak_ptr<TweenStore> store, uint32_t index, uint32_t generation)
      : TweenHandle(std::move(store), index, generation) {}
};

}  // namespace engine
