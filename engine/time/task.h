// Timed tasks as C++20 coroutines. A function returning Task may co_await:
//   NextFrame{}             resume in the next frame
//   WaitFrames{n}           resume n frames later
//   WaitSeconds{s}          s seconds of game time (does not advance at time scale 0)
//   WaitRealSeconds{s}      s seconds of real time
//   WaitUntil{pred}         the first frame pred() holds (checked once per frame)
//   WaitWhile{pred}         the first frame pred() no longer holds
//   EndOfFrame{}            later in this frame, after updates, tasks and tweens
//   another Task            runs it (owned like the caller) and resumes when it finishes
// Tasks run on the main thread only. They are owned by a component (or by nobody, for the
// scene-independent runner) and addressed by generational handles: a stale handle is a no-op.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Component;
class Clock;
class TaskScheduler;

struct TaskHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 = none
  [[nodiscard]] bool Valid() const { return generation != 0; }
  bool operator==(const TaskHandle&) const = default;
};

struct NextFrame {};
struct WaitFrames {
  int frames = 1;
};
struct WaitSeconds {
  double seconds = 0;
};
struct WaitRealSeconds {
  double seconds = 0;
};
struct WaitUntil {
  std::function<bool()> predicate;
};
struct WaitWhile {
  std::function<bool()> predicate;
};
struct EndOfFrame {};

class [[nodiscard]] Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class WaitKind { None, Frames, GameTime, RealTime, Until, While, EndOfFrame, Child };

  struct promise_type {
    TaskScheduler* scheduler = nullptr;
    uint32_t slot = 0;
    WaitKind wait = WaitKind::None;
    int64_t frameTarget = 0;
    double timeTarget = 0;
    std::function<bool()> predicate;
    TaskHandle child;

    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    // The coroutine's own code calls these on the promise; made static, every coroutine body
    // would reach a static member through an instance.
    // NOLINTBEGIN(readability-convert-member-functions-to-static)
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // NOLINTEND(readability-convert-member-functions-to-static)

    // Awaiters: each records what the task waits for and suspends.
    std::suspend_always await_transform(NextFrame /*unused*/);
    std::suspend_always await_transform(WaitFrames w);
    std::suspend_always await_transform(WaitSeconds w);
    std::suspend_always await_transform(WaitRealSeconds w);
    std::suspend_always await_transform(WaitUntil w);
    std::suspend_always await_transform(WaitWhile w);
    std::suspend_always await_transform(EndOfFrame /*unused*/);
    struct ChildAwaiter {
      bool done;
      [[nodiscard]] bool await_ready() const noexcept { return done; }
      void await_suspend(std::coroutine_handle<> /*unused*/) const noexcept {}
      void await_resume() const noexcept {}
    };
    ChildAwaiter await_transform(Task child);
  };

  Task() = default;
  Task(Task&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Task& operator=(Task&& other) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task();

  [[nodiscard]] bool Empty() const { return !handle_; }

 private:
  friend class TaskScheduler;
  explicit Task(Handle h) : handle_(h) {}
  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }
  Handle handle_ = nullptr;
};

// Owns every running task. Main thread only.
class TaskScheduler {
 public:
  explicit TaskScheduler(const Clock& clock) : clock_(clock) {}
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  // Runs the task at once up to its first wait; answers its handle (none if it already ended).
  TaskHandle Start(Task task, Component* owner = nullptr);
  void Stop(TaskHandle handle);
  void StopAllOwnedBy(const Component* owner);
  void StopAll();
  [[nodiscard]] bool IsRunning(TaskHandle handle) const;
  [[nodiscard]] size_t Count() const;

  // Frame phases: resume every task whose wait is over (not end-of-frame waits), and the
  // end-of-frame ones.
  void Tick();
  void TickEndOfFrame();

  [[nodiscard]] const Clock& GetClock() const { return clock_; }

 private:
  friend struct Task::promise_type;
  struct Slot {
    Task::Handle handle = nullptr;
    const Component* owner = nullptr;
    uint32_t generation = 0;
    uint32_t parent = UINT32_MAX;  // slot waiting on this one
    uint64_t suspendedAtTick = 0;
    bool stopRequested = false;
    bool live = false;
  };

  TaskHandle Install(Task::Handle handle, const Component* owner, uint32_t parent);
  void Resume(uint32_t index);
  [[nodiscard]] bool Due(const Slot& slot, bool endOfFrame) const;
  [[nodiscard]] bool IsExecuting(uint32_t index) const;
  void Finish(uint32_t index);
  void Release(uint32_t index);

  const Clock& clock_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  uint64_t tick_ = 1;
  std::vector<uint32_t> executing_;
};

}  // namespace engine
