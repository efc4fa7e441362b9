// Scene objects: hierarchy, transforms, look-ups and references.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <utility>
#include <vector>

#include "engine/core/world.h"

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using engine::World;

namespace {
// Small object trees are built in a fresh World for each test, changed through the public setters,
// and read back. The transform tests compare positions, rotations and scales with hand-worked
// numbers or with a product computed anew along the parent chain, which exposes a kept value that
// was not refreshed. The remaining tests cover sibling order, searches, layers and references.
// Removal is followed by a frame before the references are checked.
constexpr float kEps = 1e-4f;

// Compares each component on its own, within kEps. The checks do not stop the test, so one run can
// show several wrong axes.
void ExpectVec(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, kEps);
  EXPECT_NEAR(a.y, b.y, kEps);
  EXPECT_NEAR(a.z, b.z, kEps);
}

class Tag : public engine::Component {};
// Derives from Tag so that searches and references can be tried through the base type as well as
// the exact one.
class SubTag : public Tag {};
}  // namespace

TEST(Objects, WorldAndLocalTransformsThroughTheParentChain) {
  World world;
  GameObject& parent = world.CreateObject("parent");
  parent.transform.SetPosition(Vec3(10, 0, 0));
  parent.transform.SetEulerAngles(Vec3(0, 90, 0));
  // With this scale and yaw, the child's local (0,0,1) grows to (0,0,2), turns to (2,0,0) and
  // lands at x = 10 + 2 = 12.
  parent.transform.SetLocalScale(Vec3(2));
  GameObject& child = world.CreateObject("child", &parent);
  child.transform.SetLocalPosition(Vec3(0, 0, 1));  // one unit ahead of the parent, scaled by 2

  ExpectVec(child.transform.Position(), Vec3(12, 0, 0));  // yaw 90 faces +x
  ExpectVec(child.transform.Forward(), Vec3(1, 0, 0));
  ExpectVec(child.transform.Right(), Vec3(0, 0, -1));
  EXPECT_NEAR(child.transform.Yaw(), 90.0f, 1e-3f);

  // Setting a world place under a parent works backwards: the offset (0,0,4) turned back by 90
  // degrees is (-4,0,0), and halved by the scale it is (-2,0,0).
  child.transform.SetPosition(Vec3(10, 0, 4));
  ExpectVec(child.transform.LocalPosition(), Vec3(-2, 0, 0));

  // Re-parenting keeps the world place; without keepWorldPosition the local values stay.
  child.SetParent(nullptr);
  ExpectVec(child.transform.Position(), Vec3(10, 0, 4));
  // The parent's scale of 2 has moved into the child's own scale, otherwise the child would shrink
  // on leaving.
  ExpectVec(child.transform.LossyScale(), Vec3(2));
  child.SetParent(&parent, false);
  ExpectVec(child.transform.LocalPosition(), Vec3(10, 0, 4));
}

