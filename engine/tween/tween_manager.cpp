/*
 * Creates tween records in a shared store, steps them once per frame and kills them on request. A
 * value tween is reduced to two closures, one that captures the start value and one that applies
 * an eased fraction, and the store decides when to run them. Each frame goes from OnFramePhase
 * through Step to the store's Goto. Callbacks may add or kill tweens at any point, so loops that
 * can run them hold a TweenBusy, work on a copied list of ids and look each id up again.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/tween/tween_store.h"

namespace engine {
namespace {

// Not clamped, because Back and Elastic overshoot: from 10 to 20 at e = 1.1 this gives 21. Setters
// must accept such values.
float Lerp(float a, float b, float e) {
  return a + (b - a) * e;
}
Vec3 Lerp(Vec3 a, Vec3 b, float e) {
  return a + (b - a) * e;
}
Color Lerp(Color a, Color b, float e) {
  return {Lerp(a.r, b.r, e), Lerp(a.g, b.g, e), Lerp(a.b, b.b, e), Lerp(a.a, b.a, e)};
}

template <typename T>
void MakeValueTween(Tween& t, std::function<T()> getter, std::function<void(T)> setter, T end) {
  // Shared by both closures, since capture writes the start value that apply reads later. Without
  // a getter a float starts from 0.
  auto start = std::make_shared<T>();
  t.capture = [getter = std::move(getter), start] {
    if (getter) *start = getter();
  };
  t.apply = [setter = std::move(setter), start, end](float e) {
    if (setter) setter(Lerp(*start, end, e));
  };
}

}  // namespace

TweenManager::TweenManager(Engine& engine)
    : engine_(engine), store_(std::make_shared<TweenStore>()) {
  store_->manager = this;
  destroyListener_ = engine_.GetScene().AddDestroyListener(
      [this](const void* destroyed) { KillTarget(destroyed, false); });
}

// The listener captures `this`, so it must be removed while the engine's scene still exists.
// Tweens are not killed here; OnShutdown does that and lets their OnKill run.
TweenManager::~TweenManager() {
  engine_.GetScene().RemoveDestroyListener(destroyListener_);
  store_->manager = nullptr;
}

TweenHandle TweenManager::MakeHandle(uint32_t index) const {
  return {store_, index, store_->slots[index]->generation};
}

TweenHandle TweenManager::To(std::function<float()> getter, std::function<void(float)> setter,
                             float end, float duration) {
  TweenId id = store_->Create(TweenKind::Value);
  Tween& t = *store_->slots[id.index];
  t.duration = std::max(0.0f, duration);
  MakeValueTween(t, std::move(getter), std::move(setter), end);
  return MakeHandle(id.index);
}

TweenHandle TweenManager::To(std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                             Vec3 end, float duration) {
  TweenId id = store_->Create(TweenKind::Value);
  Tween& t = *store_->slots[id.index];
  t.duration = std::max(0.0f, duration);
  MakeValueTween(t, std::move(getter), std::move(setter), end);
  return MakeHandle(id.index);
}

TweenHandle TweenManager::To(std::function<Color()> getter, std::function<void(Color)> setter,
                             Color end, float duration) {
  TweenId id = store_->Create(TweenKind::Value);
  Tween& t = *store_->slots[id.index];
  t.duration = std::max(0.0f, duration);
  MakeValueTween(t, std::move(getter), std::move(setter), end);
  return MakeHandle(id.index);
}

TweenHandle TweenManager::Punch(std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                                Vec3 punch, float duration, int vibrato, float elasticity) {
  TweenId id = store_->Create(TweenKind::Value);
  Tween& t = *store_->slots[id.index];
  t.duration = std::max(0.0f, duration);
  auto start = std::make_shared<Vec3>();
  t.capture = [getter = std::move(getter), start] {
    if (getter) *start = getter();
  };
  // Half-swings over the whole punch; the first one goes towards the punch.
  float swings = std::max(1.0f, static_cast<float>(vibrato) * t.duration);
  float elastic = std::clamp(elasticity, 0.0f, 1.0f);
  t.apply = [setter = std::move(setter), start, punch, swings, elastic](float e) {
    // With vibrato 10 and 0.5 s there are 5 half-swings over e. At e = 0.1 the wave is 1 and the
    // damping 0.9, so the value is start + 0.9 * punch; at e = 0.3 the wave is -1, and an
    // elasticity of 0.5 gives start - 0.35 * punch. At e = 1 the damping is 0, which lands on the
    // start even if the last swing is cut short.
    float wave = std::sin(3.14159265358979f * swings * e);
    if (wave < 0) wave *= elastic;
    if (setter) setter(*start + punch * (wave * (1.0f - e)));
  };
  return MakeHandle(id.index);
}

TweenHandle TweenManager::DelayedCall(float seconds, std::function<void()> action, bool realTime) {
  TweenId id = store_->Create(TweenKind::Call);
  Tween& t = *store_->slots[id.index];
  // The wait is kept as the record's delay, so SetDelay on the returned handle replaces `seconds`.
  // Even with 0 the action does not run inside this call.
  t.delay = std::max(0.0f, seconds);
  t.action = std::move(action);
  t.realTime = realTime;
  return MakeHandle(id.index);
}

Sequence TweenManager::CreateSequence() {
  TweenId id = store_->Create(TweenKind::Sequence);
  return {store_, id.index, id.generation};
}

void TweenManager::Kill(const TweenHandle& handle, bool complete) {
  // Index and generation mean something only within their own store; a handle from another manager
  // could match an unrelated tween here.
  if (handle.store_.lock() != store_) return;
  TweenBusy busy(*store_);
  TweenId id{handle.index_, handle.generation_};
  if (complete)
    store_->CompleteNow(id);
  else
    store_->Destroy(id);
}

int TweenManager::KillTarget(const void* target, bool complete) {
  // Null is the mark of a tween without a target and must not match them all. The count lookup
  // spares a scan of the slots when the scene destroys something that has no tweens.
  if (!target || !store_->targetCounts.contains(target)) return 0;
  TweenBusy busy(*store_);
  // Collected before any kill, because callbacks may add slots during the loop. Tweens they create
  // for the same target are not in the list and survive.
  std::vector<TweenId> doomed;
  for (uint32_t i = 0; i < store_->slots.size(); ++i) {
    const Tween& t = *store_->slots[i];
    if (t.alive && t.target == target) doomed.push_back({i, t.generation});
  }
  int killed = 0;
  for (TweenId id : doomed) {
    if (!store_->Get(id)) continue;  // went with a sequence killed before it
    ++killed;
    if (complete)
      store_->CompleteNow(id);
    else
      store_->Destroy(id);
  }
  return killed;
}

void TweenManager::KillAll(bool complete) {
  TweenBusy busy(*store_);
  std::vector<TweenId> doomed;
  for (uint32_t i = 0; i < store_->slots.size(); ++i) {
    const Tween& t = *store_->slots[i];
    // Tweens inside a sequence are left out, as they go with their parent.
    if (t.alive && !t.hasParent) doomed.push_back({i, t.generation});
  }
  for (TweenId id : doomed) {
    if (complete)
      store_->CompleteNow(id);
    else
      store_->Destroy(id);
  }
}

bool TweenManager::IsActive(const TweenHandle& handle) const {
  return handle.store_.lock() == store_ && store_->Get(handle.index_, handle.generation_);
}

int TweenManager::CountTarget(const void* target) const {
  auto it = store_->targetCounts.find(target);
  return it == store_->targetCounts.end() ? 0 : it->second;
}

// Counts delayed calls, sequences and the tweens inside them, each as one.
int TweenManager::ActiveCount() const {
  return static_cast<int>(std::count_if(store_->slots.begin(), store_->slots.end(),
                                        [](const auto& t) { return t->alive; }));
}

void TweenManager::Step(float deltaTime, float unscaledDeltaTime) {
  TweenBusy busy(*store_);
  // Tweens made by callbacks during this update wait for the next one.
  std::vector<TweenId> snapshot = store_->playing;
  for (TweenId id : snapshot) {
    Tween* t = store_->Get(id);
    // An earlier callback in this loop may have killed the tween or placed it in a sequence, which
    // then drives it.
    if (!t || t->hasParent) continue;
    // Goto takes a position, not a delta. At time scale 0.5 and a real frame of 0.02 s, a tween at
    // 1.0 goes to 1.01 in game time or 1.02 in real time.
    store_->Goto(id, t->time + (t->realTime ? unscaledDeltaTime : deltaTime));
  }
}

void TweenManager::OnFramePhase(FramePhase phase) {
  if (phase != FramePhase::Tweens) return;
  const Clock& clock = engine_.GetClock();
  Step(clock.DeltaTime(), clock.UnscaledDeltaTime());
}

void TweenManager::OnShutdown() {
  KillAll(false);
}

}  // namespace engine
