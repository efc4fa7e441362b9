// Fireballs in the fixture arena: launch and statistics, the chased character, flight and range,
// direct hits, bounces, explosions, multicast and the spawn shield.

#include "match/projectile.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/contact.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "tests/match/match_fixture.h"

namespace {

class Fireballs : public test::MatchArena {
 protected:
  // The arena with the player's character and two bots, every spawn over, all moved well apart.
  void SetUp() override {
    MatchManager::SetCapOverride(3);  // no top-up bots in the way
    StartArena(0, 3);
    Frames(3);
    Seconds(1.1f);
    for (CharacterManager* c : Characters()) c->SpawnCompleted();
    Seconds(3.3f);
    Match().projectilePrefab = engine::ObjectTemplate("Fireball", [](engine::GameObject& root) {
      root.SetLayer(Layers::kFireball);
      engine::RigidBodyDefinition body;
      body.useGravity = false;
      root.AddComponent<engine::RigidBody>(body);
      root.AddComponent<engine::SphereCollider>(0.3f).SetTrigger(false);
      root.GetWorld().CreateObject("core", &root);
      root.AddComponent<Projectile>();
    });
    player = PlayerManager::instance.Get();
    for (CharacterManager* c : Characters()) {
      if (auto* e = dynamic_cast<Enemy*>(c)) bots.push_back(e);
    }
    ASSERT_GE(bots.size(), 2u);
    Place(*player, {0, 0, 0});
    Place(*bots[0], {-30, 0, 30});
    Place(*bots[1], {30, 0, 30});
  }
  void TearDown() override { MatchManager::SetCapOverride(0); }
  static void Place(CharacterManager& c, const engine::Vec3& at) {
    c.Object().transform.SetPosition(at);
    if (c.rigidbody) c.rigidbody->MovePosition(at);
  }
  // A fireball of `caster` at `from` heading along `yaw`, with these statistics.
  Projectile& Cast(CharacterManager& caster, const engine::Vec3& from, float yaw, float damage = 15.0f,
                   int32_t bounce = 0, int32_t burn = 0, int32_t explosion = 0) {
    Projectile* p = Match().GetProjectileFromPool(from, engine::QuatFromEuler(0.0f, yaw, 0.0f));
    p->Initialize({}, &caster, 8.0f, 8.0f, damage, 3.0f, 1.0f, bounce, burn, explosion, nullptr);
    return *p;
  }
  // What the contact handler sees when the fireball touches `other`.
  static engine::Contact Touching(CharacterManager& other) {
    engine::Contact contact;
    contact.otherObject = &other.Object();
    contact.otherCollider = other.collider.Get();
    contact.pointCount = 1;
    contact.points[0].point = other.Object().transform.Position();
    contact.points[0].normal = {0, 1, 0};
    return contact;
  }

  PlayerManager* player = nullptr;
  std::vector<Enemy*> bots;
};

}  // namespace

TEST_F(Fireballs, LaunchTakesTheCastersStatisticsAndTheAvatarsBonus) {
  Projectile& plain = Cast(*bots[0], {-30, 1, 30}, 180.0f);
  EXPECT_FLOAT_EQ(plain.damage, 15.0f);
  EXPECT_FLOAT_EQ(plain.chaseSpeed, 40.0f);
  EXPECT_FLOAT_EQ(plain.Object().transform.LocalScale().x, 0.6f);
  EXPECT_EQ(Match().projectileList.back().Get(), &plain);
  EXPECT_NEAR(plain.movementVector.z, -8.0f, 1e-4f);
  bots[0]->isAvatarActive = true;
  Projectile& strong = Cast(*bots[0], {-30, 1, 30}, 180.0f);
  EXPECT_FLOAT_EQ(strong.damage, 22.5f);
  EXPECT_FLOAT_EQ(strong.knockback, 3.9f);
  EXPECT_FLOAT_EQ(strong.chaseSpeed, 80.0f);
}

