#include "engine/ui/input_field.h"

#include <cmath>
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/utf8.h"

namespace engine {

namespace {

// The text with control characters and malformed bytes left out.
void AppendPrintable(std::string_view in, size_t maxCharacters, std::string& out, size_t& count) {
  // Only the count is reset; kept characters are appended to `out`, so callers clear it first.
  count = 0;
  for (size_t i = 0; i < in.size() && count < maxCharacters;) {
    const size_t start = i;
    const char32_t cp = utf8::Next(in, i);
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) continue;
    // The decoder's replacement character can stand for malformed bytes or be really present in
    // the text. Only the second case spells it out as the three bytes EF BF BD, and only that one
    // is kept.
    if (cp == utf8::kReplacement && !(i - start == 3 && in.substr(start, 3) == "\xEF\xBF\xBD")) continue;
    out.append(in.substr(start, i - start));
    ++count;
  }
}

}  // namespace

void InputField::SetText(std::string_view text) {
  text_.clear();
  size_t count = 0;
  AppendPrintable(text, characterLimit_ > 0 ? static_cast<size_t>(characterLimit_) : SIZE_MAX, text_, count);
  caret_ = text_.size();
  RefreshLabels();
}

void InputField::SetPlaceholder(std::string_view text) {
  placeholder_.assign(text);
  RefreshLabels();
}

void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = limit < 0 ? 0 : limit;
  if (characterLimit_ > 0) {
    // The limit is in characters but the cut is in bytes: a limit of 3 on "héllo" keeps "hél", 4
    // bytes, and a caret at 6 moves back to 4.
    const size_t keep = utf8::PrefixBytes(text_, static_cast<size_t>(characterLimit_));
    if (keep < text_.size()) {
      text_.resize(keep);
      if (caret_ > keep) caret_ = keep;
      RefreshLabels();
    }
  }
}

void InputField::SetLabels(Label* text, Label* placeholder) {
  textLabel_ = Ref<Label>(text);
  placeholderLabel_ = Ref<Label>(placeholder);
  if (text) text->SetRichText(false);
  RefreshLabels();
}

void InputField::BeginEditing() {
  // A second call while editing must stop here, or `before_` would be overwritten and Escape would
  // restore the wrong text.
  if (editing_ || !IsInteractable() || !IsActiveAndEnabled()) return;
  editing_ = true;
  before_ = text_;
  caret_ = text_.size();
  composition_.clear();
  lastEdit_ = GetWorld().GetClock().RealTime();
  GetWorld().System<CanvasSystem>().OnEditingBegan(*this);
  RefreshLabels();
}

void InputField::Finish(bool restore) {
  if (!editing_) return;
  // Cleared before any callback runs, so a callback that ends editing again returns at the check
  // above.
  editing_ = false;
  composition_.clear();
  if (restore && text_ != before_) {
    text_ = before_;
    caret_ = text_.size();
    // When the text is restored, the value callback runs before the end-edit one.
    Changed();
  }
  if (CanvasSystem* system = GetWorld().FindSystem<CanvasSystem>()) system->OnEditingEnded(*this);
  RefreshLabels();
  if (onEndEdit_) {
    // Called through a copy, so the callback may replace `onEndEdit_` without destroying the
    // function that is running.
    const auto call = onEndEdit_;
    call(text_);
  }
}

void InputField::EndEditing() { Finish(false); }
void InputField::CancelEditing() { Finish(true); }

size_t InputField::InsertText(std::string_view utf8Text) {
  size_t room = SIZE_MAX;
  if (characterLimit_ > 0) {
    const size_t have = utf8::CountCodePoints(text_);
    // With a limit of 10 and 8 characters present, room is 2 and "abc" inserts "ab". A text
    // already at the limit gives 0 instead of wrapping round.
    room = have >= static_cast<size_t>(characterLimit_) ? 0 : static_cast<size_t>(characterLimit_) - have;
  }
  if (room == 0 || utf8Text.empty()) return 0;
  thread_local std::string insert;
  insert.clear();
  size_t count = 0;
  AppendPrintable(utf8Text, room, insert, count);
  if (count == 0) return 0;
  text_.insert(caret_, insert);
  // The shared buffer is last used here, before Changed runs a callback that might insert text
  // again.
  caret_ += insert.size();
  Changed();
  return count;
}

void InputField::Backspace() {
  if (caret_ == 0) return;
  // In "né" with the caret at 3, the boundary is 1, so both bytes of the last character go.
  const size_t start = utf8::PreviousBoundary(text_, caret_);
  text_.erase(start, caret_ - start);
  caret_ = start;
  Changed();
}

void InputField::DeleteForward() {
  if (caret_ >= text_.size()) return;
  const size_t end = utf8::NextBoundary(text_, caret_);
  text_.erase(caret_, end - caret_);
  Changed();
}

