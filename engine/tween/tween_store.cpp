/*
 * Holds the tween records and plays them. Goto turns an absolute time into a loop number and a
 * time within that loop, renders the value or the sequence's children, and finishes the tween when
 * its last loop is over. Sequences call Goto on their children, so nesting works by recursion.
 * Destroy only marks a record dead; Flush later resets it and frees its slot. Since user callbacks
 * run in between, code looks a tween up again by id after running them.
 */
#include "engine/tween/tween_store.h"

#include <algorithm>
#include <cmath>

namespace engine {

Tween* TweenStore::Get(uint32_t index, uint32_t generation) const {
  if (generation == 0 || index >= slots.size()) return nullptr;
  Tween* t = slots[index].get();
  return t->alive && t->generation == generation ? t : nullptr;
}

TweenId TweenStore::Create(TweenKind kind) {
  uint32_t index;
  if (!freeSlots.empty()) {
    index = freeSlots.back();
    freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    // Records are allocated one by one so that Tween pointers stay valid when a callback creates
    // tweens and the vector grows.
    slots.push_back(std::make_unique<Tween>());
  }
  Tween& t = *slots[index];
  // The generation survives the reset, otherwise old handles to this slot would match the new
  // tween.
  uint32_t generation = t.generation;
  t = Tween{};
  t.generation = generation;
  t.alive = true;
  t.kind = kind;
  playing.push_back({index, generation});
  return {index, generation};
}

void TweenStore::SetTarget(Tween& t, const void* target) {
  if (t.target) {
    // Gives back the old target's count first; setting the same target twice thus leaves its count
    // unchanged.
    auto it = targetCounts.find(t.target);
    if (it != targetCounts.end() && --it->second <= 0) targetCounts.erase(it);
  }
  t.target = target;
  if (target) ++targetCounts[target];
}

// With delay 0.5, duration 2 and 3 loops, time 5 gives body 4.5, loop 2 and local 0.5. Time 7
// gives body 6.5, past the total of 6, so it renders the end of loop 2 and finishes.
void TweenStore::Goto(TweenId id, double time) {
  Tween* t = Get(id);
  if (!t || t->finished) return;
  t->time = time;
  double body = time - t->delay;
  if (body < 0) return;  // still waiting out its delay
  if (!t->started) {
    // Stays set when a sequence restarts its children, so later loops reuse the first captured
    // start value.
    t->started = true;
    if (t->capture) t->capture();
    if (!(t = Get(id))) return;
  }
  bool done = t->Finite() && body >= static_cast<double>(t->duration) * t->loops;
  int loop = 0;
  double local = 0;
  // Handled apart because the branches below would divide by a zero duration.
  if (t->duration <= 0) {
    loop = done ? t->loops - 1 : 0;
  } else if (done) {
    // At the exact end the division would name a loop too many, so the last loop is rendered at
    // its full length.
    loop = t->loops - 1;
    local = t->duration;
  } else {
    loop = static_cast<int>(std::floor(body / t->duration));
    local = body - static_cast<double>(loop) * t->duration;
  }
  switch (t->kind) {
    case TweenKind::Value:
      RenderValue(*t, loop, local);
      break;
    case TweenKind::Sequence:
      RenderSequence(id, loop, local);
      break;
    case TweenKind::Call:
      break;
  }
  if (!(t = Get(id))) return;
  if (t->onUpdate && t->kind != TweenKind::Call) t->onUpdate();
  if (done && (t = Get(id)) && !t->finished) Finish(id);
}

void TweenStore::RenderValue(Tween& t, int loop, double local) {
  float p = t.duration > 0 ? static_cast<float>(local / t.duration) : 1.0f;
  // Flipped before easing, so the way back retraces the same curve. A yoyo with 2 loops therefore
  // ends at its start value.
  if (t.loopType == LoopType::Yoyo && loop % 2 == 1) p = 1.0f - p;
  t.loopIndex = loop;
  if (t.apply) t.apply(EaseProgress(t.ease, p));
}

void TweenStore::RenderSequence(TweenId id, int loop, double local) {
  Tween* t = Get(id);
  if (!t) return;
  if (!t->sorted) {
    // The sort is stable so that items with equal start times run in the order they were added.
    std::stable_sort(
        t->items.begin(), t->items.end(),
        [](const SequenceItem& a, const SequenceItem& b) { return a.start < b.start; });
    t->sorted = true;
  }
  bool yoyo = t->loopType == LoopType::Yoyo;
  if (loop != t->loopIndex) {
    // Close the loop that ended before starting the next, so every child reaches its end.
    bool wasBackwards = yoyo && t->loopIndex % 2 == 1;
    // A backward loop ends at position 0, a forward one at the full duration.
    RenderSequenceAt(id, wasBackwards ? 0.0 : t->duration);
    if (!(t = Get(id))) return;
    t->loopIndex = loop;
    // Yoyo loops skip the restart because their children run back from where they are; callbacks
    // that have fired stay fired.
    if (!yoyo) RestartChildren(*t);
  }
  bool backwards = yoyo && loop % 2 == 1;
  RenderSequenceAt(id, backwards ? t->duration - local : local);
}

void TweenStore::RestartChildren(Tween& sequence) {
  sequence.sequenceTime = -1;
  for (SequenceItem& item : sequence.items) {
    item.fired = false;
    if (Tween* child = Get(item.index, item.generation)) {
      child->finished = false;
      child->time = 0;
      child->loopIndex = 0;
    }
  }
}

void TweenStore::RenderSequenceAt(TweenId id, double position) {
  Tween* t = Get(id);
  if (!t) return;
  t->sequenceTime = position;
  // Items may be killed, and tweens made, by the callbacks run here: index, re-check.
  for (size_t i = 0; (t = Get(id)) && i < t->items.size(); ++i) {
    SequenceItem& item = t->items[i];
    if (item.generation == 0) {
      if (!item.fired && position >= item.start) {
        // Set before the call, so a callback that plays this sequence again cannot fire itself
        // twice.
        item.fired = true;
        std::function<void()> callback = item.callback;  // the item may not outlive the call
        if (callback) callback();
      }
      continue;
    }
    Tween* child = Get(item.index, item.generation);
    if (!child) continue;
    double childTime = position - item.start;
    // A child whose turn has not come is left alone; going on would capture its start value too
    // early.
    if (childTime < 0 && !child->started) continue;
    // For an item at 2 with length 1, position 2.5 gives 0.5, and position 4 gives 1, which
    // finishes the child even if a long frame skipped past it.
    childTime = std::clamp(childTime, 0.0, child->Length());
    if (child->finished && childTime < child->Length()) child->finished = false;  // yoyo back
    Goto({item.index, item.generation}, childTime);
  }
}

void TweenStore::CompleteNow(TweenId id) {
  Tween* t = Get(id);
  if (!t) return;
  // Makes Finish destroy a tween inside a sequence at once instead of keeping it for the next
  // loop.
  t->killOnFinish = true;
  // Its OnComplete has run already, so only the removal is left.
  if (t->finished) {
    Destroy(id);
    return;
  }
  // An endless tween ends with its current loop: at loopIndex 4 it gets 5 loops, which gives it a
  // finite length.
  if (!t->Finite()) t->loops = t->loopIndex + 1;
  Goto(id, std::max(t->Length(), t->time));
  if (Get(id)) Destroy(id);  // zero-length edge cases: gone either way
}

void TweenStore::Finish(TweenId id) {
  Tween* t = Get(id);
  // Set before the callbacks: if one of them completes this tween again, CompleteNow just destroys
  // it and OnComplete is not repeated.
  t->finished = true;
  if (t->kind == TweenKind::Call && t->action) {
    t->action();
    if (!(t = Get(id))) return;
  }
  if (t->onComplete) {
    t->onComplete();
    if (!(t = Get(id))) return;
  }
  // Inside a sequence a finished tween waits for its sequence (which may restart it).
  if (t->hasParent && !t->killOnFinish) return;
  Destroy(id);
}

void TweenStore::Destroy(TweenId id) {
  Tween* t = Get(id);
  if (!t) return;
  TweenBusy busyGuard(*this);
  // Marked dead before any callback runs, so its handles are already stale inside OnKill and a
  // second kill does nothing.
  t->alive = false;
  // Skips 0 on wraparound, as 0 means no tween.
  if (++t->generation == 0) t->generation = 1;
  SetTarget(*t, nullptr);
  // The record keeps its contents for now, since one of its own callbacks may be running.
  pendingFree.push_back(id.index);
  // Children go first, so their OnKill runs before the sequence's own.
  for (const SequenceItem& item : t->items)
    if (item.generation != 0) Destroy({item.index, item.generation});
  if (t->onKill) t->onKill();
}

// Must not run while a tween's callback is executing, because the reset destroys the function
// object.
void TweenStore::Flush() {
  for (uint32_t index : pendingFree) {
    Tween& t = *slots[index];
    uint32_t generation = t.generation;
    t = Tween{};  // lets go of the callbacks and whatever they hold
    t.generation = generation;
    freeSlots.push_back(index);
  }
  pendingFree.clear();
  // Also drops tweens placed in a sequence, leaving them to their parent's clock.
  std::erase_if(playing, [this](const TweenId& id) {
    const Tween* t = Get(id);
    return !t || t->hasParent;
  });
}

}  // namespace engine
