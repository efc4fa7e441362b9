// TouchingPairs told by hand what a narrow phase would find: which pairs begin, go on and end,
// and the order in which their events are handed on.

#include "engine/physics/touching_pairs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace test {
namespace {

using engine::Collider;
using engine::TouchingPairs;

// What the narrow phase found for one pair after a step: the two colliders by name, how near
// their points are, and whether either one is a trigger.
struct Report {
  char first;
  char second;
  float gap = 0.0f;
  bool trigger = false;
};
using StepReports = std::vector<Report>;

// Four colliders "a" to "d", with ids in that order, and the pairs between them.
class TouchingPairsTest : public ::testing::Test {
 public:
  TouchingPairsTest() {
    engine::log::SetMinimumLevel(engine::LogLevel::kError);
    for (const char* name : {"a", "b", "c", "d"}) {
      colliders.push_back(&world.CreateObject(name).AddComponent<engine::SphereCollider>());
      ids.push_back(colliders.back()->Id());
    }
  }

  Collider& Named(char name) { return *colliders[static_cast<size_t>(name - 'a')]; }
  // Kept apart from the colliders, which a case may destroy.
  uint64_t Key(char x, char y) {
    return engine::PairKey(ids[static_cast<size_t>(x - 'a')], ids[static_cast<size_t>(y - 'a')]);
  }

  // One step: the reports, then delivery. Returns the events heard, as "enter a-c, contact b-d".
  std::string Step(const StepReports& reports) {
    pairs.BeginStep();
    for (const Report& r : reports) {
      Collider* lo = &Named(r.first);
      Collider* hi = &Named(r.second);
      if (lo->Id() > hi->Id()) std::swap(lo, hi);
      TouchingPairs::Event* begun = pairs.Touch(Key(r.first, r.second), lo, hi, r.trigger, [&] {
        ++gapsAsked;
        return r.gap;
      });
      if (begun && !r.trigger) begun->contactOfA.pointCount = 1;
    }
    pairs.EndStep();
    return Deliver();
  }
  std::string Deliver() {
    heard.clear();
    pairs.Deliver(
        [this](TouchingPairs::EventKind kind, Collider& a, Collider& b, const engine::Contact& contact) {
          const char* what = kind == TouchingPairs::EventKind::kTriggerExit ? "exit"
                             : kind == TouchingPairs::EventKind::kContact   ? "contact"
                                                                            : "enter";
          if (kind == TouchingPairs::EventKind::kContact) {
            EXPECT_EQ(contact.pointCount, 1) << "the contact filled in at the begin";
          }
          heard.push_back(std::string(what) + " " + a.Object().Name() + "-" + b.Object().Name());
          if (onHeard) onHeard(heard.back());
        });
    std::string out;
    for (const std::string& h : heard) out += (out.empty() ? "" : ", ") + h;
    return out;
  }
  // The pairs that touch now, as "a-b c-d".
  std::string Touching() {
    std::string out;
    for (char x = 'a'; x <= 'd'; ++x) {
      for (char y = static_cast<char>(x + 1); y <= 'd'; ++y) {
        if (pairs.Touched(Key(x, y))) out += (out.empty() ? "" : " ") + std::string{x, '-', y};
      }
    }
    EXPECT_EQ(pairs.Count(), static_cast<size_t>(std::count(out.begin(), out.end(), '-')));
    return out;
  }

