// ColliderOwners on records of the test's own, kept as PhysicsWorld keeps its records: which body
// each collider moves with, which collider shapes each body, and what a change marks for rebuilding.

#include "engine/physics/collider_owners.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigid_body.h"

namespace test {
namespace {

using engine::BodyState;
using engine::Collider;
using engine::ColliderState;
using engine::GameObject;
using engine::RigidBody;
using engine::Vec3;

// The scene every case starts from, resolved once and with nothing left dirty:
//
//   hero (body)       colliders "hero-mesh" (a mesh: never a shape) and "hero" (solid)
//     probe           "probe" (trigger)
//     sword
//       blade         "blade" (solid)
//   cart (two bodies) "cart-ring" (trigger), then "cart-hull" (solid)
//   ghost (body)      "ghost" (trigger)
//   rock              "rock" (solid, no body above it)
class ColliderOwnersTest : public ::testing::Test {
 public:
  ColliderOwnersTest() {
    engine::log::SetMinimumLevel(engine::LogLevel::kError);
    GameObject& hero = world.CreateObject("hero");
    Body(hero, "hero");
    Mesh(hero, "hero-mesh");
    Solid(hero, "hero");
    Trigger(world.CreateObject("probe", &hero), "probe");
    GameObject& sword = world.CreateObject("sword", &hero);
    Solid(world.CreateObject("blade", &sword), "blade");
    GameObject& cart = world.CreateObject("cart");
    Body(cart, "cart");
    Body(cart, "cart2");
    Trigger(cart, "cart-ring");
    Solid(cart, "cart-hull");
    GameObject& ghost = world.CreateObject("ghost");
    Body(ghost, "ghost");
    Trigger(ghost, "ghost");
    Solid(world.CreateObject("rock"), "rock");
    Resolve();
    Settle();
  }

  RigidBody& Body(GameObject& o, const std::string& label) {
    auto& body = o.AddComponent<RigidBody>();
    auto record = std::make_unique<BodyState>();
    record->component = &body;
    bodies.push_back(std::move(record));
    bodyLabels.push_back(label);
    owners.MarkChanged();  // as PhysicsWorld tells it of every record that joins or leaves
    return body;
  }
  Collider& Solid(GameObject& o, const std::string& label) {
    return Track(o.AddComponent<engine::SphereCollider>(), label);
  }
  Collider& Trigger(GameObject& o, const std::string& label) {
    Collider& c = Track(o.AddComponent<engine::BoxCollider>(), label);
    c.SetTrigger(true);
    return c;
  }
  Collider& Mesh(GameObject& o, const std::string& label) {
    std::vector<Vec3> quad = {Vec3(-1, 0, -1), Vec3(1, 0, -1), Vec3(1, 0, 1), Vec3(-1, 0, 1)};
    return Track(o.AddComponent<engine::MeshCollider>(quad, std::vector<int>{0, 1, 2, 0, 2, 3}), label);
  }
  Collider& Track(Collider& collider, const std::string& label) {
    auto record = std::make_unique<ColliderState>();
    record->component = &collider;
    record->id = static_cast<uint32_t>(colliders.size() + 1);
    colliders.push_back(std::move(record));
    colliderLabels.push_back(label);
    owners.MarkChanged();
    return collider;
  }
  // As PhysicsWorld::Unregister does for a body that leaves.
  void DropBody(const std::string& label) {
    for (size_t i = 0; i < bodies.size(); ++i) {
      if (bodyLabels[i] != label) continue;
      engine::ColliderOwners::BodyLeft(*bodies[i], colliders);
      bodies.erase(bodies.begin() + static_cast<long>(i));
      bodyLabels.erase(bodyLabels.begin() + static_cast<long>(i));
      owners.MarkChanged();
      return;
    }
  }
  ColliderState& Record(const std::string& label) {
    for (size_t i = 0; i < colliders.size(); ++i) {
      if (colliderLabels[i] == label) return *colliders[i];
    }
    throw std::runtime_error("no collider " + label);
  }
  RigidBody& BodyComponent(const std::string& label) {
    for (size_t i = 0; i < bodies.size(); ++i) {
      if (bodyLabels[i] == label) return *bodies[i]->component;
    }
    throw std::runtime_error("no body " + label);
  }

