// A multicast event of the overlay bridge: handlers added and removed by id, raised in the
// order they were added. Main thread only. A handler may add or remove handlers while the
// event is raised; removed ones are not called any more, added ones from the next raise on.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace VKit::Monetize::Ads {

template <typename... Args>
class NativeEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = uint64_t;

  Id Add(Handler handler) {
    const Id id = ++lastId_;
    handlers_.push_back({id, std::make_shared<Handler>(std::move(handler))});
    return id;
  }
  void Remove(Id id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
  }
  void Clear() { handlers_.clear(); }
  [[nodiscard]] bool HasSubscribers() const { return !handlers_.empty(); }
  [[nodiscard]] size_t Count() const { return handlers_.size(); }

  void Raise(Args... args) const {
    const auto snapshot = handlers_;
    for (const auto& e : snapshot) {
      if (IsLive(e.id)) (*e.handler)(args...);
    }
  }

 private:
  struct Entry {
    Id id;
    std::shared_ptr<Handler> handler;
  };
  [[nodiscard]] bool IsLive(Id id) const {
    return std::ranges::any_of(handlers_, [id](const auto& e) { return e.id == id; });
  }
  std::vector<Entry> handlers_;
  Id lastId_ = 0;
};

}  // namespace VKit::Monetize::Ads
