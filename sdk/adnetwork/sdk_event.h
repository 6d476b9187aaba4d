// A handler list of the ad network stand-in. Handlers are added on the main thread and raised
// on whatever thread the SDK delivers on, so the list is guarded; handlers run outside the
// lock.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace sdk::adnetwork {

template <typename... Args>
class SdkEvent {
 public:
  using Handler = std::function<void(Args...)>;
  void Add(Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_.push_back(std::move(handler));
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
  }
  void Invoke(Args... args) const {
    std::vector<Handler> snapshot;
    {
      std::lock_guard lock(mutex_);
      snapshot = handlers_;
    }
    for (const auto& h : snapshot)
      if (h) h(args...);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Handler> handlers_;
};

}  // namespace sdk::adnetwork
