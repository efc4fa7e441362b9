#pragma once
// InputSystem: touches, keys and text typed this frame, read in step 1 of the frame.
//
// Positions are screen pixels with the origin at the bottom-left corner, y up. The left mouse
// button held counts as one touch (id kMouseTouchId); touch-screen fingers are touches of their own
// (SDL's emulation of one from the other is switched off). With a window, the system pumps SDL's
// event queue and hands every event to the listeners (the window, the canvas); without one
// (headless, tests) it takes injected events, which follow exactly the same path. SDL's top-left
// window coordinates and normalised finger positions are turned into pixels with the Screen's size
// (engine/core/screen.h) at the moment each event is handled.
//
// The window counts as focused while it holds the keyboard focus and is not minimised; a run with no
// window keeps the focus unless a test injects its loss.
//
// Each frame also notes which kind of device gave its last meaningful input (SourceThisFrame): a key
// pressed (a repeat is none), the mouse moved, pressed or wheeled, a finger put down. Gamepads are
// read by the InputActionSystem, which adds them to that (InputActionSystem::LastSource).

#include <SDL_events.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

// Keys by their position on the keyboard (SDL scancode values).
enum class Key : int {
  kUnknown = 0,
  kA = 4, kB, kC, kD, kE, kF, kG, kH, kI, kJ, kK, kL, kM, kN, kO, kP, kQ, kR, kS, kT, kU, kV, kW, kX, kY, kZ,
  k1 = 30, k2, k3, k4, k5, k6, k7, k8, k9, k0,
  kReturn = 40, kEscape = 41, kBackspace = 42, kTab = 43, kSpace = 44,
  kF1 = 58, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kHome = 74, kPageUp = 75, kDelete = 76, kEnd = 77, kPageDown = 78,
  kRight = 79, kLeft = 80, kDown = 81, kUp = 82,
  kKeypadEnter = 88,
  kLeftCtrl = 224, kLeftShift = 225, kLeftAlt = 226, kRightCtrl = 228, kRightShift = 229, kRightAlt = 230,
};

enum class TouchPhase : uint8_t { kBegan, kMoved, kStationary, kEnded };

// The kinds of device a player plays with, as prompts tell them apart.
enum class InputSource : uint8_t { kKeyboardMouse, kTouch, kGamepad };

struct Touch {
  int64_t id = 0;
  Vec2 position{0.0f};  // pixels, bottom-left origin
  Vec2 delta{0.0f};     // movement since the previous frame
  TouchPhase phase = TouchPhase::kBegan;
  Vec2 startPosition{0.0f};
};

class Screen;

class InputSystem : public WorldSystem {
 public:
  static constexpr int64_t kMouseTouchId = -1;
  static constexpr int kKeyCount = 512;

  explicit InputSystem(World& world);
  int Order() const override { return kInputOrder; }

  // --- touches ---
  // Touches held now, in the order they began. A touch released this frame is no longer here.
  const std::vector<Touch>& Touches() const { return touches_; }
  // Touches released this frame, with the position where they ended.
  const std::vector<Touch>& EndedTouches() const { return ended_; }
  Vec2 PointerPosition() const { return pointer_; }  // the mouse, even without a button held
  // The mouse is over the window: it moved or pressed there (for real or injected) and has not
  // left since. Never true on a touch screen alone, whose fingers are touches of their own.
  bool HasPointer() const { return hasPointer_; }
  float WheelDelta() const { return wheel_; }

  // --- keys ---
  bool KeyDown(Key key) const { return Bit(down_, key); }  // went down this frame
  bool KeyHeld(Key key) const { return Bit(held_, key); }
  bool KeyUp(Key key) const { return Bit(up_, key); }      // went up this frame

  // --- text ---
  void StartTextInput();
  void StopTextInput();
  bool IsTextInputActive() const { return textInput_; }
  const std::string& TextEntered() const { return text_; }      // UTF-8 typed this frame
  const std::string& Composition() const { return composition_; }  // an IME's text being composed

  // --- window focus ---
  bool WindowFocused() const { return hasFocus_ && !minimised_; }
  // WindowFocused() differs from what it was at the end of the previous frame (a loss and a return
  // inside one frame are no change).
  bool FocusChanged() const { return WindowFocused() != wasFocused_; }
  bool FocusLost() const { return FocusChanged() && !WindowFocused(); }
  bool FocusGained() const { return FocusChanged() && WindowFocused(); }

  // --- the device in use ---
  // The kind of device of this frame's last meaningful event; none in a frame without one.
  std::optional<InputSource> SourceThisFrame() const { return sourceThisFrame_; }

  // --- listeners: every event, pumped or injected, in order ---
  using Listener = std::function<void(const SDL_Event&)>;
  int AddListener(Listener listener);
  void RemoveListener(int id);

  // --- injection (headless runs, tests, recorded input): applied at the next OnInput ---
  void InjectPointerDown(int64_t id, Vec2 pixels);
  void InjectPointerMove(int64_t id, Vec2 pixels);
  void InjectPointerUp(int64_t id, Vec2 pixels);
  void InjectKey(Key key, bool down);
  void InjectText(const std::string& utf8);
  // The window's keyboard focus taken away or given back, as SDL reports it.
  void InjectFocus(bool focused);
  void InjectEvent(const SDL_Event& event);

  void OnInput() override;

 private:
  static bool Bit(const std::array<bool, kKeyCount>& set, Key key) {
    const int k = static_cast<int>(key);
    return k >= 0 && k < kKeyCount && set[static_cast<size_t>(k)];
  }
  void Handle(const SDL_Event& e);
  // SDL window coordinates (points, top-left origin) to our pixels.
  Vec2 FromWindow(uint32_t windowId, float x, float y) const;
  void PointerDown(int64_t id, Vec2 p);
  void PointerMove(int64_t id, Vec2 p);
  void PointerUp(int64_t id, Vec2 p);

  const Screen& screen_;
  std::vector<Touch> touches_;
  std::vector<Touch> ended_;
  std::vector<SDL_Event> injected_;
  std::vector<SDL_Event> pumping_;  // scratch
  std::array<bool, kKeyCount> held_{};
  std::array<bool, kKeyCount> down_{};
  std::array<bool, kKeyCount> up_{};
  std::vector<std::pair<int, Listener>> listeners_;
  int nextListener_ = 1;
  std::string text_;
  std::string composition_;
  Vec2 pointer_{0.0f};
  float wheel_ = 0.0f;
  std::optional<InputSource> sourceThisFrame_;
  bool textInput_ = false;
  bool hasPointer_ = false;
  bool hasFocus_ = true;
  bool minimised_ = false;
  bool wasFocused_ = true;
};

}  // namespace engine
