// Systems asked for while the world walks its systems (a game-over step run from a physics step
// makes one on first use): the walk goes on safely, the newcomer is found at once and runs from
// the next walk on, and no system runs twice in a walk.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/world.h"

namespace {

std::map<std::string, int>* gRuns = nullptr;

// Ordered ahead of the maker, so a newcomer slotted in during the walk would push the maker on.
template <int N>
class Newcomer : public engine::WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  int Order() const override { return kDefaultOrder - 1; }
  void OnPhysicsStep(float) override { ++(*gRuns)["newcomer " + std::to_string(N)]; }
};

template <int... N>
void MakeAll(engine::World& world, std::integer_sequence<int, N...>) {
  (world.System<Newcomer<N>>(), ...);
}

// On its first physics step makes enough systems to outgrow the list it is walked from.
class Maker : public engine::WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  void OnPhysicsStep(float) override {
    ++(*gRuns)["maker"];
    if (made_) return;
    made_ = true;
    MakeAll(world_, std::make_integer_sequence<int, 64>());
    found = world_.FindSystem<Newcomer<63>>() != nullptr;
  }
  bool found = false;

 private:
  bool made_ = false;
};

// Walked after the maker.
class Tail : public engine::WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  int Order() const override { return kDefaultOrder + 1; }
  void OnPhysicsStep(float) override { ++(*gRuns)["tail"]; }
};

}  // namespace

TEST(SystemArrival, ASystemMadeDuringAWalkRunsFromTheNextWalkOn) {
  std::map<std::string, int> runs;
  gRuns = &runs;
  engine::World world(1);
  Maker& maker = world.System<Maker>();
  world.System<Tail>();
  world.RunFrame(0.02f);  // one physics step: the maker makes the 64
  EXPECT_TRUE(maker.found) << "found at once";
  EXPECT_EQ(runs["maker"], 1) << "once a walk";
  EXPECT_EQ(runs["tail"], 1) << "the walk went on past the maker";
  EXPECT_EQ(runs["newcomer 0"], 0) << "not in the walk that made it";
  world.RunFrame(0.02f);
  EXPECT_EQ(runs["maker"], 2);
  EXPECT_EQ(runs["tail"], 2);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(runs["newcomer " + std::to_string(i)], 1) << i;
  gRuns = nullptr;
}

namespace {

class Shared : public engine::WorldSystem {
 public:
  using WorldSystem::WorldSystem;
};
class OnlyInSecond : public engine::WorldSystem {
 public:
  using WorldSystem::WorldSystem;
};
class Derived : public Shared {
 public:
  using Shared::Shared;
};

}  // namespace

// Lookups are by the exact type asked for and per World: a type another World has made (or a later
// one, numbered beyond this World's systems) is none here, and a system added under its base type
// is found under that type only.
TEST(SystemArrival, EachWorldFindsOnlyItsOwnSystemsByTheirExactType) {
  engine::World first(1);
  engine::World second(2);
  Shared& firstShared = first.System<Shared>();
  Shared& secondShared = second.System<Shared>();
  second.System<OnlyInSecond>();
  EXPECT_NE(&firstShared, &secondShared);
  EXPECT_EQ(first.FindSystem<Shared>(), &firstShared);
  EXPECT_EQ(first.FindSystem<OnlyInSecond>(), nullptr);
  EXPECT_EQ(first.FindSystem<Newcomer<1000>>(), nullptr);

  engine::World third(3);
  Shared& asBase = third.AddSystem<Shared>(std::make_unique<Derived>(third));
  EXPECT_EQ(third.FindSystem<Shared>(), &asBase);
  EXPECT_EQ(third.FindSystem<Derived>(), nullptr);
  EXPECT_EQ(&third.System<Shared>(), &asBase) << "not made twice";
}
