// The name field: editing through SDL text input, a limit counted in characters, Backspace by
// whole characters, composition, and the end-edit callback on Enter, focus loss and Escape.

#include <cstring>

#include "engine/ui/utf8.h"
#include "tests/ui/ui_fixture.h"

using engine::InputField;
using engine::Key;
using test::UiFixture;
using test::Vec2;

namespace {

class InputFieldTest : public UiFixture {
 protected:
  InputFieldTest() {
    field = &engine::ui::CreateInputField(world, Root(), "name",
                                          {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 80}}, "Player1234", 5);
    field->SetOnEndEdit([this](const std::string& text) { ended.push_back(text); });
    Frame();
  }
  // The callback writes into this fixture, which goes before the World does.
  ~InputFieldTest() override { field->SetOnEndEdit(nullptr); }
  void Type(const std::string& text) {
    input.InjectText(text);
    Frame();
  }
  const Vec2 centre{960, 540};
  InputField* field = nullptr;
  std::vector<std::string> ended;
};

}  // namespace

TEST_F(InputFieldTest, TypingStopsAtTheLimitCountedInCharacters) {
  Click(centre);
  ASSERT_TRUE(field->IsEditing());
  EXPECT_TRUE(input.IsTextInputActive());
  Type("화염구abc");  // nine bytes of Korean, then three letters: five characters fit
  EXPECT_EQ(field->Text(), "화염구ab");
  Type("z");
  EXPECT_EQ(field->Text(), "화염구ab");

  // Backspace removes whole characters, however many bytes they take.
  Key(Key::kBackspace);
  Key(Key::kBackspace);
  EXPECT_EQ(field->Text(), "화염구");
  Key(Key::kBackspace);
  EXPECT_EQ(field->Text(), "화염");
  EXPECT_EQ(engine::utf8::CountCodePoints(field->Text()), 2u);
  // Room again for three: a four-byte character counts as one.
  Type("🔥火ü!x");
  EXPECT_EQ(field->Text(), "화염🔥火ü");

  // The caret moves by characters too; Delete removes the one after it.
  Key(Key::kHome);
  Key(Key::kRight);
  Key(Key::kDelete);
  EXPECT_EQ(field->Text(), "화🔥火ü");
  Key(Key::kEnd);
  Key(Key::kLeft);
  Key(Key::kBackspace);
  EXPECT_EQ(field->Text(), "화🔥ü");
}

TEST_F(InputFieldTest, KeyRepeatsAndTextInterleaveInOrder) {
  Click(centre);
  input.InjectText("ab");
  input.InjectKey(Key::kBackspace, true);
  input.InjectKey(Key::kBackspace, true);  // a held key repeats
  input.InjectText("c");
  Frame();
  EXPECT_EQ(field->Text(), "c");
  // Control characters and broken UTF-8 never get in.
  Type(std::string("d\te\x01\xC3"));
  EXPECT_EQ(field->Text(), "cde");
}

TEST_F(InputFieldTest, EditingEndsWithTheTextOnEnterFocusLossOrEscape) {
  Click(centre);
  Type("Ann");
  Key(Key::kReturn);
  EXPECT_FALSE(field->IsEditing());
  EXPECT_FALSE(input.IsTextInputActive());
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended.back(), "Ann");

  // A press elsewhere takes the focus away.
  Click(centre);
  Type("e");
  Click(Vec2(100, 100));
  ASSERT_EQ(ended.size(), 2u);
  EXPECT_EQ(ended.back(), "Anne");

  // Escape puts back what was there, and still reports the end.
  Click(centre);
  Type("xy");
  Key(Key::kEscape);
  ASSERT_EQ(ended.size(), 3u);
  EXPECT_EQ(ended.back(), "Anne");
  EXPECT_EQ(field->Text(), "Anne");

  // Tab moves focus on, which ends editing; a second Enter on the focused field edits again.
  Click(centre);
  Key(Key::kTab);
  EXPECT_EQ(ended.size(), 4u);
  EXPECT_FALSE(field->IsEditing());
  Key(Key::kReturn);
  EXPECT_TRUE(field->IsEditing());
  // Switched off while editing: the edit ends too.
  field->Object().SetActive(false);
  Frame();
  EXPECT_EQ(ended.size(), 5u);
  EXPECT_FALSE(input.IsTextInputActive());
}

TEST_F(InputFieldTest, PlaceholderShowsOnlyWhileEmptyAndCompositionShowsAtTheCaret) {
  engine::Label* text = field->TextLabel();
  engine::Label* placeholder = field->PlaceholderLabel();
  ASSERT_TRUE(text && placeholder);
  EXPECT_TRUE(placeholder->Enabled());
  EXPECT_EQ(placeholder->Text(), "Player1234");

  Click(centre);
  Type("ab");
  EXPECT_FALSE(placeholder->Enabled());
  // An input method composing: shown in the label, not yet part of the text.
  SDL_Event editing{};
  editing.type = SDL_TEXTEDITING;
  std::strcpy(editing.edit.text, "火");
  input.InjectEvent(editing);
  Frame();
  EXPECT_EQ(field->Composition(), "火");
  EXPECT_EQ(field->Text(), "ab");
  EXPECT_EQ(text->Text(), "ab火");
  // Committed: the composition becomes text.
  Type("火");
  EXPECT_EQ(field->Composition(), "");
  EXPECT_EQ(field->Text(), "ab火");

  // Typed '<' stays literal: the field's label does not read colour tags.
  Type("<");
  EXPECT_EQ(text->VisibleText(), "ab火<");

  // SetText obeys the limit as well and calls nothing.
  field->SetText("abcdefgh");
  EXPECT_EQ(field->Text(), "abcde");
  field->SetCharacterLimit(2);
  EXPECT_EQ(field->Text(), "ab");
  EXPECT_EQ(ended.size(), 0u);
}

TEST_F(InputFieldTest, NotPressableFieldsDoNotEdit) {
  field->SetPressable(false);
  Frame();
  Click(centre);
  EXPECT_FALSE(field->IsEditing());
  EXPECT_FALSE(input.IsTextInputActive());
}
