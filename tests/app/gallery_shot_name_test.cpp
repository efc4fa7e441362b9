// The gallery's picture names come from authored names; whatever those hold, a picture lands in
// its folder under a plain name.

#include <gtest/gtest.h>

#include "app/gallery.h"

namespace {

TEST(GalleryShotFileName, KeepsToSafeCharacters) {
  const struct {
    size_t index;
    std::string name;
    std::string file;
  } cases[] = {
      {0, "arena-game-scene-match", "01-arena-game-scene-match.png"},
      {11, "character-EmberAcolyte", "12-character-EmberAcolyte.png"},
      {99, "weapon-x", "100-weapon-x.png"},
      {2, "character-../../etc/passwd", "03-character-etc-passwd.png"},
      {2, "character-a/b\\c", "03-character-a-b-c.png"},
      {2, ".hidden", "03-hidden.png"},
      {2, "--x--", "03-x.png"},
      {2, "character-Zo\xc3\xab  Fire", "03-character-Zo-Fire.png"},
      {2, std::string("a\0b", 3), "03-a-b.png"},
      {2, "", "03-item.png"},
      {2, "../..", "03-item.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(app::GalleryShotFileName(c.index, c.name), c.file) << c.name;
}

TEST(GalleryShotFileName, LengthIsBounded) {
  const std::string file = app::GalleryShotFileName(0, "character-" + std::string(500, 'a'));
  EXPECT_EQ(file, "01-character-" + std::string(app::kMaxShotNameLength - 10, 'a') + ".png");
  // A cut that falls on a gap leaves no trailing '-'.
  const std::string gapped = app::GalleryShotFileName(0, std::string(app::kMaxShotNameLength, 'b') + " c");
  EXPECT_EQ(gapped, "01-" + std::string(app::kMaxShotNameLength, 'b') + ".png");
}

}  // namespace