// World values are kept between reads: every change up the chain, and every change of parent,
// must show in the next read of a descendant (also when an object between them was read meanwhile),
// its inverse included.
TEST(Objects, KeptWorldValuesFollowEveryChangeUpTheChain) {
  World world;
  GameObject& top = world.CreateObject("top");
  GameObject& middle = world.CreateObject("middle", &top);
  GameObject& leaf = world.CreateObject("leaf", &middle);
  leaf.transform.SetLocalPosition(Vec3(1, 0, 0));
  // This read fills the kept values, so the first change already has something to make stale.
  ExpectVec(leaf.transform.Position(), Vec3(1, 0, 0));

  // The changes build on one another, so their order matters: each starts from the state the one
  // before left. For example, the leaf goes from (1,0,0) to (1,5,0) when top moves, then to
  // (0,5,-1) when middle turns.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"top moves", [&] { top.transform.SetLocalPosition(Vec3(0, 5, 0)); }},
      {"middle turns", [&] { middle.transform.SetLocalEulerAngles(Vec3(0, 90, 0)); }},
      {"top grows", [&] { top.transform.SetLocalScale(Vec3(3)); }},
      {"top moves, middle is read",
       [&] {
         // Reading middle here refreshes its kept values but not the leaf's. The leaf must still
         // notice that it is behind, although its direct parent is up to date again.
         top.transform.SetLocalPosition(Vec3(0, -2, 0));
         (void)middle.transform.WorldMatrix();
       }},
      {"middle turns by quaternion", [&] { middle.transform.SetLocalRotation(engine::Quat(1, 0, 0, 0)); }},
      {"middle placed in the world", [&] { middle.transform.SetPosition(Vec3(7, 0, 0)); }},
      {"middle leaves top", [&] { middle.SetParent(nullptr, false); }},
      {"another object adopts middle",
       [&] {
         GameObject& other = world.CreateObject("other");
         other.transform.SetLocalPosition(Vec3(0, 0, -4));
         (void)leaf.transform.Position();  // read between the two changes
         // With false the local values stay, so middle jumps to a place relative to its new parent
         // and the leaf has to follow.
         middle.SetParent(&other, false);
       }},
      {"leaf moves itself", [&] { leaf.transform.SetLocalPosition(Vec3(2, 0, 1)); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    // Reading the position and the inverse before the change makes sure both are kept, so a missed
    // refresh shows up below.
    const Vec3 before = leaf.transform.Position();
    (void)leaf.transform.InverseTransformPoint(Vec3(0));  // kept from here on
    change();
    // What the chain gives when walked afresh.
    engine::Mat4 expected = leaf.transform.LocalMatrix();
    engine::Quat expectedRotation = leaf.transform.LocalRotation();
    Vec3 expectedScale = leaf.transform.LocalScale();
    // Parents multiply from the left, from the nearest up to the root, since a point passes
    // through the leaf's own matrix first. This uses local values only and so does not depend on
    // the kept world values.
    for (const GameObject* p = leaf.Parent(); p; p = p->Parent()) {
      expected = p->transform.LocalMatrix() * expected;
      expectedRotation = p->transform.LocalRotation() * expectedRotation;
      expectedScale = p->transform.LocalScale() * expectedScale;
    }
    ExpectVec(leaf.transform.Position(), Vec3(expected[3]));
    ExpectVec(Vec3(leaf.transform.WorldMatrix()[3]), Vec3(expected[3]));
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(leaf.transform.Rotation(), expectedRotation)), 1.0f, kEps);
    ExpectVec(leaf.transform.LossyScale(), expectedScale);
    const Vec3 probe(3, -1, 2);
    ExpectVec(leaf.transform.InverseTransformPoint(probe),
              Vec3(glm::inverse(expected) * engine::Vec4(probe, 1)));
    // A change that left the leaf in place would pass the checks above even with stale values, so
    // each one has to move it.
    EXPECT_NE(glm::length(leaf.transform.Position() - before), 0.0f) << "the change should move the leaf";
  }
}

// The local matrix is kept between reads: each way of setting a local value (directly, or through a
// world value under a parent) must show in the next read.
TEST(Objects, KeptLocalMatrixFollowsEveryLocalSetter) {
  World world;
  GameObject& parent = world.CreateObject("parent");
  parent.transform.SetPosition(Vec3(1, 2, 3));
  parent.transform.SetEulerAngles(Vec3(0, 45, 0));
  GameObject& child = world.CreateObject("child", &parent);
  engine::Transform& t = child.transform;

  const std::vector<std::pair<const char*, std::function<void()>>> setters = {
      {"local position", [&] { t.SetLocalPosition(Vec3(0, 1, 2)); }},
      {"local rotation", [&] { t.SetLocalRotation(engine::QuatFromEuler(Vec3(10, 20, 0))); }},
      {"local euler angles", [&] { t.SetLocalEulerAngles(Vec3(0, 0, 30)); }},
      {"local rotation as is", [&] { t.SetLocalRotationAsIs(engine::QuatFromEuler(Vec3(-40, 0, 15))); }},
      {"local scale", [&] { t.SetLocalScale(Vec3(2, 1, 3)); }},
      {"world position", [&] { t.SetPosition(Vec3(-5, 0, 4)); }},
      {"world rotation", [&] { t.SetRotation(engine::QuatFromEuler(Vec3(0, 120, 0))); }},
  };
  for (const auto& [what, set] : setters) {
    SCOPED_TRACE(what);
    const engine::Mat4 before = t.LocalMatrix();
    set();
    const engine::Mat4 expected = glm::translate(engine::Mat4(1.0f), t.LocalPosition()) *
                                  glm::mat4_cast(t.LocalRotation()) * glm::scale(engine::Mat4(1.0f), t.LocalScale());
    const engine::Mat4 got = t.LocalMatrix();
    EXPECT_NE(got, before);
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) EXPECT_NEAR(got[c][r], expected[c][r], kEps) << c << " " << r;
    }
    ExpectVec(t.Position(), Vec3(parent.transform.WorldMatrix() * expected[3]));
  }
}

