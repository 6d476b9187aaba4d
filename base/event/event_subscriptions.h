// Subscriptions a component holds while it is enabled: Add in OnEnable, Clear in OnDisable.
// Destruction clears too, so a destroyed listener never stays on the bus. A copy (a cloned
// component) starts with none, as the clone subscribes when it is enabled. Main thread.
//   OnEnable:  subs_.Add(GameEvent::OnUITheme, UITheme(this, &GameSpawn::OnTheme));
//   OnDisable: subs_.Clear();
#pragma once

#include <functional>
#include <utility>
#include <vector>

class EventSubscriptions {
 public:
  EventSubscriptions() = default;
  EventSubscriptions(const EventSubscriptions& /*unused*/) {}
  EventSubscriptions& operator=(const EventSubscriptions&) = delete;
  EventSubscriptions(EventSubscriptions&& other) noexcept : undo_(std::move(other.undo_)) {
    other.undo_.clear();
  }
  EventSubscriptions& operator=(EventSubscriptions&&) = delete;
  ~EventSubscriptions() { Clear(); }

  // Subscribes `handler` to `event` (a GameEvent event or any Multicast) until Clear.
  template <typename EventType, typename Handler>
  void Add(EventType& event, const Handler& handler) {
    event.Subscribe(handler);
    undo_.emplace_back([&event, handler] { event.Unsubscribe(handler); });
  }

  // Unsubscribes everything added, latest first.
  void Clear() {
    while (!undo_.empty()) {
      auto undo = std::move(undo_.back());
      undo_.pop_back();
      undo();
    }
  }

  [[nodiscard]] size_t Count() const { return undo_.size(); }

 private:
  std::vector<std::function<void()>> undo_;
};
