// The two sounds the session and the stage start themselves: the main music once loading is
// over, and the drop sound of a placed figure. The music and sound managers implement it and the
// composition root hands it to GameManager; without one nothing plays. Main thread.
#pragma once

class SessionAudio {
 public:
  virtual ~SessionAudio() = default;
  virtual void PlayMainMusic(float volume) = 0;
  virtual void PlayCharacterDrop(float volume) = 0;
};
