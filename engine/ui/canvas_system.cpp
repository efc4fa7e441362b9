#include "engine/ui/canvas_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/input/input_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/font_library.h"
#include "engine/ui/glyph_cache.h"
#include "engine/ui/input_field.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/vertical_list.h"

namespace engine {

// --------------------------------------------------------------------------------------------
// Set-up

CanvasSystem::CanvasSystem(World& world)
    : WorldSystem(world),
      screen_(world.System<Screen>()),
      atlas_(std::make_unique<UiAtlas>()),
      fonts_(std::make_unique<FontLibrary>()),
      glyphs_(std::make_unique<GlyphCache>(*fonts_, *atlas_)),
      sprites_(std::make_unique<SpriteLibrary>(*atlas_)) {
  // Clearing a vector keeps its capacity, so once these are large enough the repeated walks fill
  // them without allocating.
  hits_.reserve(256);
  navigable_.reserve(64);
  keyEvents_.reserve(32);
  // Key presses with their repeats, and typed text, in the order they came: a held Backspace
  // deletes repeatedly, and "a", Backspace in one frame leaves nothing.
  InputSystem& input = world.System<InputSystem>();
  listener_ = input.AddListener([this](const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN && e.type != SDL_TEXTINPUT) return;
    // Zeroed, so a text event keeps scancode 0; that is how HandleKeys tells typed text from key
    // presses.
    KeyEvent k{};
    if (e.type == SDL_KEYDOWN) {
      k.scancode = e.key.keysym.scancode;
      k.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
      k.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
    } else {
      static_assert(sizeof k.text == sizeof e.text.text);
      std::memcpy(k.text, e.text.text, sizeof k.text - 1);  // k was zeroed: the last byte ends it
    }
    keyEvents_.push_back(k);
  });
}

CanvasSystem::~CanvasSystem() {
  if (InputSystem* input = world_.FindSystem<InputSystem>()) input->RemoveListener(listener_);
  // GL objects can only be deleted in their own context; a context that is gone took them along.
  if (renderer_ && SDL_GL_GetCurrentContext() != rendererContext_) renderer_->Abandon();
}

// Registering a canvas again changes nothing. layoutDue_ makes the next OnInput walk even if it is
// otherwise idle, so a new canvas can take input before it has been drawn.
void CanvasSystem::Register(Canvas& canvas) {
  for (const auto& c : canvases_) {
    if (c.Get() == &canvas) return;
  }
  canvases_.emplace_back(canvas);
  layoutDue_ = true;
}

void CanvasSystem::Unregister(Canvas& canvas) {
  // Also sweeps out references whose canvas is already gone.
  std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
}

// --------------------------------------------------------------------------------------------
// Layout and drawing walk

void CanvasSystem::Layout() { Walk(false); }

void CanvasSystem::Walk(bool draw) {
  layoutDue_ = false;
  walkedScreen_ = screen_.Size();
  if (const InputSystem* input = world_.FindSystem<InputSystem>()) walkedPointer_ = input->PointerPosition();
  hits_.clear();
  navigable_.clear();
  drawnGraphics_ = draw ? 0 : drawnGraphics_;
  order_.clear();
  for (const auto& c : canvases_) {
    if (Canvas* canvas = c.Get(); canvas && canvas->IsActiveAndEnabled()) order_.push_back(canvas);
  }
  // Canvases are few: an insertion sort keeps equal orders in creation order without the
  // scratch buffer std::stable_sort would allocate every frame.
  for (size_t i = 1; i < order_.size(); ++i) {
    for (size_t j = i; j > 0 && order_[j]->SortOrder() < order_[j - 1]->SortOrder(); --j)
      std::swap(order_[j], order_[j - 1]);
  }
  const Visit screen{Mat4(1.0f), UiRectBox{}, 1.0f, true, false, true, nullptr};
  for (Canvas* canvas : order_) VisitNode(canvas->Object(), screen, draw);
}