  void Resolve() { owners.Resolve(world.ReparentCount(), bodies, colliders); }
  // As the flush leaves the records once it has rebuilt them.
  void Settle() {
    for (auto& c : colliders) c->dirty = false;
    for (auto& b : bodies) {
      b->dirty = false;
      b->kinematic = b->component->IsKinematic();
    }
  }

  std::string BodyLabel(const BodyState* body) const {
    for (size_t i = 0; i < bodies.size(); ++i) {
      if (bodies[i].get() == body) return bodyLabels[i];
    }
    return "-";
  }
  std::string ColliderLabel(const ColliderState* collider) const {
    for (size_t i = 0; i < colliders.size(); ++i) {
      if (colliders[i].get() == collider) return colliderLabels[i];
    }
    return "-";
  }
  // "collider>its body" for each collider, a '*' on a body's shape; then "body=its shape" for each body.
  std::string Owners() const {
    std::string out;
    for (size_t i = 0; i < colliders.size(); ++i) {
      out += colliderLabels[i] + ">" + BodyLabel(colliders[i]->body) + (colliders[i]->primary ? "* " : " ");
    }
    out += "|";
    for (size_t i = 0; i < bodies.size(); ++i)
      out += " " + bodyLabels[i] + "=" + ColliderLabel(bodies[i]->shapeCollider);
    return out;
  }
  // The dirty colliders, then the dirty bodies.
  std::string Dirty() const {
    std::string out;
    for (size_t i = 0; i < colliders.size(); ++i) {
      if (colliders[i]->dirty) out += colliderLabels[i] + " ";
    }
    out += "|";
    for (size_t i = 0; i < bodies.size(); ++i) {
      if (bodies[i]->dirty) out += " " + bodyLabels[i];
    }
    return out;
  }

