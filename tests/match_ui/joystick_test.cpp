// The joystick in a small arena: touches on the left half steer, keys and the left stick stand in
// for a touch, the gamepad map casts and picks talents, and removal takes the action set along.

#include "match_ui/joystick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/joystick_hud.h"
#include "engine/core/screen.h"
#include "engine/input/input_action_system.h"
#include "engine/input/input_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_factory.h"
#include "match_ui/player_controls.h"
#include "tests/input/sdl_pads.h"
#include "tests/match/match_fixture.h"

using engine::Key;
using engine::Vec2;
using engine::Vec3;

namespace {

// Notes, when it is removed, whether a set still lives then.
class SetWatcher : public engine::Component {
 public:
  // A Ref rather than a plain pointer, because it tests false once the set has been destroyed;
  // OnRemove depends on that to tell the two states apart.
  engine::Ref<engine::ActionSet> set;
  // Points to a bool owned by the test, since the watcher is gone by the time the answer is read.
  // It has to be set before the removal, because OnRemove writes through it.
  bool* aliveAtRemoval = nullptr;
  void OnRemove() override { *aliveAtRemoval = static_cast<bool>(set); }
};

// The tests call Build themselves instead of having it run in SetUp, because one of them needs the
// arena before the player's character has arrived.
class JoystickArena : public test::MatchArena {
 protected:
  // Lies well inside the left half, with room for the longest offsets used here: 100 to the right
  // gives x 400, still below 540, and 500 down gives y 60, still on the screen.
  static constexpr Vec2 kCentre{300.0f, 560.0f};

  // A 1081-pixel-wide screen, the match with its player's character, a joystick centred on kCentre.
  void Build(bool withPlayer = true) {
    StartArena(0, 2);
    // The odd width separates two ways of halving: 1081 / 2 is 540.5, while the integer half is
    // 540. The left-half test puts touches right at that limit.
    world->System<engine::Screen>().SetSize(Vec2(1081.0f, 720.0f));
    // The character arrives some time after the start, so leaving out this wait is all it takes to
    // have PlayerManager::instance still null.
    if (withPlayer) {
      Frames(3);
      Seconds(1.1f);
      ASSERT_NE(PlayerManager::instance.Get(), nullptr);
    }
    engine::GameObject& object = world->CreateObject("Joystick");
    object.transform.SetPosition(Vec3(kCentre, 0.0f));
    // A child of the joystick's object, so a local position of zero means that the knob sits on
    // the joystick's centre.
    knob = &world->CreateObject("Knob", &object);
    joystick = &object.AddComponent<Joystick>();
    joystick->knob = knob.Get();
    Frames(1);  // the map's first update, with nothing held
  }
  engine::InputSystem& Input() { return world->System<engine::InputSystem>(); }
  // The state persists from frame to frame: what a test sets here stays held until it calls Clear.
  engine::GamepadState& Pad() { return world->System<engine::InputActionSystem>().VirtualGamepad(); }
  void Touch(int64_t id, Vec2 at) { Input().InjectPointerDown(id, at); }
  void Release(int64_t id, Vec2 at) { Input().InjectPointerUp(id, at); }
  Vec3 Knob() { return knob->transform.LocalPosition(); }
  void ExpectKnob(Vec2 expected, const std::string& label) {
    EXPECT_NEAR(Knob().x, expected.x, 1e-3f) << label;
    EXPECT_NEAR(Knob().y, expected.y, 1e-3f) << label;
    EXPECT_EQ(Knob().z, 0.0f) << label;
  }
  // Headings near 0 may come out just under 360.
  static float HeadingError(float rotation, float expected) {
    // Takes the shorter way round the circle. For a rotation of 359.9995 and an expected 0, e is
    // 359.9995 and 360 - e is 0.0005, which passes the 1e-3 limit.
    const float e = std::fmod(std::fabs(rotation - expected), 360.0f);
    return std::min(e, 360.0f - e);
  }

  engine::Ref<Joystick> joystick;
  engine::Ref<engine::GameObject> knob;
};

}  // namespace

