// Talent values and the names data files use for them.

#include "front_end/records/talent.h"

#include <gtest/gtest.h>

namespace {

// Pins the talent enumeration to fixed numbers and spellings. One table drives the round trip from
// value to name and back, and the two later tests feed in near-miss names and out-of-range values,
// which must give no talent and an empty name.
struct TalentRow {
  Talent talent;
  int32_t value;
  const char* name;
  bool counted;
};

// Written out by hand, not derived from the code's own table, so a swapped or misspelt name shows.
const TalentRow kTalents[] = {
    {Talent::MOVEMENT_SPEED, 0, "MOVEMENT_SPEED", true},
    {Talent::FIREBALL_SIZE, 1, "FIREBALL_SIZE", true},
    {Talent::FIREBALL_KNOCKBACK, 2, "FIREBALL_KNOCKBACK", true},
    {Talent::FIREBALL_RANGE, 3, "FIREBALL_RANGE", true},
    {Talent::FIREBALL_CD, 4, "FIREBALL_CD", true},
    {Talent::FIREBALL_DOT, 5, "FIREBALL_DOT", true},
    {Talent::FIREBALL_DAMAGE, 6, "FIREBALL_DAMAGE", true},
    {Talent::FIREBALL_BOUNCE, 7, "FIREBALL_BOUNCE", true},
    {Talent::FIREBALL_EXPLOSION, 8, "FIREBALL_EXPLOSION", true},
    {Talent::FIREBALL_MULTICAST, 9, "FIREBALL_MULTICAST", true},
    {Talent::FIREBALL_SPEED, 10, "FIREBALL_SPEED", true},
    {Talent::numberOfTypes, 11, "numberOfTypes", false},
    {Talent::RESTORE_HP, 12, "RESTORE_HP", false},
    {Talent::NONE, 13, "NONE", false},
};

static_assert(sizeof(Talent) == 4, "a 32-bit enumeration");
// Talents 0 to 10 are the counted ones, so the count equals the value of numberOfTypes, the first
// entry that is not counted.
static_assert(kCountedTalentCount == 11);

TEST(TalentTest, EveryValueHasItsNameAndReadsBack) {
  for (const TalentRow& row : kTalents) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(static_cast<int32_t>(row.talent), row.value);
    EXPECT_EQ(TalentName(row.talent), row.name);
    EXPECT_EQ(TalentFromName(row.name), row.talent);
    EXPECT_EQ(IsCountedTalent(row.talent), row.counted);
  }
}

TEST(TalentTest, OnlyExactNamesRead) {
  // Matching is on the whole string and case-sensitive: nothing is trimmed, a prefix such as
  // "FIREBALL" is not enough, and "10" is not read as the number of FIREBALL_SPEED.
  for (const char* text : {"", "fireball_speed", "Fireball_Speed", "FIREBALL_SPEED ", " NONE",
                           "NUMBEROFTYPES", "FIREBALL", "10", "FIREBALL_SPEED\n"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(TalentFromName(text), std::nullopt);
  }
}

TEST(TalentTest, ValuesOutsideTheEnumerationHaveNoName) {
  EXPECT_EQ(TalentName(static_cast<Talent>(14)), "");
  EXPECT_EQ(TalentName(static_cast<Talent>(-1)), "");
  // Negative values need their own check, since a test of the upper bound alone would count -1 as
  // below 11.
  EXPECT_FALSE(IsCountedTalent(static_cast<Talent>(-1)));
}

}  // namespace
