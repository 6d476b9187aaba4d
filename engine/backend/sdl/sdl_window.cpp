#include "engine/backend/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/window_control.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/render/render_service.h"
#include "engine/render/texture.h"
#include "engine/ui/screen.h"

namespace engine {
namespace {

constexpr const char* kWidthKey = "window.width";
constexpr const char* kHeightKey = "window.height";
constexpr const char* kFullscreenKey = "window.fullscreen";

// A remembered size is kept within what any desktop can show.
SdlWindow::Options Remembered(SdlWindow::Options options, const Preferences& prefs) {
  options.width = std::clamp(prefs.GetInt(kWidthKey, options.width), 320, 16384);
  options.height = std::clamp(prefs.GetInt(kHeightKey, options.height), 180, 16384);
  options.fullscreen = prefs.GetInt(kFullscreenKey, options.fullscreen ? 1 : 0) != 0;
  return options;
}

KeyCode FromSdl(SDL_Keycode sym) {
  if (sym >= SDLK_a && sym <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
  if (sym >= SDLK_F1 && sym <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (sym - SDLK_KP_1));
  switch (sym) {
    case SDLK_KP_0:
      return KeyCode::Keypad0;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_RETURN:
    case SDLK_RETURN2:
      return KeyCode::Return;
    case SDLK_KP_ENTER:
      return KeyCode::KeypadEnter;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:  // a phone's back button
      return KeyCode::Escape;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_END:
      return KeyCode::End;
    case SDLK_PAGEUP:
      return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
      return KeyCode::PageDown;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    default:
      return KeyCode::None;
  }
}

}  // namespace

struct SdlWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool mouseHeld = false;
  Preferences* prefs = nullptr;  // where size and fullscreen are remembered; may be null
  // Fullscreen is a borderless window laid over the whole display, with the place and size to
  // go back to.
  bool fullscreen = false;
  int windowedX = 0, windowedY = 0, windowedW = 0, windowedH = 0;
  // What the application was last told, so each change is announced once: un-maximising a
  // window is not a resume, and a second focus event for a focused window is not news.
  bool paused = false;
  bool focused = true;

  void NotifyPause(Engine& engine, bool paused);
  void NotifyFocus(Engine& engine, bool focused);

