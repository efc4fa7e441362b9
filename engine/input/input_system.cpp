#include "engine/input/input_system.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/core/screen.h"

namespace engine {

namespace {

// Injected pointer events carry our own ids; a user event type keeps them apart from SDL's.
enum InjectedPointer : int32_t { kInjectedDown = 1, kInjectedMove = 2, kInjectedUp = 3 };
const uint32_t kInjectedPointerEvent = SDL_USEREVENT + 0x3e1;

// Key values index the state arrays directly as scancodes, so these samples stop the build if the
// enum drifts from SDL's numbering.
static_assert(static_cast<int>(Key::kA) == SDL_SCANCODE_A);
static_assert(static_cast<int>(Key::kReturn) == SDL_SCANCODE_RETURN);
static_assert(static_cast<int>(Key::kF11) == SDL_SCANCODE_F11);
static_assert(static_cast<int>(Key::kUp) == SDL_SCANCODE_UP);
static_assert(static_cast<int>(Key::kKeypadEnter) == SDL_SCANCODE_KP_ENTER);
static_assert(static_cast<int>(Key::kRightAlt) == SDL_SCANCODE_RALT);

// The id survives the trip through a pointer, sign included: -1 becomes all one bits, and the cast
// back in Handle gives -1 again.
SDL_Event PointerEvent(int32_t kind, int64_t id, Vec2 p) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = kInjectedPointerEvent;
  e.user.code = kind;
  // x, y and id travel in the two data pointers' bits: no allocation, nothing to free.
  static_assert(sizeof(void*) == 8);
  uint64_t xy = 0;
  float fx = p.x, fy = p.y;
  // x takes the first four bytes and y the next four; Handle unpacks with the same offsets, so
  // change both together.
  std::memcpy(&xy, &fx, 4);
  std::memcpy(reinterpret_cast<char*>(&xy) + 4, &fy, 4);
  e.user.data1 = reinterpret_cast<void*>(static_cast<uintptr_t>(xy));
  e.user.data2 = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
  return e;
}

}  // namespace

InputSystem::InputSystem(World& world) : WorldSystem(world), screen_(world.System<Screen>()) {
  // One finger is one touch and the mouse is the mouse: no synthetic doubles of either.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

// Ids count up from 1 and are not reused, so a stale id cannot remove a newer listener.
int InputSystem::AddListener(Listener listener) {
  const int id = nextListener_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void InputSystem::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void InputSystem::InjectPointerDown(int64_t id, Vec2 pixels) { injected_.push_back(PointerEvent(kInjectedDown, id, pixels)); }
void InputSystem::InjectPointerMove(int64_t id, Vec2 pixels) { injected_.push_back(PointerEvent(kInjectedMove, id, pixels)); }
void InputSystem::InjectPointerUp(int64_t id, Vec2 pixels) { injected_.push_back(PointerEvent(kInjectedUp, id, pixels)); }

// Only type, state and scancode are filled in, which is what Handle needs; a listener that reads
// the key symbol finds zero.
void InputSystem::InjectKey(Key key, bool down) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = static_cast<SDL_Scancode>(key);
  injected_.push_back(e);
}

void InputSystem::InjectText(const std::string& utf8) {
  // SDL splits text into events of at most 31 bytes; keep whole UTF-8 sequences together.
  size_t i = 0;
  while (i < utf8.size()) {
    // With 30 ASCII bytes and then a three-byte character, n starts at 31, byte 31 is a
    // continuation byte, and n drops to 30, so the character opens the next event.
    size_t n = std::min<size_t>(utf8.size() - i, SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
    while (n > 0 && i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) --n;
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    // At most 31 of the 32 bytes are written, and the zeroed event supplies the terminator that
    // Handle relies on.
    std::memcpy(e.text.text, utf8.data() + i, n);
    injected_.push_back(e);
    i += n;
  }
}

void InputSystem::InjectFocus(bool focused) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_WINDOWEVENT;
  e.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  injected_.push_back(e);
}

void InputSystem::InjectEvent(const SDL_Event& event) { injected_.push_back(event); }

void InputSystem::StartTextInput() {
  // The flag is set without a window too, so IsTextInputActive answers the same in headless runs.
  textInput_ = true;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void InputSystem::StopTextInput() {
  textInput_ = false;
  composition_.clear();
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

void InputSystem::OnInput() {
  down_.fill(false);
  up_.fill(false);
  ended_.clear();
  text_.clear();
  wheel_ = 0.0f;
  sourceThisFrame_.reset();
  wasFocused_ = WindowFocused();
  for (Touch& t : touches_) {
    t.phase = TouchPhase::kStationary;
    t.delta = Vec2(0.0f);
  }

  pumping_.clear();
  pumping_.swap(injected_);
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) pumping_.push_back(e);
  }
  for (const SDL_Event& e : pumping_) Handle(e);
}

// On a high-density display, a 800 × 600 window with a 1600 × 1200 drawable maps (100, 50) to x =
// 200 and y = 1200 - 100 = 1100. The scale stays 1 when there is no window or a size is zero,
// which also avoids dividing by zero.
Vec2 InputSystem::FromWindow(uint32_t windowId, float x, float y) const {
  float sx = 1.0f, sy = 1.0f;
  if (SDL_Window* w = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetWindowFromID(windowId) : nullptr) {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
      sx = static_cast<float>(dw) / static_cast<float>(ww);
      sy = static_cast<float>(dh) / static_cast<float>(wh);
    }
  }
  return Vec2(x * sx, screen_.Size().y - y * sy);
}