void CanvasSystem::VisitNode(GameObject& object, const Visit& parent, bool draw) {
  if (!object.ActiveSelf()) return;
  UiRect* rect = object.GetComponent<UiRect>();
  Visit here = parent;
  if (rect && rect->IsActiveAndEnabled()) {
    rect->ApplyLayout(parent.rect);
    here.world = parent.world * object.transform.LocalMatrix();
    if (OpacityGroup* group = rect->Group(); group && group->IsActiveAndEnabled()) {
      here.alpha *= std::clamp(group->Opacity(), 0.0f, 1.0f);
      here.interactable = here.interactable && group->Interactable();
      here.settling = here.settling || group->Settling();
      here.takesInput = here.takesInput && group->BlocksInput();
    }
    // A branch faded out completely is neither drawn nor pressable.
    if (!(here.alpha > 0.0f)) return;
    if (VerticalList* list = rect->List(); list && list->IsActiveAndEnabled()) list->Arrange();
    if (rect->ClippedByLayout()) return;
    here.rect = rect->RectIn(parent.rect);
  } else {
    // An element without a rect passes its parent's rectangle on to its children.
    here.world = parent.world * object.transform.LocalMatrix();
  }

  Selectable* selectable = rect ? rect->GetSelectable() : nullptr;
  if (selectable && !selectable->IsActiveAndEnabled()) selectable = nullptr;
  if (selectable) {
    here.selectable = selectable;
    selectable->SetGroupsAllow(here.interactable);
    selectable->SetSettling(here.settling);
    selectable->ApplyTint();
  }

  bool takesInput = false;
  if (rect) {
    for (UiGraphic* g : rect->Graphics()) {
      if (!g->IsActiveAndEnabled()) continue;
      if (draw) {
        g->AddGeometry(UiDrawContext{drawList_, *this, here.world, here.rect, here.alpha});
        ++drawnGraphics_;
      }
      takesInput = takesInput || g->BlocksInput();
    }
  }
  if (here.takesInput && (takesInput || selectable)) {
    const float det = here.world[0][0] * here.world[1][1] - here.world[0][1] * here.world[1][0];
    if (std::abs(det) > 1e-12f) {
      hits_.push_back({&object, here.world, here.rect, here.selectable});
      if (selectable && selectable->IsInteractable()) {
        navigable_.push_back({selectable, Vec2(here.world * Vec4(here.rect.Center(), 0.0f, 1.0f))});
      }
    }
  }

  for (size_t i = 0; i < object.ChildCount(); ++i) VisitNode(object.Child(i), here, draw);
  if (draw && selectable) {
    const UiDrawContext context{drawList_, *this, here.world, here.rect, here.alpha};
    selectable->AddOverlayGeometry(context);
    selectable->AddFocusRing(context);
  }
}

// Searches backwards, so the element drawn last wins. The point is taken into each element's own
// space, which makes the test right for rotated and scaled elements too; the edges count as
// inside.
const CanvasSystem::HitEntry* CanvasSystem::HitAt(Vec2 pixels) const {
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
    const Vec2 local(glm::inverse(it->world) * Vec4(pixels, 0.0f, 1.0f));
    const Vec2 min = it->rect.min, max = it->rect.Max();
    if (local.x >= min.x && local.y >= min.y && local.x <= max.x && local.y <= max.y) return &*it;
  }
  return nullptr;
}

GameObject* CanvasSystem::ElementAt(Vec2 pixels) const {
  const HitEntry* hit = HitAt(pixels);
  return hit ? hit->object : nullptr;
}

Selectable* CanvasSystem::SelectableAt(Vec2 pixels) const {
  const HitEntry* hit = HitAt(pixels);
  return hit ? hit->selectable : nullptr;
}

void CanvasSystem::OnRender() {
  drawList_.Clear();
  if (!buildsGeometry_) return;
  // Walks even without a GL context, so the hit and focus lists match the frame in that case as
  // well.
  Walk(true);
  SDL_GLContext context = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GL_GetCurrentContext() : nullptr;
  if (!context) return;
  // The old names mean nothing in the new context. They are forgotten before the reset, since the
  // renderer's destructor would otherwise delete objects there.
  if (renderer_ && rendererContext_ != context) {
    renderer_->Abandon();
    renderer_.reset();
  }
  if (!renderer_) {
    renderer_ = std::make_unique<CanvasRenderer>();
    rendererContext_ = context;
  }
  const Vec2 screen = screen_.Size();
  renderer_->Draw(drawList_, *atlas_, static_cast<int>(screen.x), static_cast<int>(screen.y));
}

