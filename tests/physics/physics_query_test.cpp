// Ray casts, scene unloads and the collision matrix as data.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

#include "tests/physics/physics_fixture.h"

using engine::GameObject;
using engine::LayerBit;
using engine::Vec3;
using ::testing::HasSubstr;

namespace test {
namespace {

// Casts rays into a small physics world and reads layer-pair tables from JSON text, checking both
// against worked-out numbers. The fixture's constructor lays three shapes along +x, and GoogleTest
// builds a new fixture for each test, so one test may move or switch off a shape without
// disturbing the next. The scene tests use the plain fixture and add their own objects. The matrix
// tests need no world: they parse a string and then query the result or catch the error.
// Table-driven loops name the current row through SCOPED_TRACE.
class RayCasts : public PhysicsTest {
 protected:
  // Along +x from the origin: a trigger on layer 5, a character on layer 8, an obstacle on 11.
  RayCasts() {
    // Near faces, seen from the origin: zone 1.5 − 0.25 = 1.25, character 3 − 0.5 = 2.5, post 6 −
    // 0.5 = 5.5. The expected distances below rest on these, so moving or resizing a shape means
    // changing them too.
    Box("zone", Vec3(1.5f, 0, 0), Vec3(0.5f, 2, 2), 5, /*trigger=*/true);
    Ball("character", Vec3(3, 0, 0), 0.5f, 8);
    Box("post", Vec3(6, 0, 0), Vec3(1, 2, 2), 11);
  }
};

TEST_F(RayCasts, HonourTheLayerMaskAndReturnTheFirstHit) {
  struct Case {
    const char* what;
    Vec3 origin;
    uint32_t mask;
    engine::TriggerHits triggers;
    float maxDistance;
    const char* hit;  // nullptr: nothing
    // Not read when hit is nullptr.
    float distance;
  };
  // Layer 5 is left out, so the zone stays invisible to these rays even in rows that include
  // triggers.
  const uint32_t sight = LayerBit(8) | LayerBit(11);
  const Case cases[] = {
      {"line of sight meets the character first", Vec3(0), sight, engine::TriggerHits::kInclude, 20,
       "character", 2.5f},
      {"obstacles only look past it", Vec3(0), LayerBit(11), engine::TriggerHits::kInclude, 20, "post", 5.5f},
      {"every layer meets the trigger", Vec3(0), engine::kAllLayers, engine::TriggerHits::kInclude, 20,
       "zone", 1.25f},
      {"triggers can be left out", Vec3(0), engine::kAllLayers, engine::TriggerHits::kIgnore, 20, "character",
       2.5f},
      {"a layer with nothing on it", Vec3(0), LayerBit(16), engine::TriggerHits::kInclude, 20, nullptr, 0},
      {"too short to reach", Vec3(0), sight, engine::TriggerHits::kInclude, 2.4f, nullptr, 0},
      {"just long enough", Vec3(0), sight, engine::TriggerHits::kInclude, 2.6f, "character", 2.5f},
      {"from inside the character it passes through", Vec3(3, 0, 0), sight, engine::TriggerHits::kInclude, 20,
       "post", 2.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The direction is deliberately not of unit length: distances are in world units, not
    // multiples of it. Counted in multiples, a limit of 2.4 would reach x = 4.8 and hit the
    // character, yet that row expects nothing.
    auto hit = physics.RayCast(c.origin, Vec3(2, 0, 0), c.maxDistance, c.mask, c.triggers);
    if (!c.hit) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    // ASSERT leaves the whole test, later rows included, because the lines below dereference the
    // hit.
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->Name(), c.hit);
    EXPECT_EQ(hit->collider, hit->object->GetComponent<engine::Collider>());
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    // Holds for rays along +x only. From inside the character, 3 + 2.5 = 5.5, the post's near
    // face.
    EXPECT_NEAR(hit->point.x, c.origin.x + c.distance, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
  }
}

TEST_F(RayCasts, BadNumbersGiveNoHitAndNoCrash) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(physics.RayCast(Vec3(0), Vec3(0), 10.0f));
  EXPECT_FALSE(physics.RayCast(Vec3(0), Vec3(1, 0, 0), 0.0f));
  EXPECT_FALSE(physics.RayCast(Vec3(0), Vec3(1, 0, 0), -3.0f));
  EXPECT_FALSE(physics.RayCast(Vec3(nan, 0, 0), Vec3(1, 0, 0), 10.0f));
  // One bad component is enough, even though x alone would give a usable direction.
  EXPECT_FALSE(physics.RayCast(Vec3(0), Vec3(1, nan, 0), 10.0f));
  // A huge but finite length is still valid, and the shapes close by must be found.
  EXPECT_TRUE(physics.RayCast(Vec3(0), Vec3(1, 0, 0), std::numeric_limits<float>::max() / 4));
}

TEST_F(RayCasts, SeeObjectsWhereGameCodePutThemAndMissSwitchedOffOnes) {
  GameObject& character = *world.FindObject("character");
  // Lets the character be simulated at its old place first, so the move below changes an existing
  // body rather than setting up a new one.
  Steps(1);
  character.transform.SetPosition(Vec3(4, 0, 0));
  Steps(1);  // in the next step, queries see the move
  EXPECT_NEAR(physics.RayCast(Vec3(0), Vec3(1, 0, 0), 20, LayerBit(8))->distance, 3.5f, 1e-3f);
  character.transform.SetPosition(Vec3(2, 0, 0));
  physics.SyncTransforms();  // or at once, when asked
  EXPECT_NEAR(physics.RayCast(Vec3(0), Vec3(1, 0, 0), 20, LayerBit(8))->distance, 1.5f, 1e-3f);

  // No step or sync comes between the switch and the query, so both switching off and switching
  // back on must show at once.
  character.SetActive(false);
  EXPECT_FALSE(physics.RayCast(Vec3(0), Vec3(1, 0, 0), 20, LayerBit(8)));
  character.SetActive(true);
  EXPECT_TRUE(physics.RayCast(Vec3(0), Vec3(1, 0, 0), 20, LayerBit(8)));
}

// A static collider follows every change of its own transform, of the ones above it and of its
// centre, in queries after SyncTransforms and in the following steps alike.
TEST_F(PhysicsTest, AStaticColliderFollowsItsParentsScaleAndCentre) {
  GameObject& rack = world.CreateObject("rack");
  rack.transform.SetPosition(Vec3(5, 0, 0));
  GameObject& panel = world.CreateObject("panel", &rack);
  // No object here has a rigid body, which is what makes this collider static. The reference is
  // kept because the rows below change the box through it.
  auto& box = panel.AddComponent<engine::BoxCollider>(Vec3(1));
  struct Case {
    const char* what;
    std::function<void()> change;
    float distance;  // from the origin along +x to the panel's near face
  };
  // The rows build on each other, so their order matters. With the rack at 8 and scaled by 2, the
  // box is 2 wide and its face is at 8 − 1 = 7. The panel's local 0.5 then counts as 1, giving 8,
  // and the centre's 0.5 as another 1, giving 9. Moving the rack back by 3 gives 6.
  const std::vector<Case> cases = {
      {"where it was made", [] {}, 4.5f},
      {"the rack moves", [&] { rack.transform.SetPosition(Vec3(8, 0, 0)); }, 7.5f},
      {"the rack grows", [&] { rack.transform.SetLocalScale(Vec3(2)); }, 7.0f},
      {"the panel moves on the rack", [&] { panel.transform.SetLocalPosition(Vec3(0.5f, 0, 0)); }, 8.0f},
      {"the panel's centre moves", [&] { box.SetCenter(Vec3(0.5f, 0, 0)); }, 9.0f},
      {"nothing changes", [] {}, 9.0f},
      {"the rack moves back", [&] { rack.transform.SetPosition(Vec3(5, 0, 0)); }, 6.0f},
      {"the panel leaves the rack, centred again",
       [&] {
         // The panel keeps its world place and size when it leaves: centre 5 + 1 = 6, scale 2, so
         // the face is at 6 − 1 = 5. The next row's scale of 4 gives 6 − 2 = 4.
         panel.SetParent(nullptr);
         box.SetCenter(Vec3(0));
       },
       5.0f},
      {"the panel, on its own, grows", [&] { panel.transform.SetLocalScale(Vec3(4)); }, 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    physics.SyncTransforms();
    auto hit = physics.RayCast(Vec3(0), Vec3(1, 0, 0), 50.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    // Asks again after a step, since the step must neither lose the change nor apply it twice.
    Steps(1);
    hit = physics.RayCast(Vec3(0), Vec3(1, 0, 0), 50.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
  }
}

TEST_F(PhysicsTest, SceneUnloadStartsAFreshSimulationKeepingWhatSurvives) {
  // Captures the fixture because Box and Ball are its members; the scene's contents are built when
  // it is loaded, not here.
  world.RegisterScene("arena", [this](engine::World&) {
    Box("floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    Ball("bot", Vec3(0, 0.5f, 0));
  });
  world.RegisterScene("menu", [](engine::World&) {});
  ASSERT_TRUE(world.LoadScene("arena"));
  GameObject& keeper = Ball("keeper", Vec3(0, 0, 5));
  // Must come before the next load, which otherwise takes the keeper away with the rest of the
  // arena.
  world.KeepAcrossScenes(keeper);
  Steps(2);
  // Floor, bot and keeper.
  EXPECT_EQ(physics.ColliderCount(), 3u);

  ASSERT_TRUE(world.LoadScene("menu"));
  EXPECT_EQ(physics.ColliderCount(), 1u);
  EXPECT_EQ(physics.BodyCount(), 1u);
  EXPECT_FALSE(physics.RayCast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10));  // the floor is gone
  // The keeper must still be found by queries after the unload, not merely counted.
  auto hit = physics.RayCast(Vec3(0, 0, 0), Vec3(0, 0, 1), 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &keeper);
  // The old reference is still good, and the body still moves: 1 unit/s for one second ends at x =
  // 1.
  Body(keeper).SetVelocity(Vec3(1, 0, 0));
  Seconds(1.0f);
  EXPECT_NEAR(keeper.transform.Position().x, 1.0f, 1e-3f);
}

// The layer names are the caller's: the data only uses them.
constexpr engine::CollisionMatrix::NamedLayer kNames[] = {
    {"Character", 8}, {"Obstacle", 11}, {"Fireball", 12}};

// Names and numbers may be mixed within a pair, and a pair may name the same layer twice. With a
// default of false, only listed pairs collide.
TEST(CollisionMatrix, ReadsPairsAndTheCallersNamesFromData) {
  const auto matrix = engine::CollisionMatrix::FromJsonText(R"({
      "default": false,
      "collide": [["Character", "Obstacle"], ["Fireball", 8], [11, 12], [3, 3]],
      "ignore": [[3, 3]]
    })",
                                                            "arena.json", kNames);
  EXPECT_TRUE(matrix.Collides(8, 11));
  // A pair counts in both directions, whichever order the data gives.
  EXPECT_TRUE(matrix.Collides(11, 8));
  EXPECT_TRUE(matrix.Collides(12, 8));
  EXPECT_TRUE(matrix.Collides(12, 11));
  EXPECT_FALSE(matrix.Collides(8, 8));
  EXPECT_FALSE(matrix.Collides(3, 3));  // "ignore" comes last
  // The mask gathers every partner of layer 8: 11 from the first pair and 12 from the second,
  // which was written the other way round.
  EXPECT_EQ(matrix.Mask(8), LayerBit(11) | LayerBit(12));
  // Layers outside 0..31 collide with nothing; asking about them is not an error.
  EXPECT_FALSE(matrix.Collides(-1, 8));
  EXPECT_FALSE(matrix.Collides(8, 32));
  EXPECT_TRUE(engine::CollisionMatrix().Collides(31, 0));  // by default everything meets
}

TEST(CollisionMatrix, FaultsInTheDataNameTheFileAndTheEntry) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Entries are counted from zero, so the second pair is collide[1]. Names are case-sensitive:
  // "character" is unknown although the table has "Character". Some rows give only the end of the
  // message, which the substring match allows.
  const Case cases[] = {
      {R"({"ignore": [[8, 40]]})", "arena.json: ignore[0]: value 40 is outside 0..31"},
      {R"({"collide": [[8, 11], ["Ghost", 1]]})", "collide[1]: unknown layer name \"Ghost\""},
      {R"({"collide": [["character", 11]]})", "collide[0]: unknown layer name \"character\""},
      {R"({"collide": [[8]]})", "collide[0]: expected a pair of layers"},
      {R"({"collide": [[8, true]]})", "collide[0]: expected a layer number or name"},
      // The data cannot name layers itself any more.
      {R"({"names": {"Lava": 9}, "collide": [["Lava", 8]]})",
       "arena.json: unknown member \"names\""},
      {R"({"default": "yes"})", "arena.json: default: expected true or false, not \"yes\""},
      {R"({"colide": []})", "arena.json: unknown member \"colide\""},
      {R"({"ignore": [)", "arena.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      engine::CollisionMatrix::FromJsonText(c.text, "arena.json", kNames);
      // Reached only when the parser accepts bad data. Without it, such a row would pass silently.
      ADD_FAILURE() << "no error";
    } catch (const engine::AuthoringError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

// Without a table only numbers are layers; a table that cannot be right is the caller's fault.
TEST(CollisionMatrix, TheNameTableIsCheckedAsGiven) {
  EXPECT_THROW(engine::CollisionMatrix::FromJsonText(R"({"collide": [["Character", 8]]})", "arena.json", {}),
               engine::AuthoringError);
  // Numbers need no table: layer 8 meets itself here although no names are given.
  EXPECT_TRUE(
      engine::CollisionMatrix::FromJsonText(R"({"default": false, "collide": [[8, 8]]})", "arena.json", {})
          .Collides(8, 8));
  struct Case {
    std::vector<engine::CollisionMatrix::NamedLayer> names;
    const char* message;
  };
  const Case cases[] = {
      {{{"Character", 8}, {"Deep", 32}}, "layer name \"Deep\" stands for 32, outside 0..31"},
      {{{"Below", -1}}, "layer name \"Below\" stands for -1, outside 0..31"},
      {{{"Character", 8}, {"Character", 9}}, "layer name \"Character\" given twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      // The data names no layer at all, so the table must be checked even when nothing uses it. A
      // bad table throws std::invalid_argument, while bad data throws AuthoringError.
      engine::CollisionMatrix::FromJsonText("{}", "arena.json", c.names);
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

}  // namespace
}  // namespace test