TEST_F(Fireballs, TheChasedCharacterIsInFrontWithinTenAndUnshielded) {
  Place(*bots[0], {0, 0, 6});
  Place(*bots[1], {1, 0, 8});
  // Both in front: the first eligible is taken; the second is not clearly nearer.
  EXPECT_EQ(Cast(*player, {0, 1, 0}, 0.0f).chasedCharacter.Get(), bots[0]);
  // Behind the fireball, or beyond 10 units: none.
  EXPECT_EQ(Cast(*player, {0, 1, 0}, 180.0f).chasedCharacter.Get(), nullptr);
  Place(*bots[0], {0, 0, 12});
  Place(*bots[1], {0, 0, 14});
  EXPECT_EQ(Cast(*player, {0, 1, 0}, 0.0f).chasedCharacter.Get(), nullptr);
  // A shielded character is never chased.
  Place(*bots[0], {0, 0, 5});
  bots[0]->shieldUp = true;
  EXPECT_EQ(Cast(*player, {0, 1, 0}, 0.0f).chasedCharacter.Get(), nullptr);
}

TEST_F(Fireballs, WithNothingToChaseItFliesItsRangeAndCleansUp) {
  Projectile& p = Cast(*player, {0, 1, 0}, 90.0f);  // along +x: nobody there
  engine::Ref<engine::GameObject> object = &p.Object();
  Seconds(0.9f);
  EXPECT_FALSE(p.isExpired);
  EXPECT_NEAR(p.Object().transform.Position().z, 0.0f, 1e-3f);
  while (!p.isExpired) Frames(1);
  // Ended on the first step at 8 units or more (the step goes on moving it until it is removed).
  EXPECT_NEAR(glm::distance(p.Object().transform.Position(), engine::Vec3(0, 1, 0)), 8.0f, 0.4f);
  EXPECT_TRUE(Match().projectileList.empty());
  Seconds(1.1f);
  EXPECT_FALSE(object);
}

TEST_F(Fireballs, ALegEndsAtItsRangeFromWhereItBeganOrAlongItsPathWhicheverComesFirst) {
  // Straight ahead with nothing to chase, the distance ends it, on the first step that starts at the
  // range (a step moves it 0.16). Circling tightly round a character it cannot touch, it never gets
  // that far: its path ends it once the path is as long as the range (8 units at 8 a second).
  for (const bool circling : {false, true}) {
    SCOPED_TRACE(circling ? "circling" : "straight");
    const engine::Vec3 from{0, 1, 0};
    Projectile& p = Cast(*player, from, 90.0f);
    if (circling) {
      Place(*bots[0], {0, 0, 2});
      p.chasedCharacter = bots[0];
      p.chaseSpeed = 360.0f;
      world->System<engine::PhysicsWorld>().IgnoreCollision(*p.collider, *bots[0]->collider, true);
    }
    const float launched = world->Now();
    float farthest = 0.0f;
    while (!p.isExpired && world->Now() - launched < 3.0f) {
      const float d = glm::distance(p.Object().transform.Position(), from);
      ASSERT_LT(d, p.range + 0.161f) << "flying on past its range";
      farthest = std::max(farthest, d);
      Frames(1);
    }
    ASSERT_TRUE(p.isExpired);
    const float flown = world->Now() - launched;
    // Either way about a second: 51 steps to 8.16, the step that sees it and the frame that follows.
    EXPECT_NEAR(flown, 1.04f, 0.04f);
    if (circling) {
      EXPECT_LT(farthest, 5.0f);
      EXPECT_GE(p.distanceFlown, p.range);
      EXPECT_LE(p.distanceFlown, p.range + 0.33f);
    } else {
      EXPECT_GE(glm::distance(p.Object().transform.Position(), from), p.range);
    }
    Seconds(1.1f);
  }
}

TEST_F(Fireballs, AHomingFireballReallyHitsAndBurns) {
  Place(*bots[0], {0, 0, 5});
  Projectile& p = Cast(*player, {0.5f, 1, 0}, 0.0f, 15.0f, 0, 1);
  EXPECT_EQ(p.chasedCharacter.Get(), bots[0]);
  Seconds(1.0f);
  EXPECT_TRUE(p.isExpired);
  EXPECT_LT(bots[0]->currentHp, 100.0f - 29.0f);
  EXPECT_TRUE(bots[0]->isBurning);
  EXPECT_EQ(player->currentXP, 50);
  EXPECT_EQ(bots[0]->lastHitter.Get(), player);
}

