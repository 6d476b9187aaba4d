// The composition root's adapters between the session controller and the application-wide
// singletons: the loading flag of the application controller, and the music and effects
// managers. Looked up at each call, so a scene without one of them plays on. Main thread.
#pragma once

#include "game/session/manager_link.h"
#include "game/session/session_audio.h"

class ApplicationManagerLink final : public ManagerLink {
 public:
  [[nodiscard]] bool IsLoading() const override;
  void SetIngame(bool ingame) override;
};

class ManagerSessionAudio final : public SessionAudio {
 public:
  void PlayMainMusic(float volume) override;
  void PlayCharacterDrop(float volume) override;
};
