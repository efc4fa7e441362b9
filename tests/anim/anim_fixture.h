#pragma once
// A headless World with an animation library reading tests/anim/data, a small character model and
// helpers to run frames and to record animation events.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/animation_library.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace test {

// Answers the named operations and notes each call with the game time it came at.
class EventLog : public engine::Component {
 public:
  struct Entry {
    std::string operation;
    float time;
  };
  explicit EventLog(std::vector<std::string> operations) {
    for (auto& name : operations) {
      RegisterOperation(name, [this, name] {
        entries.push_back({name, Now()});
        if (onEvent) onEvent(name);
      });
    }
  }
  int Count(std::string_view operation) const {
    int n = 0;
    for (const auto& e : entries) n += e.operation == operation ? 1 : 0;
    return n;
  }
  std::vector<float> Times(std::string_view operation) const {
    std::vector<float> out;
    for (const auto& e : entries) {
      if (e.operation == operation) out.push_back(e.time);
    }
    return out;
  }
  std::vector<Entry> entries;
  std::function<void(const std::string&)> onEvent;
};

// A canvas-like widget: floats that animation curves may drive.
class Widget : public engine::Component {
 public:
  float* AnimatedFloat(std::string_view property) override {
    if (property == "opacity") return &opacity;
    if (property == "fillAmount") return &fillAmount;
    return nullptr;
  }
  float opacity = 0.0f;
  float fillAmount = 0.0f;
};

// Counts warnings written to the log while it lives.
class LogCatcher {
 public:
  LogCatcher() {
    engine::log::SetListener(
        [](engine::LogLevel level, std::string_view text, void* self) {
          if (level != engine::LogLevel::kInfo) static_cast<LogCatcher*>(self)->lines.emplace_back(text);
        },
        this);
  }
  ~LogCatcher() { engine::log::SetListener(nullptr, nullptr); }
  int CountContaining(std::string_view part) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  std::vector<std::string> lines;
};

inline const std::vector<std::string> kHeroEvents = {"RightStepEvent", "LeftStepEvent", "CastRelease",
                                                     "ActivateShieldVisual", "SpawnCompleted"};

class AnimFixture : public ::testing::Test {
 protected:
  AnimFixture() : world(7) {
    world.AddSystem(
        std::make_unique<engine::AnimationLibrary>(world, engine::Resources(EMBERWAKE_ANIM_TEST_DATA)));
  }

  engine::AnimationLibrary& Library() { return *world.FindSystem<engine::AnimationLibrary>(); }

  // hero / Body (ArmR, ArmL), LegL, LegR, with the hero controller and an event log.
  engine::Animator& MakeHero(const std::string& controller = "Animations/hero.json") {
    engine::GameObject& hero = world.CreateObject("hero");
    engine::GameObject& body = world.CreateObject("Body", &hero);
    body.transform.SetLocalPosition({0, 1, 0});
    world.CreateObject("ArmR", &body).transform.SetLocalPosition({0.4f, 0.5f, 0});
    world.CreateObject("ArmL", &body).transform.SetLocalPosition({-0.4f, 0.5f, 0});
    world.CreateObject("LegL", &hero);
    world.CreateObject("LegR", &hero);
    log = &hero.AddComponent<EventLog>(kHeroEvents);
    return hero.AddComponent<engine::Animator>(Library().Controller(controller));
  }

  engine::GameObject& Part(engine::Animator& a, const char* path) { return *a.Object().FindChild(path); }

  void Run(float seconds, float frame = 1.0f / 60.0f) {
    const int frames = static_cast<int>(std::lround(seconds / frame));
    for (int i = 0; i < frames; ++i) world.RunFrame(frame);
  }

  engine::World world;
  EventLog* log = nullptr;
};

// Angles read back from a transform lie in [0, 360); compare them the short way round.
inline float AngleDelta(float a, float b) {
  float d = std::fmod(a - b, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return std::fabs(d);
}

}  // namespace test
