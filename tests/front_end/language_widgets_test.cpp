// The scene side of localisation: labels filled from the table once per scene load, and the
// settings screen's language buttons.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_factory.h"
#include "front_end/menu/language_button.h"
#include "front_end/records/text_language_setter.h"
#include "tests/front_end/front_end_fixture.h"

namespace {

// Runs the language widgets on a canvas, frame by frame, with the German table loaded. A setter
// takes its text from LanguageManager, while a button compares its id with the language in the
// settings record and passes a press on through the static changeLanguage. That callback is shared
// by all buttons and outlives a test, so it is cleared after each one.
class LanguageWidgets : public test::FrontEndRun {
 protected:
  void SetUp() override {
    StartRun();
    Manager().LoadSettingsData();
    LanguageManager::instance->InitializeLanguage("german");
    canvas = &engine::ui::CreateCanvas(*world, "Canvas").Object();
  }
  // A callback left behind would refer to a test's local list that no longer exists, and the test
  // of a press without a menu needs it empty.
  void TearDown() override { LanguageButton::changeLanguage = nullptr; }

  engine::Label& AddLabel(const std::string& key) {
    engine::Label& label = engine::ui::CreateLabel(*world, *canvas, key, {}, "authored text");
    label.Object().AddComponent<TextLanguageSetter>(key);
    return label;
  }
  void Frame() { world->RunFrame(1.0f / 60.0f); }

  engine::GameObject* canvas = nullptr;
};

}  // namespace

TEST_F(LanguageWidgets, SetterFillsItsLabelOnceAndRemovesItself) {
  test::LogCapture log;
  engine::Label& play = AddLabel("play");
  engine::Label& missing = AddLabel("no_such_key");
  // The reference turns false once the component is gone, which a plain pointer could not show.
  engine::Ref<TextLanguageSetter> setter(play.Object().GetComponent<TextLanguageSetter>());
  EXPECT_EQ(play.Text(), "authored text");  // nothing happens before the scene's first frame
  Frame();
  EXPECT_EQ(play.Text(), LanguageManager::instance->staticStrings.at("play"));
  EXPECT_NE(play.Text(), "Play");  // the German table's text
  EXPECT_EQ(missing.Text(), "LANGUAGE_ERROR");
  // Only the missing key logs a problem; the label that was found adds none.
  ASSERT_EQ(log.Problems().size(), 1u);
  EXPECT_NE(log.Problems()[0].find("no_such_key"), std::string::npos);
  EXPECT_FALSE(setter);  // removed: it runs once per scene load

  // A later language change does not touch texts already set.
  LanguageManager::instance->InitializeLanguage("english");
  Frame();
  EXPECT_NE(play.Text(), "Play");
}

// With a label the setter is gone after one frame. Here it must survive two, so a removal that
// came a frame late would be noticed as well.
TEST_F(LanguageWidgets, SetterWithoutALabelStays) {
  engine::GameObject& bare = world->CreateObject("bare", canvas);
  engine::Ref<TextLanguageSetter> setter(bare.AddComponent<TextLanguageSetter>("play"));
  Frame();
  Frame();
  EXPECT_TRUE(setter);
}

TEST_F(LanguageWidgets, CurrentLanguageButtonIsNotPressableAndOthersAskTheMenu) {
  // Set before the buttons are created, so they find this id whenever they compare.
  Manager().settingsSaveData.languageString = "german";
  std::vector<std::string> asked;
  LanguageButton::changeLanguage = [&](const std::string& id) { asked.push_back(id); };

  const std::vector<std::string> ids = {"english", "turkish", "french", "german", "spanish", " chinese", "korean"};
  std::vector<engine::Button*> buttons;
  for (const std::string& id : ids) {
    engine::Button& b = engine::ui::CreateButton(*world, *canvas, "lang" + id, {}, id);
    b.Object().AddComponent<LanguageButton>(id, &b);
    buttons.push_back(&b);
  }
  Frame();
  for (size_t i = 0; i < ids.size(); ++i) {
    // Only the button at index 3 carries the saved id, so the other six stay pressable.
    EXPECT_EQ(buttons[i]->Pressable(), ids[i] != "german") << ids[i];
  }
  buttons[5]->Click();  // " chinese", leading blank and all
  buttons[3]->Click();  // not pressable: nothing happens
  EXPECT_THAT(asked, ::testing::ElementsAre(" chinese"));
}

TEST_F(LanguageWidgets, ExactMatchOnlyAndAPressWithoutAMenuIsLogged) {
  // The saved id differs from the button's only by the leading blank. A comparison that trimmed
  // blanks would wrongly block the button.
  Manager().settingsSaveData.languageString = " chinese";
  engine::Button& plain = engine::ui::CreateButton(*world, *canvas, "chinese", {}, "chinese");
  plain.Object().AddComponent<LanguageButton>("chinese", &plain);  // no leading blank: another id
  Frame();
  EXPECT_TRUE(plain.Pressable());
  test::LogCapture log;
  // No callback is set, so the press ends in one logged problem instead of a call.
  plain.Click();
  EXPECT_EQ(log.Problems().size(), 1u);
}
