/*
 * Turns calls on a handle into changes to the tween record it names. Each option locks the weak
 * store pointer, looks the record up by index and generation, and edits it in place; if either
 * step fails the call does nothing but still returns the handle, so a chain goes on. Sequence
 * methods work the same way on a sequence's record, and Place moves a tween from the manager's own
 * stepping onto the sequence's timeline. Kill goes through the manager instead.
 */
#include "engine/tween/tween_handle.h"

#include <limits>

#include "engine/platform/log.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tween_store.h"

namespace engine {
namespace {

// The live record behind a handle, or nullptr (stale handle, or manager gone).
Tween* Live(const std::weak_ptr<TweenStore>& weak, uint32_t index, uint32_t generation,
            std::shared_ptr<TweenStore>& keep) {
  // The caller holds `keep` for as long as it uses the record, since the raw pointer alone would
  // not stop the store from being freed.
  keep = weak.lock();
  return keep ? keep->Get(index, generation) : nullptr;
}

// Runs f(store, tween) when the handle is live (and, for sequences, names a sequence).
template <typename F>
void WithTween(const std::weak_ptr<TweenStore>& weak, uint32_t index, uint32_t generation,
               bool sequenceOnly, F&& f) {
  std::shared_ptr<TweenStore> store;
  Tween* t = Live(weak, index, generation, store);
  if (t && (!sequenceOnly || t->kind == TweenKind::Sequence)) f(*store, *t);
}

}  // namespace

TweenHandle& TweenHandle::SetEase(Ease ease) {
  WithTween(store_, index_, generation_, false, [&](TweenStore&, Tween& t) { t.ease = ease; });
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  WithTween(store_, index_, generation_, false,
            [&](TweenStore&, Tween& t) { t.delay = seconds > 0 ? seconds : 0; });
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  WithTween(store_, index_, generation_, false, [&](TweenStore&, Tween& t) {
    // Stores -1 for endless or a count of at least 1: -3 becomes -1, 0 becomes 1 and 4 stays 4.
    t.loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    t.loopType = type;
  });
  return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool realTime) {
  WithTween(store_, index_, generation_, false,
            [&](TweenStore&, Tween& t) { t.realTime = realTime; });
  return *this;
}

TweenHandle& TweenHandle::SetTarget(const void* target) {
  // Goes through the store because KillTarget trusts targetCounts and gives up early on a target
  // missing there; writing t.target directly would bypass that count.
  WithTween(store_, index_, generation_, false,
            [&](TweenStore& store, Tween& t) { store.SetTarget(t, target); });
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> action) {
  WithTween(store_, index_, generation_, false,
            [&](TweenStore&, Tween& t) { t.onComplete = std::move(action); });
  return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> action) {
  WithTween(store_, index_, generation_, false,
            [&](TweenStore&, Tween& t) { t.onUpdate = std::move(action); });
  return *this;
}

TweenHandle& TweenHandle::OnKill(std::function<void()> action) {
  WithTween(store_, index_, generation_, false,
            [&](TweenStore&, Tween& t) { t.onKill = std::move(action); });
  return *this;
}

bool TweenHandle::IsActive() const {
  std::shared_ptr<TweenStore> store;
  return Live(store_, index_, generation_, store) != nullptr;
}

void TweenHandle::Kill(bool complete) {
  if (TweenManager* manager = Manager()) manager->Kill(*this, complete);
}

TweenManager* TweenHandle::Manager() const {
  std::shared_ptr<TweenStore> store = store_.lock();
  // The manager's destructor clears store->manager, so this is null even if something still holds
  // the store then.
  return store && store->Get(index_, generation_) ? store->manager : nullptr;
}

// --- Sequence ---------------------------------------------------------------------------

namespace {

// Takes `child` out of the manager's own playing and places it at `start` in `sequence`.
void Place(TweenStore& store, Tween& sequence, uint32_t seqIndex, uint32_t seqGeneration,
           const TweenHandle& child, float start) {
  Tween* c = store.Get(child.Index(), child.Generation());
  // A tween can have one parent only, otherwise two timelines would both set its time.
  if (!c || c == &sequence || c->hasParent) {
    Log::Warning("[TweenManager] Sequence: ignored a tween that is gone or already placed");
    return;
  }
  // Must come before Length(), which is infinite for endless loops and would push the end of the
  // sequence, and any later Append, to infinity.
  if (!c->Finite()) {
    Log::Warning("[TweenManager] Sequence: a tween with endless loops plays once inside it");
    c->loops = 1;
  }
  // From here on TweenManager::Step skips the child, and its clock restarts at 0 for the sequence
  // to drive.
  c->hasParent = true;
  c->parentIndex = seqIndex;
  c->parentGeneration = seqGeneration;
  c->time = 0;
  sequence.items.push_back({start, child.Index(), child.Generation(), {}, false});
  sequence.sorted = false;
  sequence.lastStart = start;
  // Takes the later of the two ends, so a short tween never shortens the sequence. A child at 1.5
  // with delay 0.5, duration 2 and 2 loops has length 4.5 and ends at 6: a duration of 3 grows to
  // 6, while 8 stays 8.
  double end = static_cast<double>(start) + c->Length();
  sequence.duration = std::max(sequence.duration, static_cast<float>(end));
}

}  // namespace

Sequence& Sequence::Append(const TweenHandle& tween) {
  WithTween(store_, index_, generation_, true, [&](TweenStore& store, Tween& t) {
    // Starts at the latest end so far, not at the end of the last tween added: after a 1 s tween
    // joined by a 3 s one, the next starts at 3.
    Place(store, t, index_, generation_, tween, t.duration);
  });
  return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween) {
  WithTween(store_, index_, generation_, true, [&](TweenStore& store, Tween& t) {
    // Intervals and callbacks leave lastStart alone, so a Join after them still lines up with the
    // last placed tween, or with 0 if there is none.
    Place(store, t, index_, generation_, tween, t.lastStart);
  });
  return *this;
}

Sequence& Sequence::Insert(float time, const TweenHandle& tween) {
  WithTween(store_, index_, generation_, true, [&](TweenStore& store, Tween& t) {
    Place(store, t, index_, generation_, tween, time > 0 ? time : 0.0f);
  });
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  WithTween(store_, index_, generation_, true,
            [&](TweenStore&, Tween& t) { t.duration += seconds > 0 ? seconds : 0; });
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> action) {
  WithTween(store_, index_, generation_, true, [&](TweenStore&, Tween& t) {
    // Generation 0 marks a callback item. The duration does not change, so a following Append
    // starts at this same time.
    t.items.push_back({t.duration, 0, 0, std::move(action), false});
    t.sorted = false;
  });
  return *this;
}

// This and the option methods below repeat the base versions only to return Sequence&, which lets
// a chain continue with Append or Join.
Sequence& Sequence::SetDelay(float seconds) {
  TweenHandle::SetDelay(seconds);
  return *this;
}
Sequence& Sequence::SetLoops(int loops, LoopType type) {
  TweenHandle::SetLoops(loops, type);
  return *this;
}
Sequence& Sequence::SetUpdate(bool realTime) {
  TweenHandle::SetUpdate(realTime);
  return *this;
}
Sequence& Sequence::SetTarget(const void* target) {
  TweenHandle::SetTarget(target);
  return *this;
}
Sequence& Sequence::OnComplete(std::function<void()> action) {
  TweenHandle::OnComplete(std::move(action));
  return *this;
}
Sequence& Sequence::OnUpdate(std::function<void()> action) {
  TweenHandle::OnUpdate(std::move(action));
  return *this;
}
Sequence& Sequence::OnKill(std::function<void()> action) {
  TweenHandle::OnKill(std::move(action));
  return *this;
}

}  // namespace engine
