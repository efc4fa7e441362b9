// The desktop settings (window, volumes and rebound controls) through the real preference store:
// their stored form, the round trip across runs, damaged values, and that they leave the settings
// record's text alone.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "front_end/records/desktop_settings.h"
#include "tests/front_end/front_end_fixture.h"

namespace {

class DesktopSettingsRecord : public test::FrontEndRun {};

}  // namespace

TEST_F(DesktopSettingsRecord, StoredFormRoundTripsAcrossRunsBesideTheSettingsRecord) {
  StartRun();
  Manager().LoadSettingsData();
  Manager().LoadDesktopSettings();
  EXPECT_EQ(Manager().desktopSettings, DesktopSettings());
  EXPECT_FALSE(Store().Read("desktopSettings").Found());  // loading stores nothing
  Manager().SaveSettingsData();
  const std::string settingsText = Store().Read("settingsData").value;

  Manager().desktopSettings.fullscreen = true;
  Manager().desktopSettings.windowWidth = 1024;
  Manager().desktopSettings.windowHeight = 768;
  Manager().desktopSettings.musicVolume = 30;
  Manager().desktopSettings.soundVolume = 0;
  EXPECT_EQ(Manager().SaveDesktopSettings(), SaveResult::kSaved);
  EXPECT_EQ(Store().Read("desktopSettings").value,
            "{\"fullscreen\":true,\"windowWidth\":1024,\"windowHeight\":768,\"musicVolume\":30,\"soundVolume\":0}");
  EXPECT_EQ(Store().Read("settingsData").value, settingsText);

  const DesktopSettings saved = Manager().desktopSettings;
  StartRun();
  Manager().LoadDesktopSettings();
  EXPECT_EQ(Manager().desktopSettings, saved);
}

