#pragma once
// Real gamepads for tests without one: SDL's dummy video driver stands in for the window (the
// InputActionSystem starts SDL's game controllers once video runs), SDL's virtual joysticks for
// the pads, plugged in and pulled out at will and driven axis by axis, button by button.

#include <SDL.h>

#include <cstdlib>

namespace test {

// SDL's video, on the dummy driver, for as long as it lives; ok tells whether it started.
struct DummyVideo {
  DummyVideo() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  ~DummyVideo() {
    if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  DummyVideo(const DummyVideo&) = delete;
  DummyVideo& operator=(const DummyVideo&) = delete;
  bool ok = false;
};

// A virtual game controller with every standard button and axis: its device index, or -1 (see
// SDL_GetError). The InputActionSystem opens it at its next frame.
inline int PlugInPad() {
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Test pad";
  return SDL_JoystickAttachVirtualEx(&desc);
}

// The pad plugged in as `device`, to set its axes and buttons; null once it is pulled out.
inline SDL_Joystick* PadAt(int device) {
  return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
}

}  // namespace test