  // One kind of event each, from PumpEvents.
  void OnWindowEvent(Engine& engine, const SDL_WindowEvent& event);
  static void OnKey(Input& input, const SDL_KeyboardEvent& event);
  void OnMouse(Input& input, const SDL_Event& event);
  void OnFinger(Input& input, const SDL_TouchFingerEvent& event) const;
};

SdlWindow::SdlWindow() : impl_(std::make_unique<Impl>()) {}

SdlWindow::~SdlWindow() {
  if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::pair<int, int> SdlWindow::FitToDisplay(int width, int height, int areaWidth, int areaHeight) {
  if (areaWidth <= 0 || areaHeight <= 0 || (width <= areaWidth && height <= areaHeight))
    return {width, height};
  const double scale = 0.9 * std::min(static_cast<double>(areaWidth) / width,
                                      static_cast<double>(areaHeight) / height);
  return {std::max(1, static_cast<int>(width * scale)),
          std::max(1, static_cast<int>(height * scale))};
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const Options& requested) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error("[SdlWindow] no video: {}", SDL_GetError());
    return nullptr;
  }
  Options options = requested;
  SDL_Rect area{};
  if (options.fitDisplay && SDL_GetDisplayUsableBounds(0, &area) == 0)
    std::tie(options.width, options.height) =
        FitToDisplay(options.width, options.height, area.w, area.h);
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  // Shown once it has its renderer: making one may build the window anew, hiding it and
  // showing it again, which would reach the game as a trip to the background and back.
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  // Centred on the first display, so it opens inside it.
  w->impl_->window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                       SDL_WINDOWPOS_CENTERED_DISPLAY(0), options.width, options.height, flags);
  if (!w->impl_->window) {
    Log::Error("[SdlWindow] cannot open a window: {}", SDL_GetError());
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  Uint32 rflags = options.softwareRenderer ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  if (options.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
  w->impl_->renderer = SDL_CreateRenderer(w->impl_->window, -1, rflags);
  if (!w->impl_->renderer && !options.softwareRenderer) {
    Log::Warning("[SdlWindow] no accelerated renderer ({}); drawing in software", SDL_GetError());
    w->impl_->renderer = SDL_CreateRenderer(w->impl_->window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!w->impl_->renderer) {
    Log::Error("[SdlWindow] cannot create a renderer: {}", SDL_GetError());
    return nullptr;
  }
  if (!options.hidden) SDL_ShowWindow(w->impl_->window);
  // Opened at its windowed size first, so leaving fullscreen has somewhere to go back to.
  if (options.fullscreen) w->SetFullscreen(true);
  // The design screen, scaled to the window and letterboxed; pointer events arrive in it.
  // On a high-DPI screen the renderer draws at the drawable's full pixel size (larger than the
  // window's size in screen coordinates), so the design screen is scaled once, to real pixels.
  SDL_RenderSetLogicalSize(w->impl_->renderer, Screen::kDesignWidth, Screen::kDesignHeight);
  int pw = 0;
  int ph = 0;
  SDL_GetRendererOutputSize(w->impl_->renderer, &pw, &ph);
  Log::Info("[SdlWindow] {}x{} window, {}x{} pixels", w->WindowWidth(), w->WindowHeight(), pw, ph);
  return w;
}

RenderService* SdlWindow::Install(Engine& engine, const Options& requested) {
  Preferences* prefs = requested.remember ? engine.GetService<Preferences>() : nullptr;
  const Options options = prefs ? Remembered(requested, *prefs) : requested;
  std::unique_ptr<SdlWindow> window = Open(options);
  if (!window) return nullptr;
  window->impl_->prefs = prefs;
  SdlWindow& ref = *window;
  WindowControl::Of(engine).Attach(
      {[&ref] { return ref.Fullscreen(); }, [&ref](bool on) { ref.SetFullscreen(on); }});
  RenderService& service = RenderService::Install(engine, std::move(window));
  // The window's events are pumped at the start of the input service's refresh, so they are
  // this frame's input whichever service was added first.
  auto* input = engine.GetService<Input>();
  if (!input) input = &engine.AddService<Input>();
  input->AddSource([&engine, &ref](Input&) { ref.PumpEvents(engine); });
  engine.GetClock().vSyncCount = options.vsync ? 1 : 0;
  return &service;
}

void SdlWindow::Run(Engine& engine) {
  while (engine.IsRunning()) {
    const Uint64 start = SDL_GetPerformanceCounter();
    engine.Frame();
    const Clock& clock = engine.GetClock();
    if (clock.vSyncCount == 0 && clock.targetFrameRate > 0) {
      const double budget = 1.0 / clock.targetFrameRate;
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
      if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
    }
  }
}

SDL_Renderer* SdlWindow::Renderer() {
  return impl_->renderer;
}
int SdlWindow::Width() const {
  return Screen::kDesignWidth;
}
int SdlWindow::Height() const {
  return Screen::kDesignHeight;
}
void SdlWindow::Present() {
  SDL_RenderPresent(impl_->renderer);
}

void SdlWindow::SetFullscreen(bool fullscreen) {
  SDL_Window* window = impl_->window;
  if (fullscreen == impl_->fullscreen) return;
  // A borderless window over the display rather than SDL's desktop fullscreen: without a
  // window manager to honour that request the window kept its size (and SDL, believing it
  // resized, drew for another), and coming back SDL restored the display's size as the
  // window's. Window managers show a borderless window the size of the display full screen.
  if (fullscreen) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) {
      Log::Warning("[SdlWindow] cannot go fullscreen: {}", SDL_GetError());
      return;
    }
    SDL_GetWindowPosition(window, &impl_->windowedX, &impl_->windowedY);
    SDL_GetWindowSize(window, &impl_->windowedW, &impl_->windowedH);
    impl_->fullscreen = true;
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
  } else {
    impl_->fullscreen = false;
    SDL_SetWindowBordered(window, SDL_TRUE);
    if (impl_->windowedW > 0) {
      SDL_SetWindowSize(window, impl_->windowedW, impl_->windowedH);
      SDL_SetWindowPosition(window, impl_->windowedX, impl_->windowedY);
    }
  }
  Log::Info("[SdlWindow] fullscreen {}: {}x{} window", fullscreen ? "on" : "off", WindowWidth(),
            WindowHeight());
  if (impl_->prefs) impl_->prefs->SetInt(kFullscreenKey, fullscreen ? 1 : 0);
}

bool SdlWindow::Fullscreen() const {
  return impl_->fullscreen;
}

float SdlWindow::PixelDensity() const {
  int pw = 0;
  int ww = 0;
  SDL_GetRendererOutputSize(impl_->renderer, &pw, nullptr);
  SDL_GetWindowSize(impl_->window, &ww, nullptr);
  return ww > 0 && pw > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
}

void SdlWindow::Impl::NotifyPause(Engine& engine, bool nowPaused) {
  if (nowPaused == paused) return;
  paused = nowPaused;
  engine.RequestPause(nowPaused);
}

void SdlWindow::Impl::NotifyFocus(Engine& engine, bool nowFocused) {
  if (nowFocused == focused) return;
  focused = nowFocused;
  engine.RequestFocus(nowFocused);
  // Keys held when the keyboard went elsewhere would otherwise stay down for ever.
  if (!nowFocused)
    if (auto* input = engine.GetService<Input>()) input->ReleaseAllKeys();
}

int SdlWindow::WindowWidth() const {
  int w = 0;
  SDL_GetWindowSize(impl_->window, &w, nullptr);
  return w;
}

