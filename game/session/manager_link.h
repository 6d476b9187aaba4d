// What the session controller needs from the application controller: whether the loading
// overlay is still up, and the in-game flag. A composition root that links them itself hands
// one to GameManager; without one GameManager looks for the application controller in the
// scene. Main thread.
#pragma once

class ManagerLink {
 public:
  virtual ~ManagerLink() = default;
  [[nodiscard]] virtual bool IsLoading() const = 0;
  virtual void SetIngame(bool ingame) = 0;
};
