#include "engine/render/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {

void AskForContext(int samples) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // silhouettes tint each hidden pixel once
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
}

bool IsSoftwareRenderer(SDL_Window* window, SDL_GLContext context) {
  // glGetString answers for the current context, so this one is made current first. A renderer
  // without a name counts as hardware.
  SDL_GL_MakeCurrent(window, context);
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name && IsSoftwareRendererName(name);
}

}  // namespace

bool IsSoftwareRendererName(const std::string& renderer) {
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "SWR", "Software Rasterizer"}) {
    if (renderer.find(soft) != std::string::npos) return true;
  }
  return false;
}

std::unique_ptr<Window> Window::Create(World& world, const WindowOptions& options) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log::Error(std::string("window: no display (") + SDL_GetError() + ")");
    return nullptr;
  }
  const int width = std::clamp(options.width, 64, 16384);
  const int height = std::clamp(options.height, 64, 16384);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

  // Multisampling first; a driver or display without it gets a plain window instead.
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  int samples = std::clamp(options.msaaSamples, 0, 16);
  // Runs at most twice: both ways of retrying set samples to 0, and with 0 or 1 sample a pass
  // either breaks out or returns nullptr. The window is remade along with the context, because its
  // pixel format is chosen when it is created.
  for (;;) {
    AskForContext(samples);
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                              height, flags);
    if (window) context = SDL_GL_CreateContext(window);
    if (window && context && samples > 1 && !options.msaaOnSoftwareRenderer &&
        IsSoftwareRenderer(window, context)) {
      // A software rasteriser shades every sample's coverage and blends four times the memory: it
      // costs more than the rest of the frame together.
      log::Info("window: multisampling left off on a software renderer");
      SDL_GL_DeleteContext(context);
      SDL_DestroyWindow(window);
      window = nullptr;
      context = nullptr;
      samples = 0;
      continue;
    }
    if (window && context) break;
    // Copied before SDL_DestroyWindow, which may replace the error text.
    const std::string why = SDL_GetError();
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (samples <= 1) {
      log::Error("window: cannot open an OpenGL 3.3 core window (" + why + ")");
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return nullptr;
    }
    log::Info("window: no " + std::to_string(samples) + "x multisampling here (" + why + "); trying without");
    samples = 0;
  }
  SDL_GL_MakeCurrent(window, context);
  // The driver may grant another count than the one asked for, so MsaaSamples reports what the
  // context really has.
  int granted = 0;
  SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &granted);
  if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) {
    log::Info(std::string("window: no vsync (") + SDL_GetError() + ")");
  }
  std::unique_ptr<Window> result(new Window(world, window, context, granted));
  if (granted > 1) glEnable(GL_MULTISAMPLE);
  world.System<RenderSystem>().EnableDrawing();
  return result;
}

Window::Window(World& world, SDL_Window* window, void* context, int samples)
    : world_(world), window_(window), context_(context), samples_(samples) {
  // Events of other windows are told apart by their ID. Unhandled kinds return at once; the rest
  // leave the switch and reach UpdateSize, because visibility and size together decide whether
  // drawing pauses.
  listener_ = world_.System<InputSystem>().AddListener([this](const SDL_Event& e) {
    if (e.type != SDL_WINDOWEVENT || e.window.windowID != SDL_GetWindowID(window_)) return;
    switch (e.window.event) {
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN:
        minimised_ = true;
        break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_SHOWN:
        minimised_ = false;
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESIZED:
        break;
      default:
        return;
    }
    UpdateSize();
  });
  // Sets the first size here, without waiting for an event to bring it.
  UpdateSize();
}

Window::~Window() {
  // The listener captures `this`, so it has to go before the window does. Drawing is switched off
  // while the context still exists.
  if (InputSystem* input = world_.FindSystem<InputSystem>()) input->RemoveListener(listener_);
  if (RenderSystem* render = world_.FindSystem<RenderSystem>()) render->DisableDrawing();
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2 Window::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return Vec2(static_cast<float>(w), static_cast<float>(h));
}

void Window::SizeInPoints(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

void Window::UpdateSize() {
  const Vec2 size = DrawableSize();
  world_.System<Screen>().SetSize(size);
  world_.System<RenderSystem>().SetPaused(minimised_ || size.x < 1.0f || size.y < 1.0f);
}

// SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so one test covers both
// kinds.
bool Window::IsFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::SetFullscreen(bool fullscreen) {
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::Warn(std::string("window: cannot switch fullscreen (") + SDL_GetError() + ")");
  }
  UpdateSize();
}

void Window::AfterFrame() {
  const InputSystem& input = world_.System<InputSystem>();
  // The canvas system skips Enter while Alt is down, so this shortcut does not also press the
  // focused control.
  const bool alt = input.KeyHeld(Key::kLeftAlt) || input.KeyHeld(Key::kRightAlt);
  if (input.KeyDown(Key::kF11) ||
      (alt && (input.KeyDown(Key::kReturn) || input.KeyDown(Key::kKeypadEnter)))) {
    SetFullscreen(!IsFullscreen());
  }
}

void Window::WaitWhileMinimised() {
  // SDL_WaitEventTimeout with no event leaves the event in the queue for the input system.
  if (minimised_) SDL_WaitEventTimeout(nullptr, 100);
}

bool Window::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
  const Vec2 size = DrawableSize();
  width = static_cast<int>(size.x);
  height = static_cast<int>(size.y);
  // On an empty drawable `width` and `height` are already set, but `rgba` keeps its old contents.
  if (width <= 0 || height <= 0) return false;
  const size_t row = static_cast<size_t>(width) * 4;
  rgba.resize(row * static_cast<size_t>(height));
  // Framebuffer 0 is the window's own. Pack alignment 1 keeps the rows tightly packed, as the size
  // of `rgba` assumes: 1280 pixels take 5120 bytes.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // GL reads bottom row first; images store the top row first.
  std::vector<uint8_t> swap(row);
  // Swaps each row with its mirror image. Of 5 rows, 0 and 4 change places, then 1 and 3, and row
  // 2 stays.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
    uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  // Blending leaves arbitrary alpha in the back buffer, so each fourth byte is made opaque.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

}  // namespace engine