int SdlWindow::WindowHeight() const {
  int h = 0;
  SDL_GetWindowSize(impl_->window, nullptr, &h);
  return h;
}

std::shared_ptr<Texture> SdlWindow::ReadPixels() {
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(impl_->renderer, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
  // Read the whole output, letterbox bars included: the viewport would crop them.
  SDL_Rect viewport;
  SDL_RenderGetViewport(impl_->renderer, &viewport);
  SDL_RenderSetLogicalSize(impl_->renderer, 0, 0);
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  const int ok =
      SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4);
  SDL_RenderSetLogicalSize(impl_->renderer, Screen::kDesignWidth, Screen::kDesignHeight);
  if (ok != 0) {
    Log::Warning("[SdlWindow] read-back failed: {}", SDL_GetError());
    return nullptr;
  }
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return std::make_shared<Texture>(w, h, std::move(rgba));
}

void SdlWindow::Impl::OnWindowEvent(Engine& engine, const SDL_WindowEvent& event) {
  // Like a phone app: out of sight (minimised or hidden) is paused, back in sight resumes;
  // the keyboard going to another window is a loss of focus.
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      NotifyFocus(engine, true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      NotifyFocus(engine, false);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      NotifyPause(engine, true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      NotifyPause(engine, false);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // The windowed size is what comes back next time; fullscreen and maximised sizes are
      // the screen's, not the player's choice.
      if (prefs && !fullscreen &&
          (SDL_GetWindowFlags(window) &
           (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) == 0) {
        prefs->SetInt(kWidthKey, event.data1);
        prefs->SetInt(kHeightKey, event.data2);
      }
      break;
    default:
      break;
  }
}

void SdlWindow::Impl::OnKey(Input& input, const SDL_KeyboardEvent& event) {
  const KeyCode key = FromSdl(event.keysym.sym);
  if (key == KeyCode::None) return;
  if (event.type == SDL_KEYDOWN)
    input.KeyDown(key, event.repeat != 0);
  else
    input.KeyUp(key);
}

void SdlWindow::Impl::OnMouse(Input& input, const SDL_Event& e) {
  // Mouse coordinates are already in the logical (design) screen. Mouse events that SDL makes
  // up from touches are skipped: the touches themselves arrive as finger events.
  auto fromLogical = [](int x, int y) {
    return Vec2{static_cast<float>(x), static_cast<float>(Screen::kDesignHeight - y)};
  };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
        mouseHeld = true;
        input.PointerDown(Input::kMouseFinger, fromLogical(e.button.x, e.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) {
        const Vec2 p = fromLogical(e.motion.x, e.motion.y);
        if (mouseHeld)
          input.PointerMove(Input::kMouseFinger, p);
        else
          input.MouseMove(p);
      }
      break;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which != SDL_TOUCH_MOUSEID) {
        const auto notches = static_cast<float>(e.wheel.y != 0 ? e.wheel.y : e.wheel.x);
        input.MouseWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseHeld) {
        mouseHeld = false;
        input.PointerUp(Input::kMouseFinger, fromLogical(e.button.x, e.button.y));
      }
      break;
    default:
      break;
  }
}

void SdlWindow::Impl::OnFinger(Input& input, const SDL_TouchFingerEvent& event) const {
  // Touches come in fractions of the window; the design screen is letterboxed inside it.
  int ww = 0;
  int wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  float lx = 0;
  float ly = 0;
  SDL_RenderWindowToLogical(renderer, static_cast<int>(event.x * static_cast<float>(ww)),
                            static_cast<int>(event.y * static_cast<float>(wh)), &lx, &ly);
  const Vec2 p{lx, static_cast<float>(Screen::kDesignHeight) - ly};
  const int finger = static_cast<int>(event.fingerId & 0x7FFFFFFF);
  if (event.type == SDL_FINGERDOWN) input.PointerDown(finger, p);
  if (event.type == SDL_FINGERMOTION) input.PointerMove(finger, p);
  if (event.type == SDL_FINGERUP) input.PointerUp(finger, p);
}

void SdlWindow::PumpEvents(Engine& engine) {
  auto* input = engine.GetService<Input>();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        engine.Quit();
        break;
      case SDL_WINDOWEVENT:
        impl_->OnWindowEvent(engine, e.window);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        impl_->NotifyPause(engine, true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        impl_->NotifyPause(engine, false);
        break;
      case SDL_DROPFILE:
        if (e.drop.file) {
          if (input) input->FileDropped(e.drop.file);
          SDL_free(e.drop.file);
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (input) impl_->OnKey(*input, e.key);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEMOTION:
      case SDL_MOUSEWHEEL:
      case SDL_MOUSEBUTTONUP:
        if (input) impl_->OnMouse(*input, e);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        if (input) impl_->OnFinger(*input, e.tfinger);
        break;
      default:
        break;
    }
  }
}

}  // namespace engine
