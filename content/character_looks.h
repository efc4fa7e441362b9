#pragma once
// Character looks: how each catalogue character is dressed (colours, robe, headwear, cape, size),
// and the rig every character shares (where the named nodes sit, the collision sphere, the bots'
// navigation set-up). Both are tuned in assets/Characters/ (looks.json, rig.json).
//
// Faults in the files are authoring errors: the parsers throw engine::AuthoringError naming the file
// and the entry, e.g. "Characters/looks.json: characters[2] \"CinderMonk\": headwear: unknown ...".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_agent.h"

namespace content {

// The silhouette-defining piece on the head.
enum class Headwear : uint8_t { kPointedHat, kWideHat, kHood, kHorns, kTopknot, kCowl, kHalo, kCrown };

// Headwear by its name in the looks file ("pointedHat", "wideHat", ...); false if unknown.
bool HeadwearFromName(std::string_view name, Headwear& out);

struct CharacterLook {
  int id = 0;        // catalogue id, 0..1023, unique
  std::string name;  // template base name: "<name>.Bot", "<name>.Player", "<name>.Model"
  Headwear headwear = Headwear::kPointedHat;
  int defaultWeapon = 0;  // weapon id shown with the character in line-ups
  engine::Vec4 robe{1.0f}, trim{1.0f}, skin{1.0f}, hat{1.0f}, accent{1.0f};  // rgba 0..1
  bool hasCape = false;  // "cape": its colour, when the character wears one
  engine::Vec4 cape{1.0f};
  bool hasBeard = false;  // "beard": its colour, when the character has one
  engine::Vec4 beard{1.0f};
  bool shoulderPads = false;
  float scale = 1.0f;      // whole figure, 0.7..1.4
  float robeWidth = 1.0f;  // robe radius factor, 0.7..1.4
  float height = 1.0f;     // body height factor, 0.8..1.25
};

// Placement shared by every character, in the character root's frame (units; y up, +z forward).
struct CharacterRig {
  float colliderRadius = 0.5f;  // the character sphere (layer 8)
  float colliderHeight = 0.5f;  // height of the sphere's centre
  float mass = 1.0f;
  // Per second: how fast a knock-back dies away (the body's velocity falls as exp(-d × t)), so a hit
  // at full health slides about 12 / d units and one near death twice as far.
  float linearDamping = 5.0f;
  float hudHeight = 2.35f;  // hudPositionReference, above the head
  engine::Vec3 projectileSpawner{0.0f, 1.0f, 0.8f};
  engine::Vec3 rightStep{0.16f, 0.02f, 0.05f};
  engine::Vec3 leftStep{-0.16f, 0.02f, 0.05f};
  float shadowSize = 1.35f;  // blob diameter
  engine::Vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.55f};
  // The player's character where scenery hides it: rgb, and how much it covers what is in front.
  engine::Vec4 playerSilhouette{0.45f, 0.85f, 1.0f, 0.55f};
  engine::Vec3 lavaProbe{0.0f, 0.1f, 0.0f};
  float lavaProbeRadius = 0.2f;
  engine::Vec3 avatarSword{0.62f, 0.95f, 0.25f};  // the sword's grip
  engine::NavAgentDefinition navAgent;
  float portalRadius = 0.8f;
};

// Parses assets/Characters/looks.json: {"characters": [ {...}, ... ]}, ids unique.
std::vector<CharacterLook> ParseCharacterLooks(std::string_view text, const std::string& fileName);
// Parses assets/Characters/rig.json.
CharacterRig ParseCharacterRig(std::string_view text, const std::string& fileName);

}  // namespace content
