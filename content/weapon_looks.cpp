/*
 * Turns the text of the looks file into a list of WeaponLook, in file order, checking each entry
 * as it goes. Every fault goes to Fail with a place made of the file, the list index and, where
 * readable, the weapon's name. The sets of ids and names span the whole list, so uniqueness holds
 * across entries.
 */
#include "content/weapon_looks.h"

#include <array>
#include <cctype>
#include <set>
#include <utility>

#include "content/json_read.h"

namespace content {

using namespace json_read;

namespace {

// The size is written out: raising it without adding a row still compiles, but leaves a null name
// that the lookup would then compare against.
constexpr std::array<std::pair<const char*, WeaponKind>, 10> kKindNames{{
    {"staff", WeaponKind::kStaff},
    {"wingedStaff", WeaponKind::kWingedStaff},
    {"wand", WeaponKind::kWand},
    {"tome", WeaponKind::kTome},
    {"orb", WeaponKind::kOrb},
    {"censer", WeaponKind::kCenser},
    {"sceptre", WeaponKind::kSceptre},
    {"twinSceptre", WeaponKind::kTwinSceptre},
    {"heart", WeaponKind::kHeart},
    {"rockStaff", WeaponKind::kRockStaff},
}};

}  // namespace

// The match is exact, including case, and `out` is left untouched when nothing matches.
bool WeaponKindFromName(std::string_view name, WeaponKind& out) {
  for (const auto& [text, value] : kKindNames) {
    if (name == text) {
      out = value;
      return true;
    }
  }
  return false;
}

std::vector<WeaponLook> ParseWeaponLooks(std::string_view text, const std::string& fileName) {
  const Json root = ParseText(text, fileName);
  const Place top{fileName, ""};
  CheckMembers(top, root, {"weapons"});
  const Json& list = Required(top, root, "weapons");
  if (!list.is_array() || list.empty()) Fail(top.At("weapons"), "expected a non-empty list");
  std::vector<WeaponLook> looks;
  std::set<int> ids;
  std::set<std::string> names;
  for (size_t i = 0; i < list.size(); ++i) {
    Place place = top.At("weapons").Index(i);
    const Json& entry = list[i];
    // The name is added before the entry is validated, so its type is tested first; a malformed
    // entry is then reported by index alone.
    if (entry.is_object() && entry.contains("name") && entry["name"].is_string()) {
      place.where += " \"" + entry["name"].get<std::string>() + "\"";
    }
    CheckMembers(place, entry, {"id", "name", "kind", "length", "headSize", "shaft", "head", "glow"});
    WeaponLook look;
    look.id = Integer(place, entry, "id", 0, 1023);
    look.name = Text(place, entry, "name");
    for (char c : look.name) {
      // isalnum is undefined for negative values, which a plain char from non-ASCII text can have,
      // hence the cast.
      if (!std::isalnum(static_cast<unsigned char>(c))) Fail(place.At("name"), "use letters and digits only");
    }
    const std::string kind = Text(place, entry, "kind");
    if (!WeaponKindFromName(kind, look.kind)) Fail(place.At("kind"), "unknown kind \"" + kind + "\"");
    look.length = Number(place, entry, "length", 0.2f, 2.5f);
    look.headSize = Number(place, entry, "headSize", 0.5f, 2.0f, 1.0f);
    look.shaft = Color(place, entry, "shaft");
    look.head = Color(place, entry, "head");
    look.glow = Color(place, entry, "glow");
    // insert reports false in `second` when the value is already there, so the later of two equal
    // entries gets the blame.
    if (!ids.insert(look.id).second) Fail(place.At("id"), "duplicate id " + std::to_string(look.id));
    if (!names.insert(look.name).second) Fail(place.At("name"), "duplicate name \"" + look.name + "\"");
    looks.push_back(std::move(look));
  }
  return looks;
}

}  // namespace content
