// What the game may ask of the window it runs in: fullscreen on or off. A window back-end
// installs the service and attaches its own handlers; without a window (headless runs, tests)
// the service is missing or unattached and every request is a harmless no-op. Main thread.
#pragma once

#include <functional>

#include "engine/core/engine.h"

namespace engine {

class WindowControl final : public EngineService {
 public:
  struct Handlers {
    std::function<bool()> fullscreen;
    std::function<void(bool)> setFullscreen;
  };

  // The back-end's handlers; they must stay valid while the service lives (or be detached).
  void Attach(Handlers handlers) { handlers_ = std::move(handlers); }
  void Detach() { handlers_ = {}; }
  [[nodiscard]] bool Attached() const { return static_cast<bool>(handlers_.setFullscreen); }

  [[nodiscard]] bool Fullscreen() const {
    return handlers_.fullscreen ? handlers_.fullscreen() : false;
  }
  void SetFullscreen(bool fullscreen) {
    if (handlers_.setFullscreen) handlers_.setFullscreen(fullscreen);
  }
  void ToggleFullscreen() { SetFullscreen(!Fullscreen()); }

  // The service of `engine`, added when missing.
  static WindowControl& Of(Engine& engine) {
    if (auto* found = engine.GetService<WindowControl>()) return *found;
    return engine.AddService<WindowControl>();
  }

 private:
  Handlers handlers_;
};

}  // namespace engine
