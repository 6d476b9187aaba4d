// The desktop window back-end: a resizable, high-DPI aware SDL window whose renderer shows
// the 1920x1080 landscape design screen scaled to fit and letterboxed, drawn at the drawable's
// full pixel size on high-DPI screens; mouse and touch events become pointer events and keys
// key events of the input service, window focus and minimising become the application's focus
// and pause notifications (each change once), the engine's WindowControl service reaches its
// fullscreen switch, closing the window quits. Main thread.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/render/render_target.h"

namespace engine {

class Engine;
class RenderService;

class SdlWindow final : public RenderTarget {
 public:
  struct Options {
    std::string title = "Loopstage";
    int width = 1280;  // the window's starting size; the design screen stays 1920x1080
    int height = 720;
    bool vsync = true;
    // The software renderer: the same pixels as the offscreen back-end, and no GPU needed.
    bool softwareRenderer = false;
    bool hidden = false;
    bool fullscreen = false;  // over the whole display, at the screen's own resolution
    // Install restores the size and fullscreen state the player left the window in, and the
    // window keeps them up to date, in the engine's Preferences ("window.width",
    // "window.height", "window.fullscreen") when that service is there.
    bool remember = true;
    // A window larger than the display's usable area opens shrunk to fit it (FitToDisplay);
    // off, it opens at exactly the size asked for.
    bool fitDisplay = true;
  };

  // The size a window of `width` x `height` opens at on a display whose usable area is
  // `areaWidth` x `areaHeight`: unchanged when it fits, else shrunk, keeping its shape, to 90%
  // of the area (a small or portrait display still shows the whole window).
  [[nodiscard]] static std::pair<int, int> FitToDisplay(int width, int height, int areaWidth,
                                                        int areaHeight);

  // Null (and an error line) when SDL cannot open a window here.
  [[nodiscard]] static std::unique_ptr<SdlWindow> Open(const Options& requested);
  // Opens the window and installs it with the visual services and the event pump on
  // `engine`; null when the window cannot be opened.
  static RenderService* Install(Engine& engine, const Options& requested);
  // Runs frames until the engine quits, holding the clock's target frame rate when vertical
  // sync does not pace the frames.
  static void Run(Engine& engine);

  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  [[nodiscard]] SDL_Renderer* Renderer() override;
  [[nodiscard]] int Width() const override;
  [[nodiscard]] int Height() const override;
  void Present() override;
  // The window's pixels at its own output size.
  [[nodiscard]] std::shared_ptr<Texture> ReadPixels() override;

  // Fullscreen on or off (remembered as above): the window without its border over the whole
  // display it is on, and back to the place and size it had before.
  void SetFullscreen(bool fullscreen);
  [[nodiscard]] bool Fullscreen() const;
  // The window's size in screen coordinates (not the 1920x1080 design screen).
  [[nodiscard]] int WindowWidth() const;
  [[nodiscard]] int WindowHeight() const;

  // Drawable pixels per screen coordinate (2 on a doubled high-DPI screen, else 1).
  [[nodiscard]] float PixelDensity() const;

  // Takes every waiting window event and hands it to `engine`'s services.
  void PumpEvents(Engine& engine);

 private:
  SdlWindow();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