TEST(Objects, ChildOrderAndLookUps) {
  World world;
  GameObject& root = world.CreateObject("root");
  GameObject& a = world.CreateObject("a", &root);
  GameObject& b = world.CreateObject("b", &root);
  GameObject& c = world.CreateObject("c", &root);
  GameObject& deep = world.CreateObject("deep", &b);
  deep.SetActive(false);

  // The order goes from a, b, c to c, a, b. Moving a to index 2 then gives c, b, a, which puts b
  // at index 1.
  c.SetAsFirstSibling();
  EXPECT_EQ(&root.Child(0), &c);
  EXPECT_EQ(&root.Child(1), &a);
  a.SetSiblingIndex(2);
  EXPECT_EQ(a.SiblingIndex(), 2);
  EXPECT_EQ(b.SiblingIndex(), 1);

  // FindChild follows a slash-separated path below the object, while FindInHierarchy takes a bare
  // name, looks at any depth and can return the starting object itself.
  EXPECT_EQ(root.FindChild("b/deep"), &deep);
  EXPECT_EQ(root.FindInHierarchy("deep"), &deep);  // inactive ones are found too
  EXPECT_EQ(root.FindInHierarchy("root"), &root);
  EXPECT_EQ(world.FindObject("deep"), nullptr);    // the world-wide search sees active objects only
  EXPECT_FALSE(deep.ActiveInHierarchy());

  b.SetParent(&deep);  // would make a cycle: refused
  EXPECT_EQ(b.Parent(), &root);

  // The component sits on an inactive object, so the search by base type finds it only when
  // inactive objects are included.
  deep.AddComponent<SubTag>();
  EXPECT_EQ(root.GetComponentInChildren<Tag>(), nullptr);
  EXPECT_NE(root.GetComponentInChildren<Tag>(true), nullptr);
  EXPECT_EQ(root.GetComponentsInChildren<Tag>(true).size(), 1u);
}

TEST(Objects, LayersAreClampedAndSetRecursively) {
  World world;
  GameObject& root = world.CreateObject("root");
  GameObject& child = world.CreateObject("child", &root);
  root.SetLayerRecursively(18);
  EXPECT_EQ(child.Layer(), 18);
  // Layers end at 31, so 40 is held to that value.
  child.SetLayer(40);
  EXPECT_EQ(child.Layer(), 31);
}

TEST(Refs, ReadAsNoneAfterRemovalAndCompareAsTheGameExpects) {
  World world;
  GameObject& o = world.CreateObject("o");
  Tag& tag = o.AddComponent<SubTag>();
  // All three references name one component through different static types, and comparison must
  // look at the target, not at the type.
  Ref<Tag> asBase(tag);
  Ref<SubTag> asDerived = asBase.As<SubTag>();
  Ref<engine::Component> asComponent(tag);
  EXPECT_TRUE(asBase == asDerived);
  EXPECT_TRUE(asComponent == asDerived);
  EXPECT_TRUE(asBase.IsSame(asDerived));

  Ref<Tag> none;
  // IsSame needs a live target on both sides, so even an empty reference is not the same as
  // itself, whereas == treats two empty ones as equal.
  EXPECT_FALSE(none.IsSame(none));
  EXPECT_TRUE(none == nullptr);

  world.Remove(tag);  // a component on its own
  // The frame carries out the removal; the references are checked only after it.
  world.RunFrame(0.01f);
  EXPECT_FALSE(asBase);
  EXPECT_TRUE(asBase == none);   // a removed target counts as none
  EXPECT_FALSE(asBase.IsSame(none));
  EXPECT_EQ(o.GetComponent<Tag>(), nullptr);
  Ref<GameObject> obj(o);
  EXPECT_TRUE(obj);
  world.Remove(o);
  world.RunFrame(0.01f);
  EXPECT_FALSE(obj);
}