// --------------------------------------------------------------------------------------------
// Pointer input

bool CanvasSystem::InputNeedsLayout(const InputSystem* input) const {
  if (layoutDue_ || screen_.Size() != walkedScreen_) return true;
  if (!keyEvents_.empty() || !presses_.empty() || focused_) return true;
  if (input && input->HasPointer() && input->PointerPosition() != walkedPointer_) return true;
  if (hovered_ && !(input && input->HasPointer())) return true;  // the mouse left the window
  return input && (!input->Touches().empty() || !input->EndedTouches().empty());
}

void CanvasSystem::OnInput() {
  InputSystem* input = world_.FindSystem<InputSystem>();
  if (InputNeedsLayout(input)) {
    Walk(false);
    DropLostFocus();
    // Only against a fresh walk: what the last one saw may have been removed since. A mouse that
    // did not move keeps its hover until it does.
    UpdateHover(input);
  }
  if (!input) return;
  HandlePointers(*input);
  HandleKeys(*input);
}

Selectable* CanvasSystem::Hovered() const { return hovered_.Get(); }

void CanvasSystem::UpdateHover(const InputSystem* input) {
  Selectable* over = input && input->HasPointer() ? SelectableAt(input->PointerPosition()) : nullptr;
  if (over && !over->IsInteractable()) over = nullptr;
  Selectable* old = hovered_.Get();
  // The same one, unless it was switched off and on under the mouse (which clears its hover).
  if (over == old && (!over || over->IsHovered())) return;
  if (old) {
    old->SetHoverState(false);
    old->ApplyTint();
  }
  hovered_ = Ref<Selectable>(over);
  if (over) {
    over->SetHoverState(true);
    over->ApplyTint();
  }
}

void CanvasSystem::HandlePointers(InputSystem& input) {
  for (const Touch& t : input.Touches()) {
    if (t.phase == TouchPhase::kBegan) {
      BeginPress(t.id, t.position);
      continue;
    }
    for (Press& p : presses_) {
      if (p.touch != t.id) continue;
      if (Selectable* target = p.target.Get())
        target->SetPressState(true, SelectableAt(t.position) == target);
    }
  }
  for (const Touch& t : input.EndedTouches()) {
    const bool tracked =
        std::any_of(presses_.begin(), presses_.end(), [&](const Press& p) { return p.touch == t.id; });
    // A tap that began and ended within one frame.
    if (!tracked) BeginPress(t.id, t.startPosition);
    // Uses the touch's final position, so a quick drag off the control counts as released outside.
    EndPress(t.id, t.position);
  }
}

void CanvasSystem::BeginPress(int64_t touch, Vec2 at) {
  std::erase_if(presses_, [&](const Press& p) { return p.touch == touch; });
  Selectable* target = SelectableAt(at);
  if (InputField* field = editing_.Get(); field && target != field) field->EndEditing();
  if (target && target->TakesPresses()) {
    SetFocus(target, false);
    presses_.push_back({touch, Ref<Selectable>(target)});
    target->SetPressState(true, true);
    target->ApplyTint();
    target->OnPointerDown();
  } else {
    if (!target) SetFocus(nullptr);
    presses_.push_back({touch, {}});
  }
}

void CanvasSystem::EndPress(int64_t touch, Vec2 at) {
  for (size_t i = 0; i < presses_.size(); ++i) {
    if (presses_[i].touch != touch) continue;
    Ref<Selectable> target = presses_[i].target;
    presses_.erase(presses_.begin() + static_cast<ptrdiff_t>(i));
    if (Selectable* s = target.Get()) {
      const bool inside = SelectableAt(at) == s;
      s->SetPressState(false, false);
      s->ApplyTint();
      if (s->TakesPresses()) s->OnPointerUp(inside);
    }
    return;
  }
}

// --------------------------------------------------------------------------------------------
// Keyboard

