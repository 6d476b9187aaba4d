// A list of listeners called in the order they were added (button clicks, slider values).
// Listeners added or removed while the event runs take effect from the next call.
// Main thread.
#pragma once

#include <functional>
#include <vector>

namespace engine {

template <typename... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  [[nodiscard]] size_t ListenerCount() const { return listeners_.size(); }
  void Invoke(Args... args) const {
    const std::vector<Listener> snapshot = listeners_;
    for (const auto& l : snapshot)
      if (l) l(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace engine