  engine::World world;
  std::vector<Collider*> colliders;
  std::vector<uint32_t> ids;
  TouchingPairs pairs;
  std::vector<std::string> heard;
  std::function<void(const std::string&)> onHeard;
  int gapsAsked = 0;
};

struct PairCase {
  const char* name;
  std::vector<StepReports> steps;
  std::vector<const char*> heard;  // per step
  const char* touching;            // after the last step
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class TouchingPairSteps : public TouchingPairsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(TouchingPairSteps, BeginGoOnAndEndAsTold) {
  const PairCase& c = GetParam();
  ASSERT_EQ(c.steps.size(), c.heard.size());
  for (size_t i = 0; i < c.steps.size(); ++i) EXPECT_EQ(Step(c.steps[i]), c.heard[i]) << "step " << i;
  EXPECT_EQ(Touching(), c.touching);
}

constexpr bool kTrigger = true;

const PairCase kPairCases[] = {
    {"ASolidPairBeginsOnceAndGoesOnAtAnyGap",
     {{{'a', 'b'}}, {{'a', 'b', 0.02f}}, {{'a', 'b'}}},
     {"contact a-b", "", ""},
     "a-b"},
    {"ANewPairBeginsOnlyWithinTheBeginDistance",
     {{{'a', 'b', 0.006f}, {'c', 'd', TouchingPairs::kBeginDistance}}, {{'a', 'b', 0.004f}}},
     {"contact c-d", "contact a-b"},
     "a-b"},
    {"ASolidPairEndsSilentlyAndBeginsAgain",
     {{{'a', 'b'}}, {}, {{'a', 'b'}}},
     {"contact a-b", "", "contact a-b"},
     "a-b"},
    {"ATriggerPairEntersOnceAndExitsWhenNotTold",
     {{{'a', 'c', 0.0f, kTrigger}}, {{'a', 'c', 0.01f, kTrigger}}, {}},
     {"enter a-c", "", "exit a-c"},
     ""},
    // A pair that goes on touching is a trigger pair or not as the last step told it.
    {"APairThatBecameATriggerPairExitsAndOneThatStoppedEndsSilently",
     {{{'a', 'b'}, {'c', 'd', 0.0f, kTrigger}}, {{'a', 'b', 0.0f, kTrigger}, {'c', 'd'}}, {}},
     {"contact a-b, enter c-d", "", "exit a-b"},
     ""},
    // Whatever order the narrow phase finds them in: exits first, then by pair.
    {"ExitsComeFirstThenEveryEventByPair",
     {{{'c', 'd', 0.0f, kTrigger}, {'b', 'a', 0.0f, kTrigger}},
      {{'d', 'b', 0.0f, kTrigger}, {'a', 'd'}, {'a', 'c', 0.0f, kTrigger}}},
     {"enter a-b, enter c-d", "exit a-b, exit c-d, enter a-c, contact a-d, enter b-d"},
     "a-c a-d b-d"},
};

INSTANTIATE_TEST_SUITE_P(Cases, TouchingPairSteps, ::testing::ValuesIn(kPairCases),
                         [](const ::testing::TestParamInfo<PairCase>& info) { return info.param.name; });

TEST_F(TouchingPairsTest, TheGapIsAskedOnlyOfNewPairs) {
  Step({{'a', 'b'}, {'c', 'd', 0.0f, kTrigger}});
  EXPECT_EQ(gapsAsked, 2);
  Step({{'a', 'b', 0.02f}, {'c', 'd', 0.0f, kTrigger}, {'a', 'c', 0.03f}});
  EXPECT_EQ(gapsAsked, 3);
}

TEST_F(TouchingPairsTest, BetweenStepsAPairEndsAtOnceWhenAColliderLeavesOrThePairIsIgnored) {
  Step({{'a', 'b'}, {'a', 'c', 0.0f, kTrigger}, {'b', 'c', 0.0f, kTrigger}, {'c', 'd', 0.0f, kTrigger}});
  pairs.EndPairsOf(Named('a').Id());
  EXPECT_EQ(Deliver(), "exit a-c");  // the contact a-b ends silently
  EXPECT_EQ(Touching(), "b-c c-d");
  pairs.End(Key('c', 'd'));
  pairs.End(Key('a', 'd'));  // not touching: nothing to end
  EXPECT_EQ(Deliver(), "exit c-d");
  EXPECT_EQ(Touching(), "b-c");
}

TEST_F(TouchingPairsTest, APairWhoseColliderWasDestroyedIsDroppedWithoutAWord) {
  Step({{'a', 'b', 0.0f, kTrigger}, {'a', 'c', 0.0f, kTrigger}, {'c', 'd', 0.0f, kTrigger}});
  world.Remove(Named('c').Object());
  world.RunFrame(1.0f / 60);  // destroyed at the end of the frame
  // Its pairs end with the step, and their exits go unheard: there is no one to tell.
  EXPECT_EQ(Step({{'a', 'b', 0.0f, kTrigger}}), "");
  EXPECT_EQ(Touching(), "a-b");

  Step({{'a', 'b', 0.0f, kTrigger}, {'b', 'd', 0.0f, kTrigger}});
  world.Remove(Named('d').Object());
  world.RunFrame(1.0f / 60);
  pairs.DropDestroyed();  // a scene unload
  EXPECT_EQ(Deliver(), "");
  EXPECT_EQ(pairs.Count(), 1u);
  EXPECT_TRUE(pairs.Touched(Key('a', 'b')));
}

TEST_F(TouchingPairsTest, EventsQueuedWhileDeliveringFollowInALaterRound) {
  onHeard = [this](const std::string& h) {
    if (h != "enter a-b") return;
    // A handler switches "d" off: its exit waits for the round in progress, which a nested
    // Deliver does not disturb.
    pairs.EndPairsOf(Named('d').Id());
    pairs.Deliver([](auto&&...) { ADD_FAILURE() << "delivered from inside a delivery"; });
  };
  EXPECT_EQ(Step({{'c', 'd', 0.0f, kTrigger}, {'a', 'b', 0.0f, kTrigger}}), "enter a-b, enter c-d, exit c-d");
  EXPECT_EQ(Touching(), "a-b");
}

}  // namespace
}  // namespace test