Selectable* CanvasSystem::Focused() const { return focused_.Get(); }
InputField* CanvasSystem::Editing() const { return editing_.Get(); }

// `visible` is true for focus moved by keyboard and false for focus taken by a press. Setting the
// same control again only updates that flag. Otherwise focused_ changes before either control is
// told, and the old one hears of it first.
void CanvasSystem::SetFocus(Selectable* selectable, bool visible) {
  Selectable* old = focused_.Get();
  focusVisible_ = selectable && visible;
  if (old == selectable) {
    if (old) old->SetFocusState(true, focusVisible_);
    return;
  }
  focused_ = Ref<Selectable>(selectable);
  if (old) old->SetFocusState(false, false);
  if (selectable) selectable->SetFocusState(true, focusVisible_);
}

void CanvasSystem::DropLostFocus() {
  Selectable* focused = focused_.Get();
  if (!focused) return;
  // A focused control that was hidden, disabled or switched off is missing from navigable_, and so
  // loses the focus.
  const bool reachable = std::any_of(navigable_.begin(), navigable_.end(),
                                     [&](const NavEntry& e) { return e.selectable == focused; });
  if (!reachable) SetFocus(nullptr);
}

void CanvasSystem::MoveFocus(int step) {
  if (navigable_.empty()) return;
  const Selectable* focused = focused_.Get();
  const auto it = std::find_if(navigable_.begin(), navigable_.end(),
                               [&](const NavEntry& e) { return e.selectable == focused; });
  const int count = static_cast<int>(navigable_.size());
  // With nothing focused, a forward step starts at the first control and a backward step at the
  // last.
  int index = step > 0 ? 0 : count - 1;
  if (it != navigable_.end())
    index = (static_cast<int>(it - navigable_.begin()) + step % count + count) % count;
  SetFocus(navigable_[static_cast<size_t>(index)].selectable, true);
}

void CanvasSystem::NavigateFocus(Vec2 direction) {
  if (InputField* field = editing_.Get(); field && field->IsEditing()) return;
  // A zero direction cannot be normalised and is ignored.
  if (glm::dot(direction, direction) <= 0.0f) return;
  // Without step 7's layout (nothing drawn) the reachable controls are found now.
  if (!buildsGeometry_) Walk(false);
  MoveFocusToward(glm::normalize(direction));
}

void CanvasSystem::SubmitFocus() {
  if (InputField* field = editing_.Get(); field && field->IsEditing()) return;
  if (Selectable* s = focused_.Get(); s && focusVisible_ && s->TakesPresses()) s->OnSubmit();
}

void CanvasSystem::MoveFocusToward(Vec2 direction) {
  const Selectable* focused = focused_.Get();
  const auto current = std::find_if(navigable_.begin(), navigable_.end(),
                                    [&](const NavEntry& e) { return e.selectable == focused; });
  if (current == navigable_.end() || !focusVisible_) {
    // The first arrow press shows where the focus is (or puts it on the first control).
    if (current != navigable_.end()) {
      SetFocus(current->selectable, true);
    } else {
      MoveFocus(1);
    }
    return;
  }
  // The control most in that direction and nearest: the largest cosine over distance.
  const NavEntry* best = nullptr;
  float bestScore = 0.0f;
  for (const NavEntry& e : navigable_) {
    if (e.selectable == focused) continue;
    const Vec2 d = e.centre - current->centre;
    const float along = glm::dot(d, direction);
    const float lengthSq = glm::dot(d, d);
    // Controls behind or exactly beside the focused one are no candidates, nor are those with the
    // same centre.
    if (along <= 0.0f || lengthSq <= 0.0f) continue;
    // This is cosine over distance without a square root. Going right, a control at (100, 0)
    // scores 100 / 10000 = 0.01 and one at (30, 40) scores 30 / 2500 = 0.012, so the nearer one
    // wins although it lies off to the side.
    const float score = along / lengthSq;
    if (score > bestScore) {
      bestScore = score;
      best = &e;
    }
  }
  if (best) SetFocus(best->selectable, true);
}

