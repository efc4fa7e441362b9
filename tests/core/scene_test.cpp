// Scene loading: asynchronous switch with a completion flag, survivors kept with their routines.

#include <gtest/gtest.h>

#include "engine/core/world.h"

using engine::GameObject;
using engine::Ref;
using engine::Routine;
using engine::World;

namespace {

// Registers two small scenes in a World and checks both ways of switching between them. A routine
// on a kept object requests the asynchronous load and waits on its completion flag, while a second
// routine on the same object counts frames. The test then steps frame by frame to pin down when
// the switch falls and what outlives it.
constexpr float kFrame = 1.0f / 60.0f;

class Counter : public engine::Component {
 public:
  int ticks = 0;
  int created = 0;
  void OnCreate() override { ++created; }
  Routine Tick() {
    for (;;) {
      ++ticks;
      co_await engine::NextFrame();
    }
  }
};

class Loader : public engine::Component {
 public:
  std::shared_ptr<engine::SceneLoad> load;
  bool sawLoaded = false;
  Routine Load(std::string name) {
    load = GetWorld().LoadSceneAsync(name);
    co_await engine::Until([this] { return load->IsDone(); });
    sawLoaded = GetWorld().FindObject("arena-floor") != nullptr;
  }
};

}  // namespace

TEST(Scenes, AsyncLoadReplacesTheSceneAndKeepsSurvivorsWithTheirRoutines) {
  World world;
  int arenaBuilds = 0;
  world.RegisterScene("Menu", [](World& w) { w.CreateObject("menu-panel"); });
  world.RegisterScene("Arena", [&](World& w) {
    ++arenaBuilds;
    w.CreateObject("arena-floor").AddComponent<Counter>();
  });
  ASSERT_TRUE(world.LoadScene("Menu"));
  EXPECT_EQ(world.ActiveSceneName(), "Menu");

  GameObject& keeper = world.CreateObject("startup");
  GameObject& keeperChild = world.CreateObject("overlay", &keeper);
  world.KeepAcrossScenes(keeperChild);  // keeps the whole tree
  auto& counter = keeper.AddComponent<Counter>();
  counter.StartRoutine(counter.Tick());
  auto& loader = keeper.AddComponent<Loader>();
  // StartRoutine runs the body at once up to its first co_await, so loader.load is already set
  // here, before a frame has run.
  loader.StartRoutine(loader.Load("Arena"));
  Ref<GameObject> menuPanel(world.FindObject("menu-panel"));

  EXPECT_FALSE(loader.load->IsDone());
  EXPECT_EQ(arenaBuilds, 0);
  world.RunFrame(kFrame);  // the switch happens at the end of this frame
  EXPECT_TRUE(loader.load->IsDone());
  EXPECT_EQ(arenaBuilds, 1);
  EXPECT_FALSE(menuPanel);
  EXPECT_EQ(world.ActiveSceneName(), "Arena");
  // The waiting routine needs this second frame: when the first one polled IsDone, the switch at
  // its end was still to come.
  world.RunFrame(kFrame);
  EXPECT_TRUE(loader.sawLoaded);
  // One tick from StartRoutine itself plus one for each of the two frames gives 3; a routine
  // restarted or dropped by the switch would miss it.
  EXPECT_EQ(counter.ticks, 3);  // the survivor's routine ran on through the switch
  EXPECT_EQ(world.FindObject("arena-floor")->GetComponent<Counter>()->created, 1);
  EXPECT_NE(world.FindObject("overlay"), nullptr);
}

TEST(Scenes, UnknownSceneIsReportedNotLoaded) {
  World world;
  EXPECT_EQ(world.LoadSceneAsync("Nowhere"), nullptr);
  EXPECT_FALSE(world.LoadScene("Nowhere"));
}
