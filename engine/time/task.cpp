/*
 * Runs coroutines from a table of slots. A co_await lands in an await_transform, which notes in
 * the promise what to wait for; Tick and TickEndOfFrame then resume the tasks whose wait is over.
 * A task runs inside Resume until its next wait and may start, stop or await others meanwhile, so
 * slots_ can grow and slots can be reused under a caller; handles carry a generation for that
 * reason. A child that ends normally resumes its waiting parent at once.
 */
#include "engine/time/task.h"

#include <algorithm>
#include <exception>

#include "engine/platform/log.h"
#include "engine/time/clock.h"

namespace engine {
namespace {
// Summed frame steps can land a hair below the target; without this margin such a wait would last
// one frame more.
constexpr double kTimeEpsilon = 1e-7;
}

// --- promise -------------------------------------------------------------------------------

// A member, as the header says, though it uses none of the promise.
void Task::promise_type::
    unhandled_exception() {  // NOLINT(readability-convert-member-functions-to-static)
  try {
    // Rethrown to find its type. It goes no further, so the task counts as done and a waiting
    // parent resumes as after a normal end.
    throw;
  } catch (const std::exception& e) {
    Log::Error("[Task] task ended by an exception: {}", e.what());
  } catch (...) {
    Log::Error("[Task] task ended by an unknown exception");
  }
}

std::suspend_always Task::promise_type::await_transform(NextFrame /*unused*/) {
  return await_transform(WaitFrames{1});
}

std::suspend_always Task::promise_type::await_transform(WaitFrames w) {
  wait = WaitKind::Frames;
  // Waits at least one frame: 0 or less becomes 1. At frame 10, a wait of 3 ends at frame 13.
  frameTarget = scheduler->GetClock().FrameCount() + (w.frames < 1 ? 1 : w.frames);
  return {};
}

std::suspend_always Task::promise_type::await_transform(WaitSeconds w) {
  wait = WaitKind::GameTime;
  timeTarget = scheduler->GetClock().Time() + w.seconds;
  return {};
}

std::suspend_always Task::promise_type::await_transform(WaitRealSeconds w) {
  wait = WaitKind::RealTime;
  timeTarget = scheduler->GetClock().RealTimeSinceStartup() + w.seconds;
  return {};
}

std::suspend_always Task::promise_type::await_transform(WaitUntil w) {
  wait = WaitKind::Until;
  predicate = std::move(w.predicate);
  return {};
}

std::suspend_always Task::promise_type::await_transform(WaitWhile w) {
  wait = WaitKind::While;
  predicate = std::move(w.predicate);
  return {};
}

std::suspend_always Task::promise_type::await_transform(EndOfFrame /*unused*/) {
  wait = WaitKind::EndOfFrame;
  return {};
}

Task::promise_type::ChildAwaiter Task::promise_type::await_transform(Task childTask) {
  Handle h = childTask.Release();
  if (!h) return {true};
  const auto& self = scheduler->slots_[slot];
  // The child runs here up to its first wait. The parent's wait is still None meanwhile, so if the
  // child ends at once, Finish does not resume a parent that is still executing.
  TaskHandle installed = scheduler->Install(h, self.owner, slot);
  if (!scheduler->IsRunning(installed)) return {true};
  wait = WaitKind::Child;
  child = installed;
  return {false};
}

// --- Task ----------------------------------------------------------------------------------

Task& Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

Task::~Task() {
  if (handle_) handle_.destroy();
}

// --- scheduler -----------------------------------------------------------------------------

TaskScheduler::~TaskScheduler() {
  StopAll();
}

TaskHandle TaskScheduler::Start(Task task, Component* owner) {
  Task::Handle h = task.Release();
  if (!h) return {};
  return Install(h, owner, UINT32_MAX);
}

TaskHandle TaskScheduler::Install(Task::Handle handle, const Component* owner, uint32_t parent) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s.handle = handle;
  s.owner = owner;
  s.parent = parent;
  // A new number for each use makes old handles to this slot stale; 0 is skipped on wrap-around.
  s.generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
  s.stopRequested = false;
  s.live = true;
  // Set before Resume, as the body's first co_await may need both.
  handle.promise().scheduler = this;
  handle.promise().slot = index;
  const TaskHandle result{index, s.generation};
  Resume(index);
  return IsRunning(result) ? result : TaskHandle{};
}