void InputField::MoveCaret(int characters) {
  // At most one of the two loops runs, and each stops at its end of the text, so an overlong move
  // is harmless.
  for (; characters < 0 && caret_ > 0; ++characters) caret_ = utf8::PreviousBoundary(text_, caret_);
  for (; characters > 0 && caret_ < text_.size(); --characters) caret_ = utf8::NextBoundary(text_, caret_);
  lastEdit_ = GetWorld().GetClock().RealTime();
  RefreshLabels();
}

// The byte length is never less than the character count, so it is always enough steps to reach
// the end.
void InputField::CaretHome() { MoveCaret(-static_cast<int>(text_.size())); }
void InputField::CaretEnd() { MoveCaret(static_cast<int>(text_.size())); }

void InputField::SetComposition(std::string_view composition) {
  if (composition == composition_) return;
  // Composed text stays out of `text_`: it is neither counted against the limit nor reported as a
  // change.
  composition_.assign(composition);
  lastEdit_ = GetWorld().GetClock().RealTime();
  RefreshLabels();
}

void InputField::Changed() {
  lastEdit_ = GetWorld().GetClock().RealTime();
  RefreshLabels();
}

void InputField::RefreshLabels() {
  if (Label* label = textLabel_.Get()) {
    if (composition_.empty()) {
      label->SetText(text_);
    } else {
      // Text "abcd" with the caret at 2 and composition "xy" shows as "abxycd".
      display_.assign(text_, 0, caret_);
      display_ += composition_;
      display_.append(text_, caret_);
      label->SetText(display_);
    }
  }
  if (Label* placeholder = placeholderLabel_.Get()) {
    placeholder->SetText(placeholder_);
    placeholder->SetEnabled(text_.empty() && composition_.empty());
  }
}

void InputField::OnPointerDown() { BeginEditing(); }

void InputField::OnSubmit() {
  if (editing_) {
    EndEditing();
  } else {
    BeginEditing();
  }
}

void InputField::OnFocusChanged(bool focused) {
  if (!focused) EndEditing();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  EndEditing();
}

void InputField::AddOverlayGeometry(const UiDrawContext& context) {
  Label* label = textLabel_.Get();
  if (!editing_ || !label || !label->IsActiveAndEnabled()) return;
  const TextLayout& layout = label->Layout();
  if (layout.carets.empty()) return;
  // The layout holds the composition too, so the visible caret sits after it.
  const size_t caretByte = caret_ + composition_.size();
  const auto stopAt = [&](size_t byte) {
    const CaretStop* best = &layout.carets.front();
    for (const CaretStop& stop : layout.carets) {
      // Picks the last stop at or before the byte, which relies on stops being in ascending byte
      // order; a byte before the first stop gets the first.
      if (stop.byteIndex <= byte) best = &stop;
    }
    return *best;
  };
  const Mat4 world = label->Object().transform.WorldMatrix();
  const float pixelsPerUnit = glm::length(Vec3(world[1]));
  // One screen pixel in label units, so line widths hold at any scale: 2 pixels per unit gives
  // 0.5.
  const float px = pixelsPerUnit > 0.0f ? 1.0f / pixelsPerUnit : 1.0f;
  const uint32_t color = UiDrawList::PackColor(label->DrawColor(context.alpha));
  const AtlasRegion& white = context.canvas.Atlas().White();
  const Vec2 whiteUv(white.uv.x, white.uv.y);
  const Vec2 uvs[4] = {whiteUv, whiteUv, whiteUv, whiteUv};
  const auto quad = [&](Vec2 min, Vec2 max) {
    Vec2 corners[4] = {min, Vec2(max.x, min.y), max, Vec2(min.x, max.y)};
    for (Vec2& c : corners) c = Vec2(world * Vec4(c, 0.0f, 1.0f));
    context.list.AddQuad(white.page, corners, uvs, color);
  };
  if (!composition_.empty()) {
    const CaretStop from = stopAt(caret_), to = stopAt(caretByte);
    // Both edges use the start's y, giving a level bar 2 pixels thick that begins 1 pixel below
    // the baseline.
    quad(Vec2(from.position.x, from.position.y - 3.0f * px),
         Vec2(to.position.x, from.position.y - 1.0f * px));
  }
  // The caret blinks (about twice a second) but stays lit right after an edit.
  const double since = GetWorld().GetClock().RealTime() - lastEdit_;
  // Lit for the first 0.53 s of each 1.06 s: 0.7 s after an edit it is dark, at 1.3 s (0.24 into
  // the next cycle) lit.
  if (std::fmod(since, 1.06) < 0.53) {
    const CaretStop at = stopAt(caretByte);
    quad(Vec2(at.position.x, at.position.y - layout.descent),
         Vec2(at.position.x + 2.0f * px, at.position.y + layout.ascent));
  }
}

}  // namespace engine
