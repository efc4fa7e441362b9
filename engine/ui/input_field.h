#pragma once
// InputField: a one-line text entry (the player's name). Pressing it, or Enter while it has
// keyboard focus, starts editing: SDL text input is switched on, so an input method can compose
// Chinese or Korean, and the text being composed shows at the caret (underlined) until it is
// committed. While editing: typed text goes in at the caret, Backspace and Delete remove one
// whole character (however many bytes its UTF-8 form takes), Left/Right/Home/End move the caret.
// Enter ends editing, as does focus moving elsewhere (Tab, a press outside the field, the field
// being switched off); Escape ends it too but restores the text from before. Every end calls the
// end-edit operation with the text.
//
// The character limit counts characters (code points), not bytes; 0 means none. Text cut by the
// limit is dropped. The field shows its text through a Label and, while the text is empty, its
// placeholder through another (SetLabels; the factory makes both).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/ui/selectable.h"

namespace engine {

class Label;

class InputField : public Selectable {
 public:
  const std::string& Text() const { return text_; }
  // Replaces the text (cut to the limit) and puts the caret at its end; calls nothing.
  void SetText(std::string_view text);
  const std::string& Placeholder() const { return placeholder_; }
  void SetPlaceholder(std::string_view text);
  int CharacterLimit() const { return characterLimit_; }
  // Characters, >= 0; 0 for no limit. Cuts the current text if it is longer.
  void SetCharacterLimit(int limit);

  void SetOnEndEdit(std::function<void(const std::string&)> onEndEdit) { onEndEdit_ = std::move(onEndEdit); }
  // The labels it draws through; the text label's rich text is switched off (typed '<' stays).
  void SetLabels(Label* text, Label* placeholder);
  Label* TextLabel() const { return textLabel_.Get(); }
  Label* PlaceholderLabel() const { return placeholderLabel_.Get(); }

  bool IsEditing() const { return editing_; }
  void BeginEditing();
  void EndEditing();
  void CancelEditing();

  // --- editing; the canvas system feeds typed text and keys through these ---
  // Byte index of the caret in the text.
  size_t Caret() const { return caret_; }
  // Inserts at the caret as many whole characters as the limit leaves room for; control
  // characters are dropped. Returns the number of characters inserted.
  size_t InsertText(std::string_view utf8);
  void Backspace();
  void DeleteForward();
  // Moves the caret by whole characters (negative: left).
  void MoveCaret(int characters);
  void CaretHome();
  void CaretEnd();
  // An input method's text being composed, shown at the caret; empty when none.
  void SetComposition(std::string_view composition);
  const std::string& Composition() const { return composition_; }

  void OnPointerDown() override;
  void OnSubmit() override;
  void OnFocusChanged(bool focused) override;
  void OnDisable() override;
  void AddOverlayGeometry(const UiDrawContext& context) override;

 private:
  void Changed();
  void RefreshLabels();
  void Finish(bool restore);

  std::string text_;
  std::string placeholder_;
  std::string composition_;
  std::string before_;  // the text when editing began, for Escape
  std::string display_;
  int characterLimit_ = 0;
  size_t caret_ = 0;
  bool editing_ = false;
  double lastEdit_ = 0.0;  // real time of the last edit: the caret stays lit while typing
  Ref<Label> textLabel_;
  Ref<Label> placeholderLabel_;
  std::function<void(const std::string&)> onEndEdit_;
};

}  // namespace engine