TEST_F(JoystickArena, ATouchSetsTheHeadingFromTheCentreAndPutsTheKnob27UnitsTowardIt) {
  Build();
  struct Case {
    const char* label;
    Vec2 offset;  // of the touch from the centre
    float rotation;
    Vec2 knob;
  };
  // Each component of a 27-unit vector at 45 degrees, about 19.09.
  const float r = 27.0f / std::sqrt(2.0f);
  // Headings run clockwise from up, so right is 90 and left 270. The 5 and 500 pixel touches show
  // that distance plays no part: the knob goes out 27 units for both. A touch exactly on the
  // centre has no direction; it still counts as pressed, reads 270 and leaves the knob at zero.
  const Case cases[] = {
      {"up", {0.0f, 100.0f}, 0.0f, {0.0f, 27.0f}},
      {"up-right at 45", {70.0f, 70.0f}, 45.0f, {r, r}},
      {"right", {100.0f, 0.0f}, 90.0f, {27.0f, 0.0f}},
      {"down", {0.0f, -100.0f}, 180.0f, {0.0f, -27.0f}},
      {"left", {-100.0f, 0.0f}, 270.0f, {-27.0f, 0.0f}},
      {"down, 5 px", {0.0f, -5.0f}, 180.0f, {0.0f, -27.0f}},
      {"down, 500 px", {0.0f, -500.0f}, 180.0f, {0.0f, -27.0f}},
      {"on the centre", {0.0f, 0.0f}, 270.0f, {0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    Touch(1, kCentre + c.offset);
    Frames(1);
    EXPECT_TRUE(joystick->pressed) << c.label;
    EXPECT_LT(HeadingError(joystick->rotation, c.rotation), 1e-3f) << c.label << ": " << joystick->rotation;
    // HeadingError would accept 360 or a value just below 0 as equal to 0, so the range from 0 up
    // to but not including 360 needs checks of its own.
    EXPECT_GE(joystick->rotation, 0.0f) << c.label;
    EXPECT_LT(joystick->rotation, 360.0f) << c.label;
    ExpectKnob(c.knob, c.label);
    // The next case uses id 1 again, so this touch has to end, and a frame has to see it end,
    // before that one begins.
    Release(1, kCentre + c.offset);
    Frames(1);
  }
}

TEST_F(JoystickArena, OnlyTheLeftHalfCountsAndTheFirstLeftTouchControls) {
  Build();
  struct Case {
    const char* label;
    std::vector<Vec2> touches;  // in the order they begin
    bool pressed;
    float rotation;  // when pressed
  };
  // The limit is exclusive and uses the integer half: 539.9 steers, 540 does not, although 540 is
  // below 540.5. In the two-touch cases the headings tell which touch steered: x 400 is right of
  // the centre and gives 90, x 200 would give 270, and (300, 660) is straight above and gives 0.
  const Case cases[] = {
      {"x 539.9 on a 1081-wide screen", {{539.9f, 560.0f}}, true, 90.0f},
      {"x 540, the integer half", {{540.0f, 560.0f}}, false, 0.0f},
      {"right half alone", {{900.0f, 100.0f}}, false, 0.0f},
      {"two on the left: the earlier", {{400.0f, 560.0f}, {200.0f, 560.0f}}, true, 90.0f},
      {"right, then left: the left one", {{900.0f, 560.0f}, {300.0f, 660.0f}}, true, 0.0f},
  };
  for (const Case& c : cases) {
    // A heading that no case produces, so a touch that must not count can be shown to leave it as
    // it was.
    joystick->rotation = 123.0f;
    for (size_t i = 0; i < c.touches.size(); ++i) {
      Touch(static_cast<int64_t>(i + 1), c.touches[i]);
      // A frame after each touch, so that they begin in different frames and their order is beyond
      // doubt.
      Frames(1);
    }
    EXPECT_EQ(joystick->pressed, c.pressed) << c.label;
    if (c.pressed) {
      EXPECT_LT(HeadingError(joystick->rotation, c.rotation), 1e-3f) << c.label;
    } else {
      EXPECT_EQ(joystick->rotation, 123.0f) << c.label << ": kept";
      ExpectKnob(Vec2(0.0f), c.label);
    }
    // Ends all the case's touches, the ignored ones too; one left down would be the earlier touch
    // in the next case.
    for (size_t i = 0; i < c.touches.size(); ++i) Release(static_cast<int64_t>(i + 1), c.touches[i]);
    Frames(1);
  }
}

TEST_F(JoystickArena, ReleaseCentresTheKnobInThatFrameAndKeepsTheHeading) {
  Build();
  Touch(1, kCentre + Vec2(100.0f, 0.0f));
  Frames(1);
  ASSERT_TRUE(joystick->pressed);
  Release(1, kCentre + Vec2(100.0f, 0.0f));
  // A single frame has to be enough both to clear pressed and to bring the knob back; the heading
  // outlives the touch.
  Frames(1);
  EXPECT_FALSE(joystick->pressed);
  ExpectKnob(Vec2(0.0f), "released");
  EXPECT_NEAR(joystick->rotation, 90.0f, 1e-3f);
}

TEST_F(JoystickArena, WithoutAPlayersCharacterNothingChanges) {
  Build(false);
  ASSERT_EQ(PlayerManager::instance.Get(), nullptr);
  // Values that a working joystick would overwrite. The touch above the centre would move the knob
  // to (0, 27), so a knob still at (5, 6) shows that the update did nothing; the rotation alone
  // could not, as up is 0 as well.
  joystick->pressed = true;
  knob->transform.SetLocalPosition(Vec3(5.0f, 6.0f, 0.0f));
  Touch(1, kCentre + Vec2(0.0f, 100.0f));
  Input().InjectKey(Key::kD, true);
  Frames(1);
  EXPECT_TRUE(joystick->pressed);
  EXPECT_EQ(joystick->rotation, 0.0f);
  EXPECT_EQ(Knob(), Vec3(5.0f, 6.0f, 0.0f));
}

TEST_F(JoystickArena, KeysAndTheLeftStickSteerAsATouchWouldAndATouchWins) {
  Build();
  struct Case {
    const char* label;
    std::vector<Key> keys;
    bool pressed;
    float rotation;
  };
  // Keys held together add up as directions: W and D give the diagonal, 45, while W and S sum to
  // zero, which counts as no input at all, so the heading stays too.
  const Case cases[] = {
      {"W", {Key::kW}, true, 0.0f},
      {"D", {Key::kD}, true, 90.0f},
      {"S", {Key::kS}, true, 180.0f},
      {"A", {Key::kA}, true, 270.0f},
      {"up arrow", {Key::kUp}, true, 0.0f},
      {"right arrow", {Key::kRight}, true, 90.0f},
      {"down arrow", {Key::kDown}, true, 180.0f},
      {"left arrow", {Key::kLeft}, true, 270.0f},
      {"W and D", {Key::kW, Key::kD}, true, 45.0f},
      {"W and S cancel", {Key::kW, Key::kS}, false, 0.0f},
  };
  for (const Case& c : cases) {
    // None of the cases steers to 200, so a heading left over from the case before cannot pass for
    // a new one.
    joystick->rotation = 200.0f;
    for (Key k : c.keys) Input().InjectKey(k, true);
    Frames(1);
    EXPECT_EQ(joystick->pressed, c.pressed) << c.label;
    if (c.pressed) {
      EXPECT_LT(HeadingError(joystick->rotation, c.rotation), 1e-3f) << c.label << ": " << joystick->rotation;
      // The length is checked rather than the position, so that the diagonal must also come out at
      // 27 and not at 27 along both axes.
      EXPECT_NEAR(glm::length(Vec2(Knob())), 27.0f, 1e-3f) << c.label;
    } else {
      EXPECT_EQ(joystick->rotation, 200.0f) << c.label;
    }
    for (Key k : c.keys) Input().InjectKey(k, false);
    Frames(1);
    EXPECT_FALSE(joystick->pressed) << c.label << ", let go";
  }

  // A touch up wins over D held.
  Input().InjectKey(Key::kD, true);
  Touch(1, kCentre + Vec2(0.0f, 80.0f));
  Frames(1);
  EXPECT_LT(HeadingError(joystick->rotation, 0.0f), 1e-3f);
  ExpectKnob(Vec2(0.0f, 27.0f), "touch over key");
  Release(1, kCentre + Vec2(0.0f, 80.0f));
  Input().InjectKey(Key::kD, false);
  // Lets the joystick see both the touch and the key end, so that what follows comes from the
  // stick alone.
  Frames(1);

  // The stick pushed right reads (-1, 0) through the map and steers right.
  Pad().leftStick = Vec2(1.0f, 0.0f);
  Frames(1);
  EXPECT_EQ(joystick->movementVector, Vec2(-1.0f, 0.0f));
  EXPECT_TRUE(joystick->pressed);
  EXPECT_NEAR(joystick->rotation, 90.0f, 1e-3f);
  ExpectKnob(Vec2(27.0f, 0.0f), "stick right");
  // The stick is still held right here, so a heading of 270 can come only from the touch.
  Touch(1, kCentre + Vec2(-80.0f, 0.0f));
  Frames(1);
  EXPECT_NEAR(joystick->rotation, 270.0f, 1e-3f) << "a touch wins over the stick";
  Release(1, kCentre + Vec2(-80.0f, 0.0f));
  Pad().Clear();
  Frames(1);
  EXPECT_EQ(joystick->movementVector, Vec2(0.0f)) << "cancelled";
  EXPECT_FALSE(joystick->pressed);
}

TEST_F(JoystickArena, GamepadButtonsReachTheFireballAndTheThreeTalentChoices) {
  Build();
  const PlayerControls::DefaultActions actions = joystick->playerControls->Default();
  ASSERT_TRUE(actions.enabled());
  // The joystick's own handler on each performed event.
  for (engine::InputAction* a :
       {&actions.Fireball(), &actions.Talent1(), &actions.Talent2(), &actions.Talent3()})
    EXPECT_EQ(a->HandlerCount(), 1u) << a->Name();

  std::vector<std::string> performed;
  // Added after the handler counts were checked, as each action now has a second handler beside
  // the joystick's own.
  for (engine::InputAction* a :
       {&actions.Fireball(), &actions.Talent1(), &actions.Talent2(), &actions.Talent3()})
    a->OnPerformed([&performed](const engine::ActionContext& c) { performed.push_back(c.action.Name()); });
  struct Case {
    engine::GamepadControl button;
    const char* action;
  };
  for (const Case& c : {Case{engine::GamepadControl::kButtonWest, "Talent1"},
                        Case{engine::GamepadControl::kButtonSouth, "Talent2"},
                        Case{engine::GamepadControl::kButtonEast, "Talent3"}}) {
    // One frame held and one let go makes every button a fresh press, and back() then names the
    // action of the latest one.
    Pad().SetButton(c.button, true);
    Frames(1);
    Pad().Clear();
    Frames(1);
    ASSERT_FALSE(performed.empty());
    EXPECT_EQ(performed.back(), c.action);
  }

  PlayerManager& player = *PlayerManager::instance;
  // Ends the spawning of every character that is still in it, the player's included, before the
  // trigger is tried.
  for (CharacterManager* c : Characters()) {
    if (c->isSpawning) c->SpawnCompleted();
  }
  Seconds(3.3f);
  const float before = player.lastShootTime;
  Pad().rightTrigger = 1.0f;
  Frames(1);
  EXPECT_EQ(performed.back(), "Fireball");
  EXPECT_GT(player.lastShootTime, before) << "the trigger cast through the player's Shoot";
  Pad().Clear();
  Seconds(3.0f);
  // Read again after the trigger's cast, so that the next comparison can pass only through a new
  // shot made by Space.
  const float afterTrigger = player.lastShootTime;
  Input().InjectKey(Key::kSpace, true);
  Frames(1);
  EXPECT_GT(player.lastShootTime, afterTrigger) << "Space casts too";
}

// Real pads plugged into the match: SDL's virtual joysticks through the InputActionSystem.
class PluggedPadArena : public JoystickArena {
 protected:
  void SetUp() override {
    if (!video.ok) GTEST_SKIP() << "SDL's dummy video driver does not start here";
  }
  // The world closes its pads while SDL's video still runs.
  void TearDown() override { world.reset(); }
  void Push(SDL_Joystick* pad, SDL_GameControllerAxis axis) { SDL_JoystickSetVirtualAxis(pad, axis, 32767); }

  test::DummyVideo video;
};

// A pad plugged in mid-match steers and casts; pulled out with its stick pushed and its trigger
// down, it lets go at once: the character stops, and the trigger of a pad plugged in afterwards
// casts with its first pull, so the cast had been let go too.
TEST_F(PluggedPadArena, APadPulledOutWithItsStickAndTriggerHeldLetsGoOfTheCharacter) {
  Build();
  for (CharacterManager* c : Characters()) {
    if (c->isSpawning) c->SpawnCompleted();
  }
  Seconds(3.3f);  // the cast is ready
  PlayerManager& player = *PlayerManager::instance;
  const int first = test::PlugInPad();
  ASSERT_GE(first, 0) << SDL_GetError();
  Frames(1);
  SDL_Joystick* pad = test::PadAt(first);
  ASSERT_NE(pad, nullptr);
  Push(pad, SDL_CONTROLLER_AXIS_LEFTX);
  Push(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  const float before = player.lastShootTime;
  Frames(2);
  EXPECT_TRUE(joystick->pressed);
  EXPECT_LT(HeadingError(joystick->rotation, 90.0f), 0.5f) << "the stick pushed right steers right";
  EXPECT_GT(player.lastShootTime, before) << "the trigger cast";

  SDL_JoystickDetachVirtual(first);
  Frames(1);
  EXPECT_FALSE(joystick->pressed) << "the character runs on after its pad is gone";
  EXPECT_EQ(joystick->movementVector, Vec2(0.0f));

  Seconds(3.3f);
  const float held = player.lastShootTime;
  const int second = test::PlugInPad();
  ASSERT_GE(second, 0) << SDL_GetError();
  Frames(1);
  Push(test::PadAt(second), SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  Frames(1);
  EXPECT_GT(player.lastShootTime, held) << "the first pad's trigger was never let go";
  SDL_JoystickDetachVirtual(second);
  Frames(1);
}

TEST_F(JoystickArena, TheMapFollowsTheComponentsEnabledState) {
  Build();
  const PlayerControls::DefaultActions actions = joystick->playerControls->Default();
  int fireballs = 0;
  actions.Fireball().OnPerformed([&fireballs](const engine::ActionContext&) { ++fireballs; });
  joystick->SetEnabled(false);
  EXPECT_FALSE(actions.enabled());
  Pad().rightTrigger = 1.0f;
  // The trigger is held through two whole frames, yet the test's own handler stays silent:
  // disabling the component stops the map for every handler, not just for the joystick's.
  Frames(2);
  EXPECT_EQ(fireballs, 0);
  // The trigger is let go before the map comes back, and the frame after SetEnabled runs with
  // nothing held. The pull that follows is thus a clear new press and must count exactly once.
  Pad().Clear();
  joystick->SetEnabled(true);
  EXPECT_TRUE(actions.enabled());
  Frames(1);
  Pad().rightTrigger = 1.0f;
  Frames(1);
  EXPECT_EQ(fireballs, 1);
}

TEST_F(JoystickArena, RemovalDisposesTheActionSetWithTheJoystick) {
  Build();
  // Refers to the set without owning it; the wrapper's asset holds the ownership, so this Ref
  // turns false when the wrapper disposes of the set.
  engine::Ref<engine::ActionSet> set = joystick->playerControls->asset.get();
  ASSERT_TRUE(set);
  EXPECT_EQ(Joystick::instance.Get(), joystick.Get());
  // Removed after the joystick in the same frame: it sees what the joystick's removal left.
  bool aliveAtRemoval = true;
  SetWatcher& watcher = world->CreateObject("Watcher").AddComponent<SetWatcher>();
  watcher.set = set;
  // The bool starts out true, so the test also fails if the watcher's OnRemove never runs.
  watcher.aliveAtRemoval = &aliveAtRemoval;
  world->Remove(*joystick);
  world->Remove(watcher);
  Frames(1);
  EXPECT_FALSE(aliveAtRemoval) << "the set outlived the joystick's removal";
  EXPECT_FALSE(joystick);
  EXPECT_FALSE(set);
  EXPECT_EQ(Joystick::instance.Get(), nullptr);
  // A trigger pulled now reaches no handler of the removed joystick.
  Pad().rightTrigger = 1.0f;
  // No expectation follows: the frames only have to run through with the trigger pulled.
  Frames(2);
}

TEST_F(JoystickArena, TheHudJoystickSteersFromItsCentreOnTheCanvas) {
  Build();
  // At this size the canvas scale is 2/3, from which the expected centre follows: 180 * 2/3 = 120.
  world->System<engine::Screen>().SetSize(Vec2(1280.0f, 720.0f));
  engine::Canvas& canvas = engine::ui::CreateCanvas(*world, "Test HUD");
  engine::GameObject& hud = content::BuildJoystick(*world, canvas.Object());
  Joystick* built = hud.GetComponent<Joystick>();
  ASSERT_NE(built, nullptr);
  ASSERT_TRUE(built->knob);
  // The joystick made by Build is still there, yet the instance already names the one built last.
  EXPECT_EQ(Joystick::instance.Get(), built);
  // Takes Build's joystick out, leaving the HUD's as the one that answers the touch.
  world->Remove(*joystick);
  Frames(1);
  // The base sits 180 reference pixels in from the lower-left corner: 120 pixels at 2/3.
  const Vec2 centre = built->ScreenCentre();
  EXPECT_NEAR(centre.x, 120.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 120.0f, 1e-3f);
  Touch(1, centre + Vec2(0.0f, 60.0f));
  Frames(1);
  EXPECT_TRUE(built->pressed);
  EXPECT_LT(HeadingError(built->rotation, 0.0f), 1e-3f);
  // The knob is moved in its parent's units: 27 of them, which are 18 pixels at this scale.
  EXPECT_NEAR(built->knob->transform.LocalPosition().y, 27.0f, 1e-3f) << "local units, whatever the scale";
}

namespace {

// Every call a receiver gets, as "Action:phase".
class Receiver : public PlayerControls::IDefaultActions {
 public:
  std::vector<std::string> calls;
  void Note(const char* slot, const engine::ActionContext& c) {
    // The phase is written as its number, so the expected strings further down read "Talent3:2"
    // and "Talent3:3".
    calls.push_back(std::string(slot) + ":" + std::to_string(static_cast<int>(c.phase)));
  }
  void OnFireball(const engine::ActionContext& c) override { Note("Fireball", c); }
  void OnMove(const engine::ActionContext& c) override { Note("Move", c); }
  void OnTalent1(const engine::ActionContext& c) override { Note("Talent1", c); }
  void OnTalent2(const engine::ActionContext& c) override { Note("Talent2", c); }
  void OnTalent3(const engine::ActionContext& c) override { Note("Talent3", c); }
};

}  // namespace

TEST(PlayerControlsWrapper, SetCallbacksSwapsTheReceiverOnAllThreeEventsOfEachAction) {
  engine::World world;
  PlayerControls controls(world);
  const PlayerControls::DefaultActions actions = controls.Default();
  EXPECT_EQ(&actions.Get(), controls.m_Default);
  EXPECT_EQ(controls.GetEnumerator().size(), 5u);
  EXPECT_TRUE(controls.Contains(actions.Talent3()));
  EXPECT_TRUE(controls.controlSchemes().empty());
  EXPECT_EQ(controls.m_DefaultActionsCallbackInterface, nullptr);

  Receiver first;
  Receiver second;
  actions.SetCallbacks(&first);
  // Three handlers per action, one for each of its events. After the swap the count must be 3
  // again; 6 would mean that the first receiver was still attached.
  for (engine::InputAction* a : controls.GetEnumerator()) EXPECT_EQ(a->HandlerCount(), 3u) << a->Name();
  actions.SetCallbacks(&second);
  EXPECT_EQ(controls.m_DefaultActionsCallbackInterface, &second);
  for (engine::InputAction* a : controls.GetEnumerator()) EXPECT_EQ(a->HandlerCount(), 3u) << a->Name();
  controls.Enable();
  // A frame with nothing held after enabling, so that the button set next is seen to go down.
  world.RunFrame(1.0f / 60.0f);
  world.System<engine::InputActionSystem>().VirtualGamepad().SetButton(engine::GamepadControl::kButtonEast,
                                                                       true);
  world.RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(first.calls.empty());
  // The whole list is compared, so a call for another action, or a repeated one, would fail as
  // well.
  EXPECT_EQ(second.calls, (std::vector<std::string>{"Talent3:2", "Talent3:3"})) << "started, then performed";
  actions.SetCallbacks(nullptr);
  for (engine::InputAction* a : controls.GetEnumerator()) EXPECT_EQ(a->HandlerCount(), 0u) << a->Name();

  // Taken before Dispose, to see from outside that the set itself is destroyed and not merely let
  // go by the wrapper.
  engine::Ref<engine::ActionSet> set = controls.asset.get();
  controls.Dispose();
  EXPECT_FALSE(set);
  // The wrapper outlives its set and can still be asked: it has no map any more and lists no
  // actions.
  EXPECT_EQ(controls.m_Default, nullptr);
  EXPECT_TRUE(controls.GetEnumerator().empty());
}