TEST_F(DesktopSettingsRecord, DamagedValuesKeepTheirDefaultsAndTheTextIsBackedUp) {
  struct Case {
    const char* stored;
    DesktopSettings expected;
    bool backedUp;
  };
  DesktopSettings partial;
  partial.musicVolume = 40;
  DesktopSettings sized;
  sized.fullscreen = true;
  sized.windowHeight = 900;
  const Case cases[] = {
      {"{\"musicVolume\":40}", partial, false},  // missing keys are defaults, not damage
      {"{\"fullscreen\":true,\"windowWidth\":20,\"windowHeight\":900}", sized, true},
      {"{\"musicVolume\":40,\"soundVolume\":101}", partial, true},
      {"{\"musicVolume\":40,\"soundVolume\":-1}", partial, true},
      {"{\"musicVolume\":40,\"soundVolume\":\"loud\"}", partial, true},
      {"{\"musicVolume\":40,\"windowWidth\":99999999999}", partial, true},
      {"not json", DesktopSettings(), true},
      {"[1,2]", DesktopSettings(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    StartRun();
    Store().DeleteAll();
    Store().SetString("desktopSettings", c.stored);
    Manager().LoadDesktopSettings();
    EXPECT_EQ(Manager().desktopSettings, c.expected);
    EXPECT_EQ(Store().Read("backup.desktopSettings.1").Found(), c.backedUp);
    if (c.backedUp) {
      EXPECT_EQ(Store().Read("backup.desktopSettings.1").value, c.stored);
    }
    EXPECT_FALSE(Manager().IsDesktopSettingsHeld());
  }
}

TEST(DesktopSettingsVolume, StepsStayWithinNoneAndFull) {
  EXPECT_EQ(DesktopSettings::StepVolume(100, 1), 100);
  EXPECT_EQ(DesktopSettings::StepVolume(100, -1), 90);
  EXPECT_EQ(DesktopSettings::StepVolume(5, -1), 0);
  EXPECT_EQ(DesktopSettings::StepVolume(0, 3), 30);
  EXPECT_FLOAT_EQ(DesktopSettings::Gain(30), 0.3f);
  EXPECT_FLOAT_EQ(DesktopSettings::Gain(250), 1.0f);
}

// Rebound controls are stored by the control's id, one map per device, and come back as stored.
TEST_F(DesktopSettingsRecord, RebindingsRoundTripAndLeaveAnUnboundRecordAsItWas) {
  StartRun();
  Manager().LoadDesktopSettings();
  Manager().desktopSettings.keyboardControls = {{"Fireball", "<Keyboard>/f"}, {"MoveUp", "<Keyboard>/i"}};
  Manager().desktopSettings.gamepadControls = {{"Move", "<Gamepad>/dpad"}, {"Pause", "<Gamepad>/select"}};
  ASSERT_EQ(Manager().SaveDesktopSettings(), SaveResult::kSaved);
  EXPECT_EQ(
      Store().Read("desktopSettings").value,
      "{\"fullscreen\":false,\"windowWidth\":1280,\"windowHeight\":720,\"musicVolume\":100,"
      "\"soundVolume\":100,\"keyboardControls\":{\"Fireball\":\"<Keyboard>/f\",\"MoveUp\":\"<Keyboard>/i\"},"
      "\"gamepadControls\":{\"Move\":\"<Gamepad>/dpad\",\"Pause\":\"<Gamepad>/select\"}}");
  const DesktopSettings saved = Manager().desktopSettings;
  StartRun();
  Manager().LoadDesktopSettings();
  EXPECT_EQ(Manager().desktopSettings, saved);
  EXPECT_FALSE(Store().Read("backup.desktopSettings.1").Found());
}

// Each stored rebinding stands alone: one that a later version wrote, or that was damaged, is
// dropped with the text backed up and a log line, and every other value is taken.
TEST_F(DesktopSettingsRecord, UnknownOrDamagedRebindingsAreDroppedOneByOne) {
  struct Case {
    const char* what;
    const char* controls;
    std::map<std::string, std::string> keyboard;
    std::map<std::string, std::string> gamepad;
  };
  const std::map<std::string, std::string> fireF = {{"Fireball", "<Keyboard>/f"}};
  const Case cases[] = {
      {"an action this version lacks",
       "\"keyboardControls\":{\"Fireball\":\"<Keyboard>/f\",\"Dash\":\"<Keyboard>/q\"}",
       fireF,
       {}},
      {"a key for the pad",
       "\"keyboardControls\":{\"Fireball\":\"<Keyboard>/f\"},\"gamepadControls\":{\"Talent1\":\"<Keyboard>/"
       "g\"}",
       fireF,
       {}},
      {"a control no path names",
       "\"keyboardControls\":{\"Fireball\":\"<Keyboard>/f\",\"Pause\":\"<Keyboard>/menu\"}",
       fireF,
       {}},
      {"a stick for a button",
       "\"keyboardControls\":{\"Fireball\":\"<Keyboard>/f\"},\"gamepadControls\":{\"Fireball\":\"<Gamepad>/"
       "rightStick\",\"Move\":\"<Gamepad>/dpad\"}",
       fireF,
       {{"Move", "<Gamepad>/dpad"}}},
      {"a button for the stick",
       "\"gamepadControls\":{\"Move\":\"<Gamepad>/buttonSouth\",\"Pause\":\"<Gamepad>/select\"}",
       {},
       {{"Pause", "<Gamepad>/select"}}},
      {"a row with no key",
       "\"keyboardControls\":{\"Move\":\"<Keyboard>/m\",\"Fireball\":\"<Keyboard>/f\"}",
       fireF,
       {}},
      {"not text", "\"keyboardControls\":{\"Fireball\":\"<Keyboard>/f\",\"Talent2\":7}", fireF, {}},
      {"not an object",
       "\"keyboardControls\":[\"<Keyboard>/f\"],\"gamepadControls\":{\"Pause\":\"<Gamepad>/select\"}",
       {},
       {{"Pause", "<Gamepad>/select"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartRun();
    Store().DeleteAll();
    const std::string stored = std::string("{\"musicVolume\":40,") + c.controls + "}";
    Store().SetString("desktopSettings", stored);
    Manager().LoadDesktopSettings();
    EXPECT_EQ(Manager().desktopSettings.musicVolume, 40);
    EXPECT_EQ(Manager().desktopSettings.keyboardControls, c.keyboard);
    EXPECT_EQ(Manager().desktopSettings.gamepadControls, c.gamepad);
    EXPECT_EQ(Store().Read("backup.desktopSettings.1").value, stored);
  }
}
