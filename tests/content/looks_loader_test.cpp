// The look and rig files: the shipped ones load, and each kind of authoring fault is refused with
// a message that names the file and the entry at fault.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "content/character_looks.h"
#include "content/weapon_looks.h"
#include "engine/core/authoring_error.h"
#include "engine/platform/resources.h"

namespace {

// These tests feed JSON text to the content parsers and check either the parsed entries or the
// message of the engine::AuthoringError thrown. The shipped look and rig files have to parse, and
// the characters have to differ from each other. For the faults, Fault turns a throw into a
// string, and the tests look for the file label and the entry's path in it. Character faults run
// as a parameterized table built from kGood and Entry, weapon faults as a loop over literal texts,
// and rig faults by editing the shipped rig text.
engine::Resources Assets() { return engine::Resources(engine::Resources::FindAssetsDir("")); }

// The message of what `parse` throws, or "" if it does not.
std::string Fault(const std::function<void()>& parse) {
  // Only AuthoringError is turned into a message. An exception of another type passes through and
  // fails the calling test, so a fault cannot be reported in the wrong way and still pass.
  try {
    parse();
  } catch (const engine::AuthoringError& e) {
    return e.what();
  }
  return "";
}

TEST(LooksFiles, ShippedFilesLoadWithEnoughDistinctEntries) {
  const auto resources = Assets();
  const auto characters =
      content::ParseCharacterLooks(*resources.LoadText("Characters/looks.json"), "looks.json");
  // The second argument is the label that error messages begin with, so it need not match the path
  // the text was loaded from.
  const auto weapons = content::ParseWeaponLooks(*resources.LoadText("Weapons/looks.json"), "weapons.json");
  // The parsed rig is dropped: the check is that parsing does not throw.
  content::ParseCharacterRig(*resources.LoadText("Characters/rig.json"), "rig.json");
  // These stop the test when they fail, because the loop below indexes entries 0 to 7 directly.
  ASSERT_GE(characters.size(), 8u);
  ASSERT_GE(weapons.size(), 8u);
  for (int id = 0; id < 8; ++id) {
    EXPECT_EQ(characters[static_cast<size_t>(id)].id, id);
    EXPECT_EQ(weapons[static_cast<size_t>(id)].id, id);
  }
  // Distinct at a glance: no two robes, and no two headwear-and-robe pairs, alike.
  for (size_t a = 0; a < characters.size(); ++a) {
    // Starting at a + 1 compares each pair once and no entry with itself: eight characters give 28
    // pairs.
    for (size_t b = a + 1; b < characters.size(); ++b) {
      // Straight-line distance between the colours. Robes (1, 0, 0) and (0.9, 0.1, 0) are about
      // 0.141 apart and would fail the 0.15 limit.
      const float robeDistance =
          glm::length(engine::Vec3(characters[a].robe) - engine::Vec3(characters[b].robe));
      EXPECT_GT(robeDistance, 0.15f) << characters[a].name << " and " << characters[b].name
                                     << " wear the same robe";
      // Headwear is compared on its own, so two characters sharing one fail here even when their
      // robes differ widely.
      EXPECT_NE(characters[a].headwear, characters[b].headwear)
          << characters[a].name << ", " << characters[b].name;
    }
  }
}

// One row of the fault table. The name becomes the test's suffix, so it has to be unique and made
// of characters googletest accepts. The pointers own nothing; what they point to has to outlive
// the tests.
struct BadLooks {
  const char* name;
  const char* text;
  const char* expected;  // part of the message, after the file name
};

// The five colours of a valid character, as a fragment with no braces and no trailing comma, so it
// can only be spliced in as the last members of an object.
constexpr const char* kGood =
    R"("robe": [1, 0, 0], "trim": [1, 1, 0], "skin": [1, 0.8, 0.6], "hat": [0.2, 0.2, 0.2], "accent": [1, 0.5, 0])";

class CharacterLooksFaults : public ::testing::TestWithParam<BadLooks> {};

TEST_P(CharacterLooksFaults, NameTheFileAndTheEntry) {
  const std::string message =
      Fault([] { content::ParseCharacterLooks(GetParam().text, "Characters/looks.json"); });
  ASSERT_FALSE(message.empty()) << "accepted: " << GetParam().text;
  // Searching backwards from position 0 can match only at the very start, so this is a starts-with
  // test.
  EXPECT_EQ(message.rfind("Characters/looks.json: ", 0), 0u) << message;
  EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
}

// Puts the members into the second of two characters. The first is complete and uses id 0 and the
// hood, so the fault is expected at characters[1] "Second", which also shows that the index is not
// fixed at 0.
std::string Entry(const std::string& members) {
  return R"({"characters": [{"id": 0, "name": "First", "headwear": "hood", )" + std::string(kGood) +
         R"(}, {"id": 1, "name": "Second", )" + members + "}]}";
}

// Takes the id that the first entry already holds; everything else in it is valid.
const std::string kDuplicateId = Entry(R"("id": 0, "headwear": "horns", )" + std::string(kGood));
// This entry has no id of its own, so the row also relies on the headwear fault being reported
// despite that. The entries below are built the same way.
const std::string kUnknownHeadwear = Entry(R"("headwear": "bucket", )" + std::string(kGood));
// All five colours are written out, because appending kGood would give the object a second robe.
const std::string kColourOutOfRange = Entry(
    R"("headwear": "horns", "robe": [1.5, 0, 0], "trim": [1, 1, 0], "skin": [1, 1, 1], "hat": [0, 0, 0], "accent": [1, 0, 0])");
// Trim, skin, hat and accent are all absent. The row expects the message to name trim, the first
// of them in kGood's order.
const std::string kMissingColour = Entry(R"("headwear": "horns", "robe": [1, 0, 0])");
const std::string kUnknownMember = Entry(R"("headwear": "horns", "colour": 3, )" + std::string(kGood));
const std::string kScale = Entry(R"("headwear": "horns", "scale": 4, )" + std::string(kGood));
// Written without Entry because the fault is in the first character's own name, the space in it.
const std::string kBadName =
    R"({"characters": [{"id": 0, "name": "Ember Acolyte", "headwear": "hood", )" + std::string(kGood) + "}]}";

// Rows built with c_str() point into the namespace-scope strings above, which live as long as the
// program; a temporary string here would leave a dangling pointer. The number 1e999 is well-formed
// JSON but beyond the largest double, about 1.8e308, and is reported as invalid JSON with its own
// wording.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharacterLooksFaults,
    ::testing::Values(
        BadLooks{"NotJson", "{\"characters\": [", "not valid JSON"},
        BadLooks{"NumberBeyondADouble", "{\"characters\": [{\"id\": 1e999}]}", "not valid JSON: number overflow"},
        BadLooks{"NoList", "{\"characters\": {}}", "characters: expected a non-empty list"},
        BadLooks{"DuplicateId", kDuplicateId.c_str(), "characters[1] \"Second\".id: duplicate id 0"},
        BadLooks{"UnknownHeadwear", kUnknownHeadwear.c_str(),
                 "characters[1] \"Second\".headwear: unknown headwear \"bucket\""},
        BadLooks{"ColourOutOfRange", kColourOutOfRange.c_str(),
                 "characters[1] \"Second\".robe[0]: value 1.5 is outside"},
        BadLooks{"MissingColour", kMissingColour.c_str(), "characters[1] \"Second\": missing \"trim\""},
        BadLooks{"UnknownMember", kUnknownMember.c_str(),
                 "characters[1] \"Second\": unknown member \"colour\""},
        BadLooks{"ScaleOutOfRange", kScale.c_str(), "characters[1] \"Second\".scale: value 4 is outside"},
        BadLooks{"NameWithSpace", kBadName.c_str(),
                 "characters[0] \"Ember Acolyte\".name: use letters and digits only"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WeaponLooksFaults, NameTheFileAndTheEntry) {
  const std::string good = R"("shaft": [1, 1, 1], "head": [1, 0, 0], "glow": [1, 0.5, 0])";
  // The texts are joined at run time, so each row owns its string. The duplicate row uses id 3
  // twice, and the fault is expected on the later entry, weapons[1].
  const struct {
    std::string text;
    const char* expected;
  } cases[] = {
      {R"({"weapons": [{"id": 0, "name": "Rod", "kind": "banana", "length": 1, )" + good + "}]}",
       "weapons[0] \"Rod\".kind: unknown kind \"banana\""},
      {R"({"weapons": [{"id": 0, "name": "Rod", "kind": "staff", "length": 9, )" + good + "}]}",
       "weapons[0] \"Rod\".length: value 9 is outside"},
      {R"({"weapons": [{"id": 3, "name": "A", "kind": "staff", "length": 1, )" + good +
           R"(}, {"id": 3, "name": "B", "kind": "wand", "length": 1, )" + good + "}]}",
       "weapons[1] \"B\".id: duplicate id 3"},
      {R"({"weapons": [{"id": -1, "name": "Rod", "kind": "staff", "length": 1, )" + good + "}]}",
       "weapons[0] \"Rod\".id: value -1 is outside"},
  };
  for (const auto& c : cases) {
    const std::string message = Fault([&] { content::ParseWeaponLooks(c.text, "Weapons/looks.json"); });
    // A text that parses gives an empty message, which fails this check too, so no separate test
    // for acceptance is needed. The loop still goes on to the next case.
    EXPECT_EQ(message.rfind("Weapons/looks.json: ", 0), 0u) << c.text << "\n-> " << message;
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
  }
}

TEST(CharacterRigFaults, NameTheFileAndTheEntry) {
  std::string rig = *Assets().LoadText("Characters/rig.json");
  const std::string withoutSpeed = [&] {
    std::string t = rig;
    // The quotes are part of the search, so only the whole key matches, and its value stays. If
    // the shipped rig lost this key, find would return npos and replace would throw, failing the
    // test. The edit also leaves maxSpeed missing, yet the unknown member is the fault expected.
    t.replace(t.find("\"maxSpeed\""), std::string("\"maxSpeed\"").size(), "\"topSpeed\"");
    return t;
  }();
  const std::string message = Fault([&] { content::ParseCharacterRig(withoutSpeed, "Characters/rig.json"); });
  EXPECT_NE(message.find("Characters/rig.json: navAgent: unknown member \"topSpeed\""), std::string::npos)
      << message;

  std::string badRadius = rig;
  // This matches the shipped text exactly, spacing and the value 0.5 included, so a change to the
  // radius in rig.json needs the same change here. It edits a fresh copy, free of the renamed key
  // above.
  badRadius.replace(badRadius.find("\"colliderRadius\": 0.5"), std::string("\"colliderRadius\": 0.5").size(),
                    "\"colliderRadius\": -1");
  EXPECT_NE(Fault([&] {
              content::ParseCharacterRig(badRadius, "Characters/rig.json");
            }).find("Characters/rig.json: colliderRadius: value -1 is outside"),
            std::string::npos);
}

}  // namespace
