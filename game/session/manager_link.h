// What the session controller needs from the application controller: whether the loading
// overlay is still up, and the in-game flag. The application controller implements it and the
// composition root hands it to GameManager; a scene without one simply has none. Main thread.
#pragma once

class ManagerLink {
 public:
  virtual ~ManagerLink() = default;
  [[nodiscard]] virtual bool IsLoading() const = 0;
  virtual void SetIngame(bool ingame) = 0;
};
