// The dodge blocks of a small hand-made arena, through the real physics: two islands joined by a
// bridge. A dodging bot's rays must meet a block wherever the floor ends in lava, and none where it
// walks on from an island onto the bridge.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "content/arena_colliders.h"
#include "content/arena_layout.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "match/match_vocabulary.h"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kPi = 3.14159265f;

class DodgeBlocks : public ::testing::Test {
 protected:
  void SetUp() override {
    // Sizes as the shipped arenas have them; each bridge's ends lie a unit inside its islands.
    layout.islands = {content::ArenaIsland{Vec2(-10, 0), 7.0f, 28}, content::ArenaIsland{Vec2(10, 0), 7.0f, 28}};
    layout.bridges = {content::ArenaBridge{Vec2(-4, 0), Vec2(4, 0), 3.0f}};
    content::AddDodgeBlocks(world, world.CreateObject("Arena"), layout);
    world.RunFrame(1.0f / 60.0f);
  }

  // The distance to the first dodge block along a ray at a bot's chest height, if one is met.
  std::optional<float> Block(Vec2 from, Vec2 direction, float reach) {
    const auto hit = world.System<engine::PhysicsWorld>().RayCast(
        Vec3(from.x, 0.5f, from.y), Vec3(direction.x, 0, direction.y), reach, engine::LayerBit(Layers::kDodgeBlock));
    if (!hit) return std::nullopt;
    return hit->distance;
  }

  engine::World world{1};
  content::ArenaLayout layout;
};

TEST_F(DodgeBlocks, LineTheLavaEdgeJustPastTheFloor) {
  for (const content::ArenaIsland& island : layout.islands) {
    // Every way out of the island but along the bridge.
    const float bridgeAngle = island.center.x < 0.0f ? 0.0f : 180.0f;
    for (float degrees = 30.0f; degrees <= 330.0f; degrees += 20.0f) {
      const float a = (bridgeAngle + degrees) * kPi / 180.0f;
      const auto distance = Block(island.center, Vec2(std::cos(a), std::sin(a)), 10.0f);
      ASSERT_TRUE(distance.has_value()) << island.center.x << " at " << degrees;
      EXPECT_GT(*distance, island.radius * std::cos(kPi / static_cast<float>(island.sides)) - 0.05f);
      EXPECT_LT(*distance, island.radius + 0.5f);
    }
  }
  // Along the bridge, on both sides of it.
  for (const float x : {-1.5f, 0.0f, 1.5f}) {
    for (const float side : {-1.0f, 1.0f}) {
      const auto distance = Block(Vec2(x, 0), Vec2(0, side), 5.0f);
      ASSERT_TRUE(distance.has_value()) << x << ", " << side;
      // The deck's half width, and the block's shift less half its thickness.
      EXPECT_NEAR(*distance, 1.5f + 0.45f - 0.25f, 0.05f);
    }
  }
}

TEST_F(DodgeBlocks, LeaveTheBridgesMouthsOpen) {
  // From one island to the other along the middle of the bridge and beside it, both ways.
  for (const float lane : {-0.5f, 0.0f, 0.5f}) {
    EXPECT_FALSE(Block(Vec2(-10, lane), Vec2(1, 0), 20.0f).has_value()) << lane;
    EXPECT_FALSE(Block(Vec2(10, lane), Vec2(-1, 0), 20.0f).has_value()) << lane;
  }
}

}  // namespace
