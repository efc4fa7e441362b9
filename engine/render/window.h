#pragma once
// Window: the game's SDL window with its OpenGL 3.3 core context.
//
// It plugs into the world when made: it listens to the input system's events (resizes, minimising),
// keeps the Screen (engine/core/screen.h) set to the drawable size in pixels (which is larger than
// the window's size in points on a high-DPI screen), and turns on the render system's drawing. The run
// loop calls AfterFrame and Present once per frame, after World::RunFrame has drawn everything.
//
// Fullscreen toggles with F11 and with Alt+Enter. Closing the window quits (the input system turns
// SDL's quit event into World::RequestQuit).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

struct SDL_Window;

namespace engine {

class World;

// Whether a GL_RENDERER text names a software rasteriser (Mesa's llvmpipe, softpipe, swrast).
bool IsSoftwareRendererName(const std::string& renderer);

struct WindowOptions {
  int width = 1280;  // points, 64..16384
  int height = 720;
  bool fullscreen = false;  // desktop-sized, borderless
  bool vsync = true;
  int msaaSamples = 4;                  // asked for; without it the window opens without multisampling
  bool msaaOnSoftwareRenderer = false;  // software rasterisers (Mesa's llvmpipe) skip it unless asked
  std::string title = "Emberwake";
};

class Window {
 public:
  // The window, or nullptr (logged) when there is no display or no GL 3.3 context to be had.
  static std::unique_ptr<Window> Create(World& world, const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  Vec2 DrawableSize() const;
  // The window's size in points (what WindowOptions' width and height ask for).
  void SizeInPoints(int& width, int& height) const;
  bool IsMinimised() const { return minimised_; }
  bool IsFullscreen() const;
  void SetFullscreen(bool fullscreen);
  int MsaaSamples() const { return samples_; }

  // Handles this frame's window keys (F11, Alt+Enter). Call after World::RunFrame.
  void AfterFrame();
  // While minimised, sleeps until an event arrives or 100 ms pass, so that a hidden game does
  // not spin a core. Returns at once otherwise.
  void WaitWhileMinimised();
  // Reads the frame drawn so far (call before Present): RGBA8, rows top first, alpha 255.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
  void Present();

 private:
  Window(World& world, SDL_Window* window, void* context, int samples);
  void UpdateSize();

  World& world_;
  SDL_Window* window_;
  void* context_;  // SDL_GLContext
  int samples_;
  int listener_ = 0;
  bool minimised_ = false;
};

}  // namespace engine
