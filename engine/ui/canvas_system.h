#pragma once
// CanvasSystem: lays out, routes input to and draws every Canvas. One per World, made on first use
// (world.System<CanvasSystem>()); its Order() puts it after the 3D renderer, so whatever order the
// app makes the systems in, the canvas draws over the scene in step 7.
//
// Per frame:
//   step 1 (OnInput, after the InputSystem): delivers presses, releases, keyboard focus moves (Tab,
//          Shift+Tab, arrows), Enter, and typing into the field being edited, and marks the
//          selectable under the mouse as hovered. Button operations and end-edit callbacks run
//          here. It lays out first whenever that can matter: there are touches, presses, key
//          events or a keyboard focus, the mouse moved, the screen changed size, or a canvas is
//          new since the last layout. An idle frame is laid out once, in step 7.
//   step 7 (OnRender): lays out again (after the late-frame handlers moved things), builds the
//          frame's geometry — with or without a window, unless SetBuildsGeometry(false) says that
//          nothing will draw it (headless runs: then step 7 does nothing) — and, when a GL context is current
//          (SDL_GL_GetCurrentContext()), draws it with its own small batch renderer over what the
//          3D renderer left in the bound framebuffer. Presenting the frame (swapping buffers) is
//          the window's business and must come after this, in step 8.
//
// Layout visits each canvas top-down: a rect is placed in its parent's rect, a VerticalList
// arranges its rows before they are placed, opacity groups multiply down the branch. Drawing
// order is the same walk: parents before children, children in child order, canvases by sort
// order; input goes the other way, the topmost element first. The selectable showing the keyboard's
// focus gets its focus ring (Selectable::AddFocusRing) after its children.

#include <SDL_events.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Canvas;
class CanvasRenderer;
class FontLibrary;
class GameObject;
class GlyphCache;
class InputField;
class InputSystem;
class Screen;
class Selectable;
class SpriteLibrary;
class UiAtlas;

class CanvasSystem : public WorldSystem {
 public:
  explicit CanvasSystem(World& world);
  ~CanvasSystem() override;

  int Order() const override { return kCanvasOrder; }

  // The screen the canvases lay out on and draw to is the Screen's (engine/core/screen.h).

  // --- shared resources ---
  UiAtlas& Atlas() { return *atlas_; }
  FontLibrary& Fonts() { return *fonts_; }
  GlyphCache& Glyphs() { return *glyphs_; }
  SpriteLibrary& Sprites() { return *sprites_; }

  // --- layout and hit testing ---
  // Lays every canvas out now and refreshes what input sees.
  void Layout();
  // The topmost element under a screen point that takes input, as of the last layout; nullptr
  // when the point hits nothing (or only faded-out branches).
  GameObject* ElementAt(Vec2 pixels) const;
  // The Button or InputField a press at this point goes to (interactable or not), or nullptr.
  Selectable* SelectableAt(Vec2 pixels) const;
  // The interactable selectable under the mouse, as of this frame's input; nullptr when the mouse
  // is over none, or not over the window.
  Selectable* Hovered() const;

  // --- keyboard focus ---
  Selectable* Focused() const;
  // `visible` shows the focus tint (keyboard navigation does; a press does not).
  void SetFocus(Selectable* selectable, bool visible = true);
  InputField* Editing() const;
  // What the arrow keys and Enter do, for other devices (a gamepad's d-pad and South button): moves
  // the focus toward a direction (the first move only shows where it is), and presses the focused
  // control if the focus was shown and the control is interactable. Ignored while a field is edited.
  void NavigateFocus(Vec2 direction);
  void SubmitFocus();

  // --- drawing ---
  // Off: step 7 neither lays out nor builds geometry, so Geometry() stays empty. Step 1 still lays
  // out whenever input, a new canvas or a new screen size needs it, so presses land where they
  // would; elements keep the places their own setters and their parents' transforms give them, and
  // Layout() lays everything out on demand. For runs where nothing draws the canvas (headless).
  void SetBuildsGeometry(bool builds) { buildsGeometry_ = builds; }
  bool BuildsGeometry() const { return buildsGeometry_; }
  // The geometry of the last step 7.
  const UiDrawList& Geometry() const { return drawList_; }
  // Draw calls the last frame took (batches; one per change of atlas page).
  int DrawCallCount() const { return static_cast<int>(drawList_.Batches().size()); }
  // Graphics drawn in the last frame.
  int DrawnGraphicCount() const { return drawnGraphics_; }

  void OnInput() override;
  void OnRender() override;

  // --- called by canvases and input fields ---
  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);
  void OnEditingBegan(InputField& field);
  void OnEditingEnded(InputField& field);

 private:
  struct HitEntry {
    GameObject* object;
    Mat4 world;  // the element's local units to screen pixels (inverted only when hit-tested)
    UiRectBox rect;
    Selectable* selectable;  // the nearest enabled selectable at or above the element
  };
  struct NavEntry {
    Selectable* selectable;
    Vec2 centre;  // screen pixels
  };
  struct Press {
    int64_t touch;
    Ref<Selectable> target;  // none when the press went to nothing pressable
  };
  // A key press (repeats included) or typed text, in the order SDL reported them.
  struct KeyEvent {
    int scancode;  // 0 for text
    bool shift;
    bool alt;
    char text[32];
  };
  struct Visit {
    Mat4 world;
    UiRectBox rect;
    float alpha;
    bool interactable;
    bool settling;
    bool takesInput;
    Selectable* selectable;
  };

  void Walk(bool draw);
  void VisitNode(GameObject& object, const Visit& parent, bool draw);
  const HitEntry* HitAt(Vec2 pixels) const;
  bool InputNeedsLayout(const InputSystem* input) const;

  void HandlePointers(InputSystem& input);
  void UpdateHover(const InputSystem* input);
  void BeginPress(int64_t touch, Vec2 at);
  void EndPress(int64_t touch, Vec2 at);
  void HandleKeys(InputSystem& input);
  void MoveFocus(int step);
  void MoveFocusToward(Vec2 direction);
  void DropLostFocus();

  const Screen& screen_;
  std::unique_ptr<UiAtlas> atlas_;
  std::unique_ptr<FontLibrary> fonts_;
  std::unique_ptr<GlyphCache> glyphs_;
  std::unique_ptr<SpriteLibrary> sprites_;

  std::vector<Ref<Canvas>> canvases_;
  std::vector<Canvas*> order_;  // scratch: live canvases in drawing order
  std::vector<HitEntry> hits_;  // in drawing order
  std::vector<NavEntry> navigable_;
  std::vector<Press> presses_;
  std::vector<KeyEvent> keyEvents_;
  int listener_ = 0;
  bool layoutDue_ = true;   // a canvas came since the last walk
  Vec2 walkedScreen_{0.0f};  // the screen size of the last walk

  Ref<Selectable> focused_;
  bool focusVisible_ = false;
  Ref<Selectable> hovered_;
  Vec2 walkedPointer_{-1.0f};  // the mouse's position at the last walk
  Ref<InputField> editing_;

  UiDrawList drawList_;
  bool buildsGeometry_ = true;
  int drawnGraphics_ = 0;
  std::unique_ptr<CanvasRenderer> renderer_;
  void* rendererContext_ = nullptr;  // the SDL_GLContext the renderer's objects belong to
};

}  // namespace engine