  engine::World world;
  std::vector<std::unique_ptr<BodyState>> bodies;
  std::vector<std::unique_ptr<ColliderState>> colliders;
  std::vector<std::string> bodyLabels;
  std::vector<std::string> colliderLabels;
  engine::ColliderOwners owners{[this](const Collider& c) -> ColliderState* {
    for (auto& record : colliders) {
      if (record->component == &c) return record.get();
    }
    return nullptr;
  }};
};

TEST_F(ColliderOwnersTest, EachColliderMovesWithTheNearestBodyAboveAndTheFirstSolidOneShapesIt) {
  // The mesh rides along but shapes nothing; the cart's second body owns nothing; a trigger shapes
  // a body only where there is no solid collider.
  EXPECT_EQ(
      Owners(),
      "hero-mesh>hero hero>hero* probe>hero blade>hero cart-ring>cart cart-hull>cart* ghost>ghost* rock>- "
      "| hero=hero cart=cart-hull cart2=- ghost=ghost");
}

struct OwnerChange {
  const char* name;
  std::function<void(ColliderOwnersTest&)> change;
  const char* owners;  // after the change, as Owners() writes them
  const char* dirty;   // what the change marked, as Dirty() writes it
};

void PrintTo(const OwnerChange& c, std::ostream* os) { *os << c.name; }

class ColliderOwnerChanges : public ColliderOwnersTest, public ::testing::WithParamInterface<OwnerChange> {};

TEST_P(ColliderOwnerChanges, MoveWhatTheyMustAndMarkOnlyThat) {
  const OwnerChange& c = GetParam();
  c.change(*this);
  Resolve();
  EXPECT_EQ(Owners(), c.owners);
  EXPECT_EQ(Dirty(), c.dirty);
}

GameObject& Find(ColliderOwnersTest& t, const char* name) { return *t.world.FindObject(name); }

const OwnerChange kOwnerChanges[] = {
    {"NothingChanged", [](ColliderOwnersTest&) {},
     "hero-mesh>hero hero>hero* probe>hero blade>hero cart-ring>cart cart-hull>cart* ghost>ghost* rock>- "
     "| hero=hero cart=cart-hull cart2=- ghost=ghost",
     "|"},
    // Nothing changed parent: only the list of bodies tells that the blade has a nearer one now.
    {"ABodyJoinsAnObjectInBetween", [](ColliderOwnersTest& t) { t.Body(Find(t, "sword"), "sword"); },
     "hero-mesh>hero hero>hero* probe>hero blade>sword cart-ring>cart cart-hull>cart* ghost>ghost* rock>- "
     "| hero=hero cart=cart-hull cart2=- ghost=ghost sword=-",
     "blade | hero sword"},
    {"TheBodyLeaves", [](ColliderOwnersTest& t) { t.DropBody("hero"); },
     "hero-mesh>- hero>- probe>- blade>- cart-ring>cart cart-hull>cart* ghost>ghost* rock>- "
     "| cart=cart-hull cart2=- ghost=ghost",
     "hero-mesh hero probe blade |"},
    {"AnObjectMovesUnderAnotherBody",
     [](ColliderOwnersTest& t) { Find(t, "sword").SetParent(&Find(t, "cart")); },
     "hero-mesh>hero hero>hero* probe>hero blade>cart cart-ring>cart cart-hull>cart* ghost>ghost* rock>- "
     "| hero=hero cart=cart-hull cart2=- ghost=ghost",
     "blade | hero cart"},
    {"AStaticObjectMovesUnderABody",
     [](ColliderOwnersTest& t) { Find(t, "rock").SetParent(&Find(t, "ghost")); },
     "hero-mesh>hero hero>hero* probe>hero blade>hero cart-ring>cart cart-hull>cart* ghost>ghost* rock>ghost "
     "| hero=hero cart=cart-hull cart2=- ghost=ghost",
     "rock | ghost"},
    {"ASolidColliderJoinsABodyShapedByATrigger",
     [](ColliderOwnersTest& t) { t.Solid(Find(t, "ghost"), "core"); },
     "hero-mesh>hero hero>hero* probe>hero blade>hero cart-ring>cart cart-hull>cart* ghost>ghost rock>- "
     "core>ghost* "
     "| hero=hero cart=cart-hull cart2=- ghost=core",
     "ghost core | ghost"},
    {"AShapeColliderIsRebuilt", [](ColliderOwnersTest& t) { t.Record("cart-hull").dirty = true; },
     "hero-mesh>hero hero>hero* probe>hero blade>hero cart-ring>cart cart-hull>cart* ghost>ghost* rock>- "
     "| hero=hero cart=cart-hull cart2=- ghost=ghost",
     "cart-hull | cart"},
    {"ARidingColliderIsRebuilt", [](ColliderOwnersTest& t) { t.Record("probe").dirty = true; },
     "hero-mesh>hero hero>hero* probe>hero blade>hero cart-ring>cart cart-hull>cart* ghost>ghost* rock>- "
     "| hero=hero cart=cart-hull cart2=- ghost=ghost",
     "probe |"},
    {"ABodyTurnsKinematic", [](ColliderOwnersTest& t) { t.BodyComponent("hero").SetKinematic(true); },
     "hero-mesh>hero hero>hero* probe>hero blade>hero cart-ring>cart cart-hull>cart* ghost>ghost* rock>- "
     "| hero=hero cart=cart-hull cart2=- ghost=ghost",
     "| hero"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ColliderOwnerChanges, ::testing::ValuesIn(kOwnerChanges),
                         [](const ::testing::TestParamInfo<OwnerChange>& info) { return info.param.name; });

}  // namespace
}  // namespace test
