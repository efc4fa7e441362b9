// The window as the desktop settings keep it: the options a start opens it with, and which window
// changes of a run go back into the settings, and when.

#include "app/desktop_display.h"

#include <gtest/gtest.h>

#include "engine/platform/preference_store.h"
#include "tests/platform/temp_dir.h"

namespace {

DesktopSettings Stored(bool fullscreen, int width, int height) {
  DesktopSettings s;
  s.fullscreen = fullscreen;
  s.windowWidth = width;
  s.windowHeight = height;
  return s;
}

}  // namespace

TEST(DesktopDisplay, StartOpensAsLastLeftUnlessTheCommandLineSays) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    DesktopSettings stored;
    int width, height;
    bool fullscreen;
  };
  const Case cases[] = {
      {"first start", {}, DesktopSettings(), 1280, 720, false},
      {"stored windowed size", {}, Stored(false, 1024, 768), 1024, 768, false},
      {"stored fullscreen", {}, Stored(true, 1024, 768), 1024, 768, true},
      {"--window wins, windowed", {"--window", "800x600"}, Stored(true, 1024, 768), 800, 600, false},
      {"--fullscreen wins", {"--fullscreen"}, Stored(false, 1024, 768), 1024, 768, true},
      {"both flags", {"--window", "800x600", "--fullscreen"}, Stored(false, 1024, 768), 800, 600, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const app::ParseResult parsed = app::Parse(c.args);
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    const engine::WindowOptions w = app::WindowOptionsFor(parsed.options, c.stored);
    EXPECT_EQ(w.width, c.width);
    EXPECT_EQ(w.height, c.height);
    EXPECT_EQ(w.fullscreen, c.fullscreen);
  }
}

TEST(DesktopDisplay, StartReadsTheStoredSettingsAndSurvivesADamagedText) {
  test::TempDir dir;
  const std::unique_ptr<engine::PreferenceStore> owned = engine::PreferenceStore::Open(dir.Path() + "/preferences.sqlite");
  ASSERT_TRUE(owned);
  engine::PreferenceStore& store = *owned;
  EXPECT_EQ(app::PeekDesktopSettings(store), DesktopSettings());
  store.SetString("desktopSettings", Stored(true, 900, 700).ToJson());
  EXPECT_EQ(app::PeekDesktopSettings(store), Stored(true, 900, 700));
  store.SetString("desktopSettings", "{\"fullscreen\":");
  EXPECT_EQ(app::PeekDesktopSettings(store), DesktopSettings());
  EXPECT_EQ(store.Read("desktopSettings").value, "{\"fullscreen\":");  // the peek writes nothing
}

TEST(DesktopDisplay, ToggleIsStoredAtOnceAndAResizeOnceItSettles) {
  DesktopSettings settings;
  app::DisplayKeeper keeper(false, 1280, 720);
  EXPECT_FALSE(keeper.Note(settings, false, 1280, 720, 0.0));  // as opened: nothing to store

  // Dragging a border: one save, after the size has held still.
  EXPECT_FALSE(keeper.Note(settings, false, 1100, 700, 1.0));
  EXPECT_FALSE(keeper.Note(settings, false, 1000, 650, 1.2));
  EXPECT_FALSE(keeper.Note(settings, false, 1000, 650, 1.6));
  EXPECT_TRUE(keeper.Note(settings, false, 1000, 650, 1.7));
  EXPECT_EQ(settings, Stored(false, 1000, 650));
  EXPECT_FALSE(keeper.Note(settings, false, 1000, 650, 3.0));

  // Fullscreen: stored at once; the desktop-sized window is no windowed size.
  EXPECT_TRUE(keeper.Note(settings, true, 1920, 1080, 4.0));
  EXPECT_EQ(settings, Stored(true, 1000, 650));
  EXPECT_FALSE(keeper.Note(settings, true, 1920, 1080, 9.0));
  EXPECT_TRUE(keeper.Note(settings, false, 1000, 650, 10.0));
  EXPECT_EQ(settings, Stored(false, 1000, 650));

  // A toggle in the middle of a resize takes the new size with it.
  EXPECT_FALSE(keeper.Note(settings, false, 800, 600, 11.0));
  EXPECT_TRUE(keeper.Note(settings, true, 1920, 1080, 11.1));
  EXPECT_EQ(settings, Stored(true, 800, 600));
}