TEST_F(Fireballs, ADirectHitKnocksBackHorizontally) {
  Place(*bots[0], {1, 0, 0});
  Projectile& p = Cast(*player, {0, 3, 0}, 90.0f);
  p.OnContact(Touching(*bots[0]));
  // Full health: m = 1.2, so the body's velocity is kb × 1.2 / 3 with kb = (30, 0, 0).
  EXPECT_NEAR(bots[0]->rigidbody->Velocity().x, 12.0f, 1e-3f);
  EXPECT_NEAR(bots[0]->rigidbody->Velocity().y, 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(bots[0]->currentHp, 70.0f);
  EXPECT_TRUE(p.isExpired);
}

TEST_F(Fireballs, BouncesTurnToTheNearestOtherCharacter) {
  Place(*bots[0], {0, 0, 4});
  Place(*bots[1], {3, 0, 4});
  Projectile& p = Cast(*player, {0, 1, 0}, 0.0f, 15.0f, 2);
  p.Object().transform.SetPosition({0, 1, 4});
  p.OnContact(Touching(*bots[0]));
  EXPECT_FALSE(p.isExpired);
  EXPECT_EQ(p.bounceTime, 1);
  EXPECT_EQ(p.chasedCharacter.Get(), bots[1]);
  EXPECT_EQ(p.previousBounceTarget.Get(), bots[0]);
  EXPECT_NEAR(p.Object().transform.EulerAngles().y, 90.0f, 1e-2f);
  // From bots[1] the nearest other than it is bots[0] again (the caster never counts).
  p.Object().transform.SetPosition({3, 1, 4});
  p.OnContact(Touching(*bots[1]));
  EXPECT_EQ(p.bounceTime, 0);
  EXPECT_EQ(p.chasedCharacter.Get(), bots[0]);
  p.OnContact(Touching(*bots[0]));
  EXPECT_TRUE(p.isExpired);
}

TEST_F(Fireballs, AnExplosionSparesCasterAndTargetAndFallsOff) {
  Place(*bots[0], {0, 0, 0.5f});  // hit directly
  Place(*bots[1], {1.5f, 0, 0});  // 1.5 from the centre
  Projectile& p = Cast(*player, {0, 2, 0}, 0.0f, 20.0f, 0, 3, 1);
  p.OnContact(Touching(*bots[0]));
  EXPECT_TRUE(p.explosionProcced);
  EXPECT_FLOAT_EQ(bots[0]->currentHp, 60.0f);         // the direct hit only
  EXPECT_FLOAT_EQ(bots[1]->currentHp, 100.0f - 20.0f);  // half of 20, doubled
  EXPECT_FALSE(bots[1]->isBurning);                     // explosions never burn
  EXPECT_NEAR(glm::length(bots[1]->rigidbody->Velocity()), 5.0f * 3.0f * 1.2f / 3.0f, 1e-3f);
  EXPECT_FLOAT_EQ(player->currentHp, player->GetMaxHp());

  // Out of range it explodes where it ends, sparing only its caster.
  Place(*bots[0], {-30, 0, 30});
  Place(*bots[1], {0, 0, 8.5f});
  Projectile& far = Cast(*player, {0, 1, 0}, 180.0f, 20.0f, 0, 0, 1);
  far.Object().transform.SetPosition({0, 1, 8.0f});
  far.spawnPos = {0, 1, 0};
  Seconds(0.05f);
  EXPECT_TRUE(far.isExpired);
  EXPECT_LT(bots[1]->currentHp, 80.0f);
}

TEST_F(Fireballs, AShieldedCharacterIgnoresTheHit) {
  Place(*bots[0], {1, 0, 0});
  bots[0]->shieldUp = true;
  Projectile& p = Cast(*player, {0, 1, 0}, 90.0f);
  p.OnContact(Touching(*bots[0]));
  EXPECT_FLOAT_EQ(bots[0]->currentHp, 100.0f);
  EXPECT_EQ(player->currentXP, 0);
}

TEST_F(Fireballs, MulticastSideFireballsLeaveAtAboutThirtyFourDegrees) {
  Place(*bots[0], {0, 0, 6});
  player->GainTalent(Talent::FIREBALL_MULTICAST);
  player->lastShootTime = -10.0f;
  player->Object().transform.SetEulerAngles({0, 0, 0});
  player->CharacterManager::Shoot({0, 0, 1});
  ASSERT_EQ(Match().projectileList.size(), 3u);
  const float left = Match().projectileList[1]->Object().transform.EulerAngles().y;
  const float right = Match().projectileList[2]->Object().transform.EulerAngles().y;
  EXPECT_NEAR(left, 33.69f, 0.05f);
  EXPECT_NEAR(right, 360.0f - 33.69f, 0.05f);
  EXPECT_EQ(Match().projectileList[1]->chasedCharacter.Get(), bots[0]);
  EXPECT_FLOAT_EQ(Match().projectileList[1]->damage, 7.0f);
}

// A fireball can outlive its caster: the hit still lands, but nobody gains its experience.
TEST_F(Fireballs, AFireballWhoseCasterIsGoneStillHits) {
  Place(*bots[0], {1, 0, 0});
  Projectile& p = Cast(*bots[1], {0, 1, 0}, 90.0f, 15.0f, 0, 1);
  world->Remove(bots[1]->Object());
  Frames(1);
  ASSERT_EQ(p.owner.Get(), nullptr);
  p.OnContact(Touching(*bots[0]));
  EXPECT_FLOAT_EQ(bots[0]->currentHp, 70.0f);
  EXPECT_TRUE(bots[0]->isBurning);
  EXPECT_EQ(bots[0]->lastHitter.Get(), nullptr);  // its death will credit nobody
}

// A fireball is made in the storage of an ended one: to the match it must be a new fireball, and
// nothing of the old one may reach it.
TEST_F(Fireballs, AFireballMadeWhereAnEndedOneWasStartsAfresh) {
  Place(*bots[0], {0, 0, 4});
  Place(*bots[1], {3, 0, 4});
  player->isAvatarActive = true;
  Projectile& old = Cast(*player, {0, 1, 0}, 0.0f, 15.0f, /*bounce=*/2, /*burn=*/1, /*explosion=*/1);
  old.OnContact(Touching(*bots[0]));  // bounces on toward bots[1], exploding once
  ASSERT_TRUE(old.explosionProcced);
  ASSERT_TRUE(old.previousBounceTarget);
  old.Destroy();
  const engine::GameObject* storage = &old.Object();
  engine::Ref<engine::GameObject> oldObject = &old.Object();
  engine::Ref<Projectile> oldFireball = &old;
  engine::Ref<engine::GameObject> oldCore = old.Object().FindChild("core");
  for (int frame = 0; frame < 120 && oldObject; ++frame) Frames(1);
  ASSERT_FALSE(oldObject);
  player->isAvatarActive = false;

  Projectile& fresh = Cast(*bots[1], {30, 1, 30}, 90.0f);  // along +x: nobody there
  ASSERT_EQ(&fresh.Object(), storage);
  EXPECT_FALSE(oldObject);
  EXPECT_FALSE(oldFireball);
  EXPECT_FALSE(oldCore);
  EXPECT_EQ(fresh.owner.Get(), bots[1]);
  EXPECT_FALSE(fresh.previousBounceTarget);
  EXPECT_FALSE(fresh.chasedCharacter);
  EXPECT_FALSE(fresh.explosionProcced || fresh.collided || fresh.isExpired);
  EXPECT_EQ(fresh.bounceTime, 0);
  EXPECT_FLOAT_EQ(fresh.chaseSpeed, 40.0f);
  EXPECT_FLOAT_EQ(fresh.distanceFlown, 0.0f);
  EXPECT_EQ(fresh.spawnPos, engine::Vec3(30, 1, 30));
  ASSERT_NE(fresh.Object().FindChild("core"), nullptr);
  ASSERT_NE(fresh.Object().GetComponent<engine::SphereCollider>(), nullptr);
  const auto* body = fresh.Object().GetComponent<engine::RigidBody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(body->IsKinematic());
  EXPECT_EQ(body->Velocity(), engine::Vec3(0.0f));
  EXPECT_EQ(Match().projectileList.back().Get(), &fresh);
  // It flies its own range, straight, and ends as a new one does.
  engine::Ref<engine::GameObject> object = &fresh.Object();
  for (int frame = 0; frame < 120 && !fresh.isExpired; ++frame) Frames(1);
  ASSERT_TRUE(fresh.isExpired);
  EXPECT_NEAR(glm::distance(fresh.Object().transform.Position(), engine::Vec3(30, 1, 30)), 8.0f, 0.4f);
  EXPECT_NEAR(fresh.Object().transform.Position().z, 30.0f, 1e-3f);
  Seconds(1.1f);
  EXPECT_FALSE(object);
}
