// The fonts check that stops a windowed run: one line naming every missing face and the Debian
// package that provides it.

#include "app/assets_check.h"

#include <gtest/gtest.h>

#include "engine/ui/font_library.h"

namespace {

TEST(CheckFonts, NamesTheMissingFacesAndTheirPackages) {
  const engine::FontSources& standard = engine::FontSources::Standard();
  ASSERT_EQ(standard.faces.size(), 2u);
  // The game's faces as a machine without them would look them up: no such family, no such file.
  engine::FontSources gone = standard;
  for (engine::FontFaceSource& face : gone.faces) {
    face.family = "Missing " + face.family;
    face.knownPath = "/nonexistent" + face.knownPath;
  }
  engine::FontSources latinGone = standard;
  latinGone.faces[0] = gone.faces[0];

  EXPECT_EQ(app::CheckFonts(gone),
            "fonts: Missing DejaVu Sans and Missing WenQuanYi Micro Hei are not installed (Debian packages "
            "fonts-dejavu-core and fonts-wqy-microhei)");
  EXPECT_EQ(app::CheckFonts(latinGone),
            "fonts: Missing DejaVu Sans is not installed (Debian package fonts-dejavu-core)");
  EXPECT_EQ(app::CheckFonts(standard), "");
}

}  // namespace
