// An ordered list of handlers that can be invoked together. The list itself is immutable:
// adding or removing builds a new list and installs it with a compare-and-exchange, retrying
// from the fresh list on contention, so any thread may add or remove at any time. Invoking reads
// the list once and keeps that snapshot to the end, whatever happens to the field meanwhile.
// Handlers run on the invoking thread; an exception from one stops the rest and reaches the caller.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "base/event/delegate.h"
#include "base/event/shared_slot.h"

template <typename Handler>
class Multicast;

template <typename... Args>
class Multicast<Delegate<Args...>> {
 public:
  using Handler = Delegate<Args...>;
  using List = std::vector<Handler>;

  constexpr Multicast() noexcept = default;
  Multicast(const Multicast&) = delete;
  Multicast& operator=(const Multicast&) = delete;

  // Appends the handler, even when it is already present (it then runs twice).
  void Subscribe(const Handler& handler) {
    if (handler.Empty()) return;
    std::shared_ptr<const List> current = list_.Load();
    std::shared_ptr<const List> next;
    do {
      auto built = current ? std::make_shared<List>(*current) : std::make_shared<List>();
      built->push_back(handler);
      next = std::move(built);
    } while (!list_.CompareExchange(current, std::move(next)));
  }

  // Removes the last registration equal to the handler; an unknown handler changes nothing.
  void Unsubscribe(const Handler& handler) {
    std::shared_ptr<const List> current = list_.Load();
    std::shared_ptr<const List> next;
    do {
      if (!current) return;
      size_t found = current->size();
      for (size_t i = current->size(); i-- > 0;)
        if ((*current)[i] == handler) {
          found = i;
          break;
        }
      if (found == current->size()) return;
      if (current->size() == 1) {
        next = nullptr;
      } else {
        auto built = std::make_shared<List>();
        built->reserve(current->size() - 1);
        for (size_t i = 0; i < current->size(); ++i)
          if (i != found) built->push_back((*current)[i]);
        next = std::move(built);
      }
    } while (!list_.CompareExchange(current, std::move(next)));
  }

  Multicast& operator+=(const Handler& handler) {
    Subscribe(handler);
    return *this;
  }
  Multicast& operator-=(const Handler& handler) {
    Unsubscribe(handler);
    return *this;
  }

  // Runs every handler of the current list in subscription order.
  void Invoke(Args... args) const {
    const std::shared_ptr<const List> snapshot = list_.Load();
    if (!snapshot) return;
    for (const Handler& handler : *snapshot) handler(static_cast<Args>(args)...);
  }
  void operator()(Args... args) const { Invoke(static_cast<Args>(args)...); }

  // The current registrations, in order (a copy: it does not follow later changes).
  [[nodiscard]] List Handlers() const {
    const std::shared_ptr<const List> snapshot = list_.Load();
    return snapshot ? *snapshot : List{};
  }
  [[nodiscard]] size_t Count() const {
    const std::shared_ptr<const List> snapshot = list_.Load();
    return snapshot ? snapshot->size() : 0;
  }
  [[nodiscard]] bool Empty() const { return Count() == 0; }

  // Drops every registration at once.
  void Clear() { list_.Store(nullptr); }

 private:
  SharedSlot<const List> list_;
};

// An event: anyone may subscribe and unsubscribe, only the owner `Raiser` may raise it.
template <typename Handler, typename Raiser>
class Event {
 public:
  constexpr Event() noexcept = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Subscribe(const Handler& handler) { handlers_.Subscribe(handler); }
  void Unsubscribe(const Handler& handler) { handlers_.Unsubscribe(handler); }
  Event& operator+=(const Handler& handler) {
    Subscribe(handler);
    return *this;
  }
  Event& operator-=(const Handler& handler) {
    Unsubscribe(handler);
    return *this;
  }
  [[nodiscard]] size_t Count() const { return handlers_.Count(); }
  [[nodiscard]] typename Multicast<Handler>::List Handlers() const { return handlers_.Handlers(); }

 private:
  friend Raiser;
  template <typename... Args>
  void Raise(Args&&... args) const {
    handlers_.Invoke(std::forward<Args>(args)...);
  }
  void Clear() { handlers_.Clear(); }
  Multicast<Handler> handlers_;
};