void TaskScheduler::Resume(uint32_t index) {
  Task::Handle h = slots_[index].handle;
  h.promise().wait = Task::WaitKind::None;
  h.promise().predicate = nullptr;
  executing_.push_back(index);
  h.resume();
  executing_.pop_back();
  Slot& s = slots_[index];  // slots_ may have grown during resume
  // Keeps Due from picking the task again within this tick.
  s.suspendedAtTick = tick_;
  if (h.done() || s.stopRequested) Finish(index);
}

void TaskScheduler::Finish(uint32_t index) {
  // Read before Release, which clears the parent and destroys the frame that done() looks at.
  const uint32_t parent = slots_[index].parent;
  const bool normalEnd = slots_[index].handle.done() && !slots_[index].stopRequested;
  Release(index);
  // A stopped child does not wake its parent here; Due notices it on a later Tick.
  if (!normalEnd || parent == UINT32_MAX) return;
  Slot& p = slots_[parent];
  if (p.live && !p.stopRequested && p.handle.promise().wait == Task::WaitKind::Child &&
      p.handle.promise().child.index == index) {
    Resume(parent);
  }
}

void TaskScheduler::Release(uint32_t index) {
  Slot& s = slots_[index];
  if (!s.live) return;
  Task::Handle h = s.handle;
  // Marked dead first: destroying the frame runs destructors, and one that stops this task again
  // then finds nothing to do.
  s.live = false;
  s.handle = nullptr;
  s.owner = nullptr;
  s.parent = UINT32_MAX;
  free_.push_back(index);
  // A waiting child dies with its parent.
  if (h.promise().wait == Task::WaitKind::Child) Stop(h.promise().child);
  h.destroy();
}

bool TaskScheduler::IsRunning(TaskHandle handle) const {
  return handle.Valid() && handle.index < slots_.size() && slots_[handle.index].live &&
         slots_[handle.index].generation == handle.generation &&
         !slots_[handle.index].stopRequested;
}

size_t TaskScheduler::Count() const {
  size_t n = 0;
  for (const auto& s : slots_)
    if (s.live && !s.stopRequested) ++n;
  return n;
}

bool TaskScheduler::IsExecuting(uint32_t index) const {
  // The running task and every task that resumed it are on the call stack.
  return std::find(executing_.begin(), executing_.end(), index) != executing_.end();
}

void TaskScheduler::Stop(TaskHandle handle) {
  if (!IsRunning(handle)) return;
  // A coroutine on the call stack must not be destroyed, so it is flagged and Resume finishes it.
  if (IsExecuting(handle.index)) {
    slots_[handle.index].stopRequested = true;  // released once it suspends
    return;
  }
  Release(handle.index);
}

void TaskScheduler::StopAllOwnedBy(const Component* owner) {
  for (uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].live && slots_[i].owner == owner) Stop({i, slots_[i].generation});
}

void TaskScheduler::StopAll() {
  for (uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].live) Stop({i, slots_[i].generation});
}

bool TaskScheduler::Due(const Slot& s, bool endOfFrame) const {
  // The tick test holds back a task that already ran in this tick, say one started by an earlier
  // slot.
  if (!s.live || s.stopRequested || s.suspendedAtTick >= tick_) return false;
  const auto& p = s.handle.promise();
  if (endOfFrame) return p.wait == Task::WaitKind::EndOfFrame;
  switch (p.wait) {
    case Task::WaitKind::None:
      return true;
    case Task::WaitKind::Frames:
      return clock_.FrameCount() >= p.frameTarget;
    case Task::WaitKind::GameTime:
      return clock_.Time() + kTimeEpsilon >= p.timeTarget;
    case Task::WaitKind::RealTime:
      return clock_.RealTimeSinceStartup() + kTimeEpsilon >= p.timeTarget;
    case Task::WaitKind::Until:
      // Without a predicate this wait does not end by itself, whereas While below ends on the next
      // Tick.
      return p.predicate && p.predicate();
    case Task::WaitKind::While:
      return !p.predicate || !p.predicate();
    case Task::WaitKind::EndOfFrame:
      return false;
    case Task::WaitKind::Child:
      return !IsRunning(p.child);
  }
  return false;
}

void TaskScheduler::Tick() {
  ++tick_;
  // Fixed up front: slots added during the loop are left for a later tick.
  const size_t count = slots_.size();
  for (uint32_t i = 0; i < count; ++i)
    if (Due(slots_[i], false)) Resume(i);
}

void TaskScheduler::TickEndOfFrame() {
  // Counts as a tick of its own, so a task that began waiting for EndOfFrame in the preceding Tick
  // is already due.
  ++tick_;
  const size_t count = slots_.size();
  for (uint32_t i = 0; i < count; ++i)
    if (Due(slots_[i], true)) Resume(i);
}

}  // namespace engine