void InputSystem::PointerDown(int64_t id, Vec2 p) {
  PointerUp(id, p);  // a lost release (focus change) must not leave a stale touch behind
  // Drops any release of this id recorded earlier in the frame, so an id is never in both lists.
  ended_.erase(std::remove_if(ended_.begin(), ended_.end(), [id](const Touch& t) { return t.id == id; }),
               ended_.end());
  Touch t;
  t.id = id;
  t.position = p;
  t.startPosition = p;
  t.phase = TouchPhase::kBegan;
  touches_.push_back(t);
}

// Several moves in one frame add up: 10 to 14 to 20 gives a delta of 10. A touch that began this
// frame keeps kBegan, and an unknown id, such as the mouse with no button held, changes nothing.
void InputSystem::PointerMove(int64_t id, Vec2 p) {
  for (Touch& t : touches_) {
    if (t.id != id) continue;
    t.delta += p - t.position;
    t.position = p;
    if (t.phase != TouchPhase::kBegan) t.phase = TouchPhase::kMoved;
  }
}

void InputSystem::PointerUp(int64_t id, Vec2 p) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
  if (it == touches_.end()) return;
  // Copied before the erase, which invalidates the iterator.
  Touch t = *it;
  t.delta += p - t.position;
  t.position = p;
  t.phase = TouchPhase::kEnded;
  touches_.erase(it);
  ended_.push_back(t);
}

void InputSystem::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      world_.RequestQuit();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int k = e.key.keysym.scancode;
      if (k <= 0 || k >= kKeyCount) break;
      const size_t i = static_cast<size_t>(k);
      if (e.type == SDL_KEYDOWN) {
        if (!held_[i]) {  // key repeat is not a new press
          down_[i] = true;
          sourceThisFrame_ = InputSource::kKeyboardMouse;
        }
        held_[i] = true;
      } else {
        if (held_[i]) up_[i] = true;
        held_[i] = false;
      }
      break;
    }
    case SDL_TEXTINPUT:
      text_ += e.text.text;
      composition_.clear();
      break;
    case SDL_TEXTEDITING:
      composition_ = e.edit.text;
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      pointer_ = FromWindow(e.motion.windowID, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      hasPointer_ = true;
      sourceThisFrame_ = InputSource::kKeyboardMouse;
      PointerMove(kMouseTouchId, pointer_);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      pointer_ = FromWindow(e.button.windowID, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      hasPointer_ = true;
      sourceThisFrame_ = InputSource::kKeyboardMouse;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        PointerDown(kMouseTouchId, pointer_);
      } else {
        PointerUp(kMouseTouchId, pointer_);
      }
      break;
    case SDL_MOUSEWHEEL:
      wheel_ += e.wheel.preciseY;
      sourceThisFrame_ = InputSource::kKeyboardMouse;
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are normalised over the window; fingers get ids of their own (>= 0).
      const Vec2 screen = screen_.Size();
      const Vec2 p(e.tfinger.x * screen.x, (1.0f - e.tfinger.y) * screen.y);
      const int64_t id = static_cast<int64_t>(e.tfinger.fingerId & 0x7fffffffffffffffLL);
      if (e.type == SDL_FINGERDOWN) {
        PointerDown(id, p);
        sourceThisFrame_ = InputSource::kTouch;
      }
      if (e.type == SDL_FINGERMOTION) PointerMove(id, p);
      if (e.type == SDL_FINGERUP) PointerUp(id, p);
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) hasPointer_ = false;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) hasFocus_ = true;
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) minimised_ = true;
      if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
        minimised_ = false;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        hasFocus_ = false;
        // Keys and buttons released while another window had focus never report their release.
        for (size_t i = 0; i < held_.size(); ++i) {
          if (held_[i]) up_[i] = true;
        }
        held_.fill(false);
        while (!touches_.empty()) PointerUp(touches_.front().id, touches_.front().position);
      }
      break;
    default:
      if (e.type == kInjectedPointerEvent) {
        const uint64_t xy = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(e.user.data1));
        float x = 0, y = 0;
        std::memcpy(&x, &xy, 4);
        std::memcpy(&y, reinterpret_cast<const char*>(&xy) + 4, 4);
        const int64_t id = static_cast<int64_t>(reinterpret_cast<uintptr_t>(e.user.data2));
        const Vec2 p(x, y);
        if (id == kMouseTouchId) {
          pointer_ = p;
          hasPointer_ = true;
          sourceThisFrame_ = InputSource::kKeyboardMouse;
        } else if (e.user.code == kInjectedDown) {
          sourceThisFrame_ = InputSource::kTouch;
        }
        if (e.user.code == kInjectedDown) PointerDown(id, p);
        if (e.user.code == kInjectedMove) PointerMove(id, p);
        if (e.user.code == kInjectedUp) PointerUp(id, p);
      }
      break;
  }
  // Index loop: a listener may add another.
  for (size_t i = 0; i < listeners_.size(); ++i) {
    Listener l = listeners_[i].second;
    l(e);
  }
}

}  // namespace engine
