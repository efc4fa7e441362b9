// Reuse of destroyed objects: the World makes new objects in the storage of destroyed ones, and a
// reused object must be, to everything that looks at it, a new one.

#include <gtest/gtest.h>

#include "engine/core/recycled_storage.h"
#include "engine/core/world.h"
#include "tests/core/recorder.h"

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using engine::World;
using test::Journal;
using test::Recorder;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A fireball-like tree: a root with a component and a child, every part of it changed.
GameObject& UsedTree(World& world, Journal& journal) {
  GameObject& root = world.CreateObject("a fireball with a long name");
  root.AddComponent<Recorder>(journal, "old");
  root.transform.SetPosition(Vec3(3, 1, 2));
  root.transform.SetEulerAngles(Vec3(0, 90, 0));
  root.transform.SetLocalScale(Vec3(0.6f));
  root.SetLayer(9);
  GameObject& child = world.CreateObject("trail", &root);
  child.SetActive(false);
  return root;
}

}  // namespace

TEST(ObjectReuse, AReusedObjectIsNewAndOldRefsStayNone) {
  World world;
  Journal journal;
  GameObject& used = UsedTree(world, journal);
  const GameObject* storage = &used;
  Ref<GameObject> oldObject = &used;
  Ref<GameObject> oldChild = &used.Child(0);
  Ref<Recorder> oldComponent = used.GetComponent<Recorder>();
  world.RunFrame(kFrame);
  world.Remove(used);
  world.RunFrame(kFrame);
  ASSERT_FALSE(oldObject);

  GameObject& fresh = world.CreateObject("b");
  ASSERT_EQ(&fresh, storage);  // the last object parked is the root (its child went first)
  EXPECT_FALSE(oldObject);
  EXPECT_FALSE(oldChild);
  EXPECT_FALSE(oldComponent);
  EXPECT_TRUE(Ref<GameObject>(&fresh));
  EXPECT_EQ(fresh.Name(), "b");
  EXPECT_EQ(fresh.transform.Position(), Vec3(0.0f));
  EXPECT_EQ(fresh.transform.LocalScale(), Vec3(1.0f));
  EXPECT_NEAR(fresh.transform.Forward().z, 1.0f, 1e-6f);
  EXPECT_EQ(fresh.transform.WorldVersion(), 2u);  // as a new object's: adopted, then placed by nothing
  EXPECT_EQ(fresh.Layer(), 0);
  EXPECT_TRUE(fresh.ActiveInHierarchy());
  EXPECT_FALSE(fresh.IsRemoving());
  EXPECT_EQ(fresh.Parent(), nullptr);
  EXPECT_EQ(fresh.ChildCount(), 0u);
  EXPECT_TRUE(fresh.Components().empty());
  EXPECT_EQ(world.ObjectCount(), 1u);
  EXPECT_EQ(world.Roots().back().get(), &fresh);

  // The child's storage serves next, under the reused root, active.
  GameObject& child = world.CreateObject("core", &fresh);
  EXPECT_EQ(child.Name(), "core");
  EXPECT_TRUE(child.ActiveInHierarchy());
  EXPECT_EQ(child.Parent(), &fresh);
}

TEST(RecycledStorage, AFreedBlockServesTheNextRequestOfItsSize) {
  void* a = engine::recycled::Allocate(40);
  engine::recycled::Free(a, 40);
  void* b = engine::recycled::Allocate(48);  // the same 16-byte class
  void* c = engine::recycled::Allocate(40);
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(b, a);
  EXPECT_NE(c, a);
#endif
  EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % 16, 0u);
  engine::recycled::Free(b, 48);
  engine::recycled::Free(c, 40);
  void* large = engine::recycled::Allocate(engine::recycled::kLargestRecycled + 1);
  engine::recycled::Free(large, engine::recycled::kLargestRecycled + 1);
}
