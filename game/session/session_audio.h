// The two sounds the session and the stage start themselves: the main music once loading is
// over, and the drop sound of a placed figure. A composition root that routes them itself hands
// one to GameManager; without one they go to the music and sound managers. Main thread.
#pragma once

class SessionAudio {
 public:
  virtual ~SessionAudio() = default;
  virtual void PlayMainMusic(float volume) = 0;
  virtual void PlayCharacterDrop(float volume) = 0;
};