void CanvasSystem::HandleKeys(InputSystem& input) {
  const bool shiftHeld = input.KeyHeld(Key::kLeftShift) || input.KeyHeld(Key::kRightShift);
  for (size_t i = 0; i < keyEvents_.size(); ++i) {
    const KeyEvent& k = keyEvents_[i];
    // Looked up for each event, because an earlier one in the same frame may have begun or ended
    // an edit.
    InputField* field = editing_.Get();
    if (field && !field->IsEditing()) field = nullptr;
    if (k.scancode == 0) {
      if (field) field->InsertText(k.text);
      continue;
    }
    const Key key = static_cast<Key>(k.scancode);
    // Alt+Enter belongs to the window (fullscreen), not to the focused control.
    if (k.alt && (key == Key::kReturn || key == Key::kKeypadEnter)) continue;
    if (field) {
      // Each `continue` moves on to the next event, so an edited field keeps its keys from moving
      // the focus. Only Tab breaks out and reaches the switch below.
      switch (key) {
        case Key::kBackspace:
          field->Backspace();
          continue;
        case Key::kDelete:
          field->DeleteForward();
          continue;
        case Key::kLeft:
          field->MoveCaret(-1);
          continue;
        case Key::kRight:
          field->MoveCaret(1);
          continue;
        case Key::kHome:
          field->CaretHome();
          continue;
        case Key::kEnd:
          field->CaretEnd();
          continue;
        case Key::kReturn:
        case Key::kKeypadEnter:
          field->EndEditing();
          continue;
        case Key::kEscape:
          field->CancelEditing();
          continue;
        case Key::kTab:
          // Commits the edit, then moves the focus on like any Tab.
          field->EndEditing();
          break;
        default:
          continue;
      }
    }
    switch (key) {
      case Key::kTab:
        // The event's own shift flag catches a Shift that was released before the frame ended.
        MoveFocus(k.shift || shiftHeld ? -1 : 1);
        break;
      case Key::kUp:
        MoveFocusToward(Vec2(0.0f, 1.0f));
        break;
      case Key::kDown:
        MoveFocusToward(Vec2(0.0f, -1.0f));
        break;
      case Key::kLeft:
        MoveFocusToward(Vec2(-1.0f, 0.0f));
        break;
      case Key::kRight:
        MoveFocusToward(Vec2(1.0f, 0.0f));
        break;
      case Key::kReturn:
      case Key::kKeypadEnter:
        // Only a focus the player moved to with the keyboard: a press does not arm Enter.
        SubmitFocus();
        break;
      default:
        break;
    }
  }
  keyEvents_.clear();
  if (InputField* field = editing_.Get(); field && field->IsEditing())
    field->SetComposition(input.Composition());
}

void CanvasSystem::OnEditingBegan(InputField& field) {
  // The other field ends while editing_ still names it, because OnEditingEnded ignores any other
  // field. Text input is started only afterwards, so ending the old edit cannot stop the new one.
  if (InputField* other = editing_.Get(); other && other != &field) other->EndEditing();
  editing_ = Ref<InputField>(field);
  // Keeps the focus as visible as it was, whether a press or the keyboard began the edit.
  SetFocus(&field, focusVisible_);
  InputSystem& input = world_.System<InputSystem>();
  input.StartTextInput();
  if (SDL_WasInit(SDL_INIT_VIDEO) && field.Rect()) {
    // Tell the input method where the field is, so its candidate window opens next to it.
    Vec2 corners[4];
    field.Rect()->ScreenCorners(corners);
    const float screenHeight = screen_.Size().y;
    SDL_Rect r{static_cast<int>(corners[0].x), static_cast<int>(screenHeight - corners[2].y),
               static_cast<int>(corners[2].x - corners[0].x), static_cast<int>(corners[2].y - corners[0].y)};
    SDL_SetTextInputRect(&r);
  }
}

void CanvasSystem::OnEditingEnded(InputField& field) {
  // A late call from a field that is no longer the edited one must not stop text input for its
  // successor.
  if (editing_.Get() != &field) return;
  editing_.Reset();
  world_.System<InputSystem>().StopTextInput();
}

}  // namespace engine
