// Multicast callbacks of the ad kit. Units and providers own an Event and hand out its
// add/remove face (EventSource); only the owner raises it. Main thread only: every SDK
// callback is switched to the main thread before it reaches an event.
// Raising works on a snapshot, so a handler may add or remove handlers (itself included)
// while the event is being raised; removed handlers still run in that raise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace TVKit::Ads {

// Identifies one subscription of one event; 0 is never handed out.
using HandlerId = uint64_t;

using Callback = std::function<void()>;
using BoolCallback = std::function<void(bool)>;

template <typename... Args>
class EventSource {
 public:
  using Handler = std::function<void(Args...)>;

  EventSource() = default;
  EventSource(const EventSource&) = delete;
  EventSource& operator=(const EventSource&) = delete;

  // Subscribes; an empty function is ignored and answers 0.
  HandlerId Add(Handler handler) {
    if (!handler) return 0;
    const HandlerId id = nextId_++;
    entries_.push_back({id, std::make_shared<const Handler>(std::move(handler))});
    return id;
  }
  // Unsubscribes; an unknown or stale id does nothing.
  void Remove(HandlerId id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->id == id) {
        entries_.erase(it);
        return;
      }
    }
  }

 protected:
  ~EventSource() = default;
  struct Entry {
    HandlerId id;
    std::shared_ptr<const Handler> handler;
  };
  std::vector<Entry> entries_;
  HandlerId nextId_ = 1;
};

template <typename... Args>
class Event final : public EventSource<Args...> {
 public:
  struct PrefilledTag {};
  static constexpr PrefilledTag kPrefilled{};

  Event() = default;
  // Starts with one empty handler, as the kit's units do, so it always has a subscriber.
  explicit Event(PrefilledTag /*unused*/) { ResetToEmptyHandler(); }

  void Invoke(Args... args) const {
    std::vector<std::shared_ptr<const typename EventSource<Args...>::Handler>> snapshot;
    snapshot.reserve(this->entries_.size());
    for (const auto& e : this->entries_) snapshot.push_back(e.handler);
    for (const auto& h : snapshot) (*h)(args...);
  }

  [[nodiscard]] bool HasSubscribers() const { return !this->entries_.empty(); }
  [[nodiscard]] size_t Count() const { return this->entries_.size(); }
  void Clear() { this->entries_.clear(); }
  // Drops every subscriber and leaves only the empty handler.
  void ResetToEmptyHandler() {
    Clear();
    this->Add([](Args...) {});
  }
};

}  // namespace TVKit::Ads
