#include "content/arena_population.h"

#include "content/arena_builder.h"
#include "content/character_content.h"
#include "content/effect_templates.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "match/match_vocabulary.h"

namespace content {

int PopulateArena(engine::World& world, const ArenaObjects& arena) {
  const auto& catalogue = world.System<CharacterContent>();
  const auto& looks = catalogue.Characters();
  if (looks.empty()) return 0;
  int placed = 0;
  for (size_t i = 0; i < arena.spawnPoints.size(); ++i) {
    const CharacterLook& look = looks[i % looks.size()];
    const CharacterTemplates* templates = catalogue.FindCharacter(look.id);
    if (!templates || !arena.spawnPoints[i]) continue;
    // Facing the centre, as they would after a few steps.
    const engine::Vec3 at = arena.spawnPoints[i]->transform.Position();
    const float yaw = engine::YawOf(-at);
    // The first stands in for the player's character, with what a player's character draws more.
    const engine::ObjectTemplate& figure = i == 0 ? templates->lookPlayer : templates->lookBot;
    engine::GameObject& bot = world.Instantiate(figure, at, engine::QuatFromEuler(engine::Vec3(0, yaw, 0)),
                                                arena.enemyContainer.Get());
    if (const auto* weapon = catalogue.FindWeapon(look.defaultWeapon)) {
      if (engine::GameObject* hand = bot.FindInHierarchy(CharacterNodes::kRightHandSlot))
        CharacterContent::MountWeapon(world, *weapon, *hand);
    }
    const char* effect = i % 3 == 1   ? CharacterNodes::kBurnEffects
                         : i % 4 == 0 ? CharacterNodes::kShield
                         : i == 2     ? CharacterNodes::kAvatarAura
                                      : nullptr;
    if (effect) {
      if (engine::GameObject* node = bot.FindInHierarchy(effect)) PlayWholeEffect(*node);
    }
    ++placed;
  }
  return placed;
}

}  // namespace content
