#include "content/character_looks.h"

#include <array>
#include <cctype>
#include <set>
#include <utility>

#include "content/json_read.h"

namespace content {

using namespace json_read;

namespace {

// The array size has to equal the number of rows: a larger one would leave a null name at the end
// for HeadwearFromName to compare against. A new Headwear value needs a row here before a looks
// file can use it.
constexpr std::array<std::pair<const char*, Headwear>, 8> kHeadwearNames{{
    {"pointedHat", Headwear::kPointedHat},
    {"wideHat", Headwear::kWideHat},
    {"hood", Headwear::kHood},
    {"horns", Headwear::kHorns},
    {"topknot", Headwear::kTopknot},
    {"cowl", Headwear::kCowl},
    {"halo", Headwear::kHalo},
    {"crown", Headwear::kCrown},
}};

CharacterLook ParseLook(const Place& place, const Json& entry) {
  CheckMembers(place, entry,
               {"id", "name", "headwear", "defaultWeapon", "robe", "trim", "skin", "hat", "accent", "cape",
                "beard", "shoulderPads", "scale", "robeWidth", "height"});
  CharacterLook look;
  look.id = Integer(place, entry, "id", 0, 1023);
  look.name = Text(place, entry, "name");
  // The name becomes the front of template names such as "EmberAcolyte.Bot", so a dot or a space
  // is refused. The cast matters because isalnum is undefined for negative char values, which
  // non-ASCII bytes can be.
  for (char c : look.name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) Fail(place.At("name"), "use letters and digits only");
  }
  const std::string headwear = Text(place, entry, "headwear");
  if (!HeadwearFromName(headwear, look.headwear))
    Fail(place.At("headwear"), "unknown headwear \"" + headwear + "\"");
  look.defaultWeapon = Integer(place, entry, "defaultWeapon", 0, 1023, 0);
  look.robe = Color(place, entry, "robe");
  look.trim = Color(place, entry, "trim");
  look.skin = Color(place, entry, "skin");
  look.hat = Color(place, entry, "hat");
  look.accent = Color(place, entry, "accent");
  // The presence of the key alone sets the flag. Without it the colour stays at the struct's
  // white, so readers must test the flag first; the beard works the same way.
  look.hasCape = entry.contains("cape");
  if (look.hasCape) look.cape = Color(place, entry, "cape");
  look.hasBeard = entry.contains("beard");
  if (look.hasBeard) look.beard = Color(place, entry, "beard");
  look.shoulderPads = Boolean(place, entry, "shoulderPads", false);
  look.scale = Number(place, entry, "scale", 0.7f, 1.4f, 1.0f);
  look.robeWidth = Number(place, entry, "robeWidth", 0.7f, 1.4f, 1.0f);
  look.height = Number(place, entry, "height", 0.8f, 1.25f, 1.0f);
  return look;
}

}  // namespace

// The match is exact and case-sensitive, and out is left untouched when nothing matches.
bool HeadwearFromName(std::string_view name, Headwear& out) {
  for (const auto& [text, value] : kHeadwearNames) {
    if (name == text) {
      out = value;
      return true;
    }
  }
  return false;
}

std::vector<CharacterLook> ParseCharacterLooks(std::string_view text, const std::string& fileName) {
  const Json root = ParseText(text, fileName);
  const Place top{fileName, ""};
  CheckMembers(top, root, {"characters"});
  const Json& list = Required(top, root, "characters");
  if (!list.is_array() || list.empty()) Fail(top.At("characters"), "expected a non-empty list");
  std::vector<CharacterLook> looks;
  std::set<int> ids;
  std::set<std::string> names;
  for (size_t i = 0; i < list.size(); ++i) {
    Place place = top.At("characters").Index(i);
    // The name joins the place before ParseLook runs, so that faults inside the entry carry it.
    // The entry is still unchecked here, hence the tests for an object and a string.
    if (list[i].is_object() && list[i].contains("name") && list[i]["name"].is_string()) {
      place.where += " \"" + list[i]["name"].get<std::string>() + "\"";
    }
    CharacterLook look = ParseLook(place, list[i]);
    // The sets keep their own copies of the id and name, so moving look into the list afterwards
    // does not disturb them.
    if (!ids.insert(look.id).second) Fail(place.At("id"), "duplicate id " + std::to_string(look.id));
    if (!names.insert(look.name).second) Fail(place.At("name"), "duplicate name \"" + look.name + "\"");
    looks.push_back(std::move(look));
  }
  return looks;
}

CharacterRig ParseCharacterRig(std::string_view text, const std::string& fileName) {
  const Json root = ParseText(text, fileName);
  const Place top{fileName, ""};
  CheckMembers(top, root,
               {"colliderRadius", "colliderHeight", "mass", "linearDamping", "hudHeight", "projectileSpawner",
                "rightStep", "leftStep", "shadowSize", "shadowColor", "playerSilhouette", "lavaProbe",
                "lavaProbeRadius", "avatarSword", "navAgent", "portalRadius"});
  CharacterRig rig;
  rig.colliderRadius = Number(top, root, "colliderRadius", 0.05f, 3.0f);
  rig.colliderHeight = Number(top, root, "colliderHeight", 0.0f, 3.0f);
  rig.mass = Number(top, root, "mass", 0.01f, 1000.0f);
  rig.linearDamping = Number(top, root, "linearDamping", 0.0f, 100.0f);
  rig.hudHeight = Number(top, root, "hudHeight", 0.5f, 6.0f);
  rig.projectileSpawner = Vector(top, root, "projectileSpawner", 5.0f);
  rig.rightStep = Vector(top, root, "rightStep", 2.0f);
  rig.leftStep = Vector(top, root, "leftStep", 2.0f);
  rig.shadowSize = Number(top, root, "shadowSize", 0.1f, 5.0f);
  rig.shadowColor = Color(top, root, "shadowColor");
  rig.playerSilhouette = Color(top, root, "playerSilhouette");
  rig.lavaProbe = Vector(top, root, "lavaProbe", 2.0f);
  rig.lavaProbeRadius = Number(top, root, "lavaProbeRadius", 0.01f, 2.0f);
  rig.avatarSword = Vector(top, root, "avatarSword", 5.0f);
  rig.portalRadius = Number(top, root, "portalRadius", 0.1f, 5.0f);
  const Place nav = top.At("navAgent");
  const Json& agent = Required(top, root, "navAgent");
  CheckMembers(nav, agent, {"radius", "height", "maxSpeed", "acceleration", "turnRate", "repathDistance"});
  rig.navAgent.radius = Number(nav, agent, "radius", 0.05f, 3.0f);
  rig.navAgent.height = Number(nav, agent, "height", 0.1f, 6.0f);
  rig.navAgent.maxSpeed = Number(nav, agent, "maxSpeed", 0.0f, 50.0f);
  rig.navAgent.acceleration = Number(nav, agent, "acceleration", 0.1f, 500.0f);
  rig.navAgent.turnRate = Number(nav, agent, "turnRate", 0.0f, 5000.0f);
  rig.navAgent.repathDistance = Number(nav, agent, "repathDistance", 0.0f, 10.0f);
  return rig;
}

}  // namespace content
