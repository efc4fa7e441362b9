// The game's action set and the InputActionSystem in a headless World: the shipped description,
// the virtual gamepad, keyboard bindings and real SDL game controllers plugged in and out.

#include "engine/input/input_action_system.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "engine/input/input_system.h"
#include "engine/platform/platform.h"
#include "tests/input/sdl_pads.h"

using engine::ActionContext;
using engine::ActionSet;
using engine::ActionType;
using engine::GamepadControl;
using engine::InputAction;
using engine::InputActionSystem;
using engine::Vec2;

namespace {

// What the game's joystick keeps from the actions: presses counted, the last stick value.
struct Receiver {
  int fireballs = 0;
  std::vector<int> talents;
  // Holds the last performed value. Cancelled has to set it back to zero, because no performed
  // event comes for the stick's return to the centre.
  Vec2 movementVector{0.0f};
  int moveCancels = 0;

  // The handlers capture this receiver's address, so it must not move while the set can call them.
  // The map is enabled last, once all of them are in place.
  void Connect(ActionSet& set) {
    engine::ActionMap& map = set.FindMap("Default");
    map.FindAction("Fireball").OnPerformed([this](const ActionContext&) { ++fireballs; });
    map.FindAction("Move").OnPerformed([this](const ActionContext& c) { movementVector = c.ReadVector2(); });
    map.FindAction("Move").OnCancelled([this](const ActionContext&) {
      movementVector = Vec2(0.0f);
      ++moveCancels;
    });
    for (int i = 0; i < 3; ++i) {
      // The index is captured by value, so each handler keeps its own. Names count from 1 and the
      // recorded numbers from 0: Talent1 is stored as 0.
      map.FindAction("Talent" + std::to_string(i + 1)).OnPerformed([this, i](const ActionContext&) {
        talents.push_back(i);
      });
    }
    map.Enable();
  }
};

class PlayerControlsTest : public ::testing::Test {
 protected:
  void Frame() { world.RunFrame(1.0f / 60.0f); }

  engine::World world;
  InputActionSystem& actions = world.System<InputActionSystem>();
  std::unique_ptr<ActionSet> controls = actions.Load("Input/PlayerControls.json");
  Receiver receiver;
};

TEST_F(PlayerControlsTest, ShippedDescriptionBuildsWithTheMapDefaultAndItsFiveActions) {
  EXPECT_EQ(controls->Name(), "PlayerControls");
  EXPECT_TRUE(controls->ControlSchemes().empty());
  ASSERT_EQ(controls->MapCount(), 1u);
  const engine::ActionMap& map = controls->FindMap("Default");
  EXPECT_EQ(map.Id(), "9bef4998-28be-475f-bffb-39e032c73da5");
  struct Expected {
    const char* name;
    ActionType type;
    const char* controlType;
    const char* id;
    const char* path;
    const char* processors;
  };
  // The rows follow the order of the actions in the description, because the loop compares them by
  // index.
  const Expected expected[] = {
      {"Fireball", ActionType::kButton, "", "c22dd613-0444-4cb0-92cc-66311eea5d31", "<Gamepad>/rightTrigger",
       ""},
      {"Move", ActionType::kValue, "Vector2", "39363f8c-cc9c-4809-8d74-aadbb5058301", "<Gamepad>/leftStick",
       "InvertVector2"},
      {"Talent1", ActionType::kButton, "Button", "c5844913-43a4-4fe6-ba37-dfc99c128493",
       "<Gamepad>/buttonWest", ""},
      {"Talent2", ActionType::kButton, "", "ed4feb2d-4326-4948-b84a-640df849c844", "<Gamepad>/buttonSouth",
       ""},
      {"Talent3", ActionType::kButton, "", "00b6ef11-f42b-40cf-8175-a49179937b0c", "<Gamepad>/buttonEast",
       ""},
  };
  ASSERT_EQ(map.ActionCount(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    const InputAction& a = map.Action(i);
    SCOPED_TRACE(expected[i].name);
    // The lookup by name must give the very object found by index.
    EXPECT_EQ(&a, &map.FindAction(expected[i].name));
    EXPECT_EQ(a.Type(), expected[i].type);
    EXPECT_EQ(a.ExpectedControlType(), expected[i].controlType);
    EXPECT_EQ(a.Id(), expected[i].id);
    ASSERT_EQ(a.Bindings().size(), 1u);
    EXPECT_EQ(a.Bindings()[0]->path, expected[i].path);
    EXPECT_EQ(a.Bindings()[0]->processorsText, expected[i].processors);
  }
  EXPECT_TRUE(map.FindAction("Move").IsVector2());

  // The file holds the description and nothing more.
  const auto text = world.System<engine::Platform>().GetResources().LoadText("Input/PlayerControls.json");
  ASSERT_TRUE(text);
  const auto json = nlohmann::json::parse(*text);
  // Collects the key names of one object without looking into nested ones. Comparing them as a set
  // fails on an extra key as well as on a missing one.
  const auto keys = [](const nlohmann::json& o) {
    std::set<std::string> k;
    for (auto it = o.begin(); it != o.end(); ++it) k.insert(it.key());
    return k;
  };
  using Keys = std::set<std::string>;
  EXPECT_EQ(keys(json), (Keys{"name", "maps", "controlSchemes"}));
  EXPECT_EQ(keys(json["maps"][0]), (Keys{"name", "id", "actions", "bindings"}));
  for (const auto& a : json["maps"][0]["actions"]) {
    EXPECT_EQ(keys(a), (Keys{"name", "type", "id", "expectedControlType", "processors", "interactions"}));
  }
  for (const auto& b : json["maps"][0]["bindings"]) {
    EXPECT_EQ(keys(b), (Keys{"name", "id", "path", "interactions", "processors", "groups", "action",
                             "isComposite", "isPartOfComposite"}));
  }
}

TEST_F(PlayerControlsTest, VirtualGamepadDrivesTheActionsFrameByFrame) {
  receiver.Connect(*controls);
  engine::GamepadState& pad = actions.VirtualGamepad();
  // The first frame after enabling only takes note of what is held. Controls set before it would
  // need letting go first.
  Frame();

  pad.rightTrigger = 1.0f;
  pad.SetButton(GamepadControl::kButtonWest, true);
  pad.leftStick = Vec2(1.0f, 0.0f);
  Frame();
  EXPECT_EQ(receiver.fireballs, 1);
  EXPECT_EQ(receiver.talents, std::vector<int>{0});
  // Inverting (1, 0) gives -0 for y, which compares equal to 0.
  EXPECT_EQ(receiver.movementVector, Vec2(-1.0f, 0.0f)) << "the stick pushed right reads (-1, 0)";
  Frame();
  EXPECT_EQ(receiver.fireballs, 1) << "a held trigger casts once";

  // Clear() also drops the trigger and the stick, so the next frame cancels Move while it performs
  // Talent2.
  pad.Clear();
  pad.SetButton(GamepadControl::kButtonSouth, true);
  Frame();
  pad.Clear();
  pad.SetButton(GamepadControl::kButtonEast, true);
  Frame();
  EXPECT_EQ(receiver.talents, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(receiver.movementVector, Vec2(0.0f));
  EXPECT_EQ(receiver.moveCancels, 1);

  // The game's pause: the map switched off delivers nothing.
  controls->FindMap("Default").Disable();
  // The trigger goes from released to pulled while the map is off, a change that would otherwise
  // count as a new cast.
  pad.Clear();
  Frame();
  pad.rightTrigger = 1.0f;
  Frame();
  EXPECT_EQ(receiver.fireballs, 1);
}

TEST_F(PlayerControlsTest, ADeviceListLimitsTheSetToTheGamepadsAndKeyboardItNames) {
  receiver.Connect(*controls);
  const std::vector<engine::InputDevice> devices = actions.Devices();
  // The virtual gamepad is listed although nothing is plugged in, and the keyboard comes first.
  // The rest of the test relies on that order.
  ASSERT_EQ(devices.size(), 2u) << "no real pad here: the keyboard and the virtual gamepad";
  EXPECT_EQ(devices[0], (engine::InputDevice{engine::ControlDevice::kKeyboard, 0}));
  EXPECT_EQ(devices[1],
            (engine::InputDevice{engine::ControlDevice::kGamepad, engine::InputDevice::kVirtualGamepadId}));
  Frame();

  controls->SetDevices(std::vector<engine::InputDevice>{devices[0]});
  actions.VirtualGamepad().rightTrigger = 1.0f;
  Frame();
  EXPECT_EQ(receiver.fireballs, 0) << "the virtual gamepad is not in the list";
  // The trigger is let go and a frame is run before the list changes, so the next pull is a new
  // press whatever happened to the first.
  actions.VirtualGamepad().Clear();
  Frame();
  controls->SetDevices(devices);
  actions.VirtualGamepad().rightTrigger = 1.0f;
  Frame();
  EXPECT_EQ(receiver.fireballs, 1);
}

TEST_F(PlayerControlsTest, KeyboardBindingsReadTheInputSystemsKeysAndATapWithinOneFrameCounts) {
  auto keys = ActionSet::FromJson(R"({"name": "Desk", "maps": [{"name": "Keys",
      "actions": [{"name": "Cast", "type": "Button"}],
      "bindings": [{"path": "<Keyboard>/space", "action": "Cast"}]}]})",
                                  "desk.json");
  // FromJson alone ties the set to no system, so it has to be connected before frames evaluate it.
  // A set from Load() needs no such call.
  actions.Connect(*keys);
  int casts = 0, cancels = 0;
  keys->FindAction("Cast").OnPerformed([&](const ActionContext&) { ++casts; });
  keys->FindAction("Cast").OnCancelled([&](const ActionContext&) { ++cancels; });
  keys->Enable();
  Frame();
  auto& input = world.System<engine::InputSystem>();
  // The key is up again by the time the frame runs, so its final state alone would show nothing.
  // The tap is still reported as pressed in this frame and as released in the next.
  input.InjectKey(engine::Key::kSpace, true);
  input.InjectKey(engine::Key::kSpace, false);
  Frame();
  EXPECT_EQ(casts, 1);
  Frame();
  EXPECT_EQ(cancels, 1);

  // A set that is gone is let go of; a disconnected one is no longer evaluated.
  keys.reset();
  Frame();
  receiver.Connect(*controls);
  Frame();
  actions.Disconnect(*controls);
  actions.VirtualGamepad().rightTrigger = 1.0f;
  Frame();
  EXPECT_EQ(receiver.fireballs, 0);
  // Disconnecting did not disable the map, and the set last saw the trigger released. The pull
  // made in the meantime therefore counts as a new press at once.
  actions.Connect(*controls);
  Frame();
  EXPECT_EQ(receiver.fireballs, 1);
}

namespace {
// A player controller as the game writes one: it listens to Fireball with itself as the owner and
// keeps its count in itself, so a call after its removal would touch freed memory.
class FireballListener : public engine::Component {
 public:
  explicit FireballListener(InputAction& fireball) : fireball_(fireball) {}
  void OnCreate() override {
    // Passing the component as the owner ties the handler to its lifetime, so the class needs no
    // code to remove it.
    fireball_.OnPerformed(*this, [this](const ActionContext&) { ++casts; });
    fireball_.OnCancelled(*this, [this](const ActionContext&) { ++releases; });
  }
  int casts = 0;
  int releases = 0;

 private:
  // Held by reference, so the set that owns the action has to stay alive for as long as this
  // component uses it.
  InputAction& fireball_;
};
}  // namespace

TEST_F(PlayerControlsTest, HandlersOwnedByAComponentEndWithIt) {
  enum class Removal { kComponent, kObject, kParent };
  // Removing the component, its object or the object's parent must all end the handlers. Each
  // round loads its own set, so the handler counts start from zero.
  for (Removal removal : {Removal::kComponent, Removal::kObject, Removal::kParent}) {
    SCOPED_TRACE(static_cast<int>(removal));
    std::unique_ptr<ActionSet> set = actions.Load("Input/PlayerControls.json");
    InputAction& fireball = set->FindAction("Default/Fireball");
    set->Enable();
    Frame();  // the first update after enabling only takes note of what is held
    engine::GameObject& parent = world.CreateObject("player");
    engine::GameObject& holder = world.CreateObject("controller", &parent);
    auto& listener = holder.AddComponent<FireballListener>(fireball);
    int unowned = 0;  // a handler without an owner stays through all of it
    fireball.OnPerformed([&unowned](const ActionContext&) { ++unowned; });
    // Two belong to the listener and one is the handler without an owner.
    EXPECT_EQ(fireball.HandlerCount(), 3u);

    engine::GamepadState& pad = actions.VirtualGamepad();
    // One pull is two frames, giving one performed and one cancelled event. It leaves the trigger
    // released for the next pull.
    const auto pull = [&] {
      pad.rightTrigger = 1.0f;
      Frame();
      pad.rightTrigger = 0.0f;
      Frame();
    };
    pull();
    EXPECT_EQ(listener.casts, 1);
    EXPECT_EQ(listener.releases, 1);
    holder.SetActive(false);  // switched off, it still listens, as its routines go on
    pull();
    EXPECT_EQ(listener.casts, 2);
    holder.SetActive(true);

    // Removal asked from this frame's input step: the listener still hears this frame, then never again.
    int castsAtRemoval = -1;
    fireball.OnPerformed([&](const ActionContext&) {
      if (castsAtRemoval >= 0) return;
      // The listener registered earlier and has already counted this press. Its count is copied
      // out here because the listener may be gone once the frame ends.
      castsAtRemoval = listener.casts;
      if (removal == Removal::kComponent) world.Remove(listener);
      if (removal == Removal::kObject) world.Remove(holder);
      if (removal == Removal::kParent) world.Remove(parent);
    });
    pad.rightTrigger = 1.0f;
    Frame();
    // Two casts came from the earlier pulls and the third from the press that asks for the
    // removal.
    EXPECT_EQ(castsAtRemoval, 3);
    pad.rightTrigger = 0.0f;
    Frame();  // its cancelled handler would run here, on freed memory
    // What remains is the handler without an owner and the one that asked for the removal.
    EXPECT_EQ(fireball.HandlerCount(), 2u) << "the listener's two handlers are dropped";
    pull();
    // Two pulls before the removal, the one that triggers it and one after it make four.
    EXPECT_EQ(unowned, 4);
  }
}

// A prompt names the control an action is read by now: a binding changed in place shows, and one
// the mask leaves out names nothing.
TEST_F(PlayerControlsTest, PromptsNameTheControlAnActionIsBoundToNow) {
  const InputAction& fireball = controls->FindAction("Default/Fireball");
  EXPECT_EQ(fireball.ControlName(engine::ControlDevice::kGamepad), "RT");
  EXPECT_EQ(fireball.ControlName(engine::ControlDevice::kKeyboard), "");
  engine::InputBinding& binding = *controls->FindMap("Default").Bindings().front();
  ASSERT_EQ(binding.action, &fireball);
  binding.path = "<Gamepad>/rightShoulder";
  binding.control = *engine::ParseControlPath(binding.path);
  EXPECT_EQ(fireball.ControlName(engine::ControlDevice::kGamepad), "RB");
  engine::InputBinding mask;
  mask.path = "<Gamepad>/buttonSouth";
  controls->SetBindingMask(mask);
  EXPECT_EQ(fireball.ControlName(engine::ControlDevice::kGamepad), "") << "a binding the set does not read";
}

// The device in use follows the last meaningful input, one step a frame: what is merely still held
// (a stick left out, a key held) changes nothing, and a trigger resting a little in counts as at rest.
TEST_F(PlayerControlsTest, TheLastSourceFollowsTheLastMeaningfulInput) {
  engine::InputSystem& input = world.System<engine::InputSystem>();
  engine::GamepadState& pad = actions.VirtualGamepad();
  using engine::InputSource;
  struct Step {
    const char* what;
    std::function<void()> act;
    InputSource expected;
  } const steps[] = {
      {"nothing yet", [] {}, InputSource::kKeyboardMouse},
      {"the stick pushed", [&] { pad.leftStick = Vec2(0.6f, 0.0f); }, InputSource::kGamepad},
      {"a key pressed", [&] { input.InjectKey(engine::Key::kW, true); }, InputSource::kKeyboardMouse},
      {"the stick still out", [&] { pad.leftStick = Vec2(0.6f, 0.1f); }, InputSource::kKeyboardMouse},
      {"a finger down", [&] { input.InjectPointerDown(3, Vec2(100.0f)); }, InputSource::kTouch},
      {"the held key repeating", [&] { input.InjectKey(engine::Key::kW, true); }, InputSource::kTouch},
      {"the trigger resting a little in", [&] { pad.rightTrigger = 0.1f; }, InputSource::kTouch},
      {"the trigger pulled", [&] { pad.rightTrigger = 0.7f; }, InputSource::kGamepad},
      {"the mouse moved", [&] { input.InjectPointerMove(engine::InputSystem::kMouseTouchId, Vec2(50.0f)); },
       InputSource::kKeyboardMouse},
      {"a button and a key in one frame",
       [&] {
         input.InjectKey(engine::Key::kA, true);
         pad.SetButton(GamepadControl::kButtonSouth, true);
       },
       InputSource::kGamepad},
  };
  for (const Step& step : steps) {
    step.act();
    Frame();
    EXPECT_EQ(actions.LastSource(), step.expected) << step.what;
  }
}

TEST_F(PlayerControlsTest, RebindingsReachSetsConnectedBeforeAndAfterTheListIsSet) {
  receiver.Connect(*controls);
  actions.SetBindingOverrides({{"PlayerControls", "Default/Fireball", "<Gamepad>/rightShoulder"}});
  EXPECT_EQ(controls->FindAction("Fireball").ControlName(engine::ControlDevice::kGamepad), "RB");
  auto later = actions.Load("Input/PlayerControls.json");
  EXPECT_EQ(later->FindAction("Fireball").ControlName(engine::ControlDevice::kGamepad), "RB");

  engine::GamepadState& pad = actions.VirtualGamepad();
  Frame();
  pad.rightTrigger = 1.0f;
  Frame();
  EXPECT_EQ(receiver.fireballs, 0) << "the default trigger no longer casts";
  pad.SetButton(GamepadControl::kRightShoulder, true);
  Frame();
  EXPECT_EQ(receiver.fireballs, 1);

  actions.SetBindingOverrides({});
  EXPECT_EQ(controls->FindAction("Fireball").ControlName(engine::ControlDevice::kGamepad), "RT");
  EXPECT_EQ(later->FindAction("Fireball").ControlName(engine::ControlDevice::kGamepad), "RT");
}

TEST_F(PlayerControlsTest, APromptReadsTheActuatedControlWhileTheSetsAreSuspended) {
  receiver.Connect(*controls);
  engine::GamepadState& pad = actions.VirtualGamepad();
  auto& input = world.System<engine::InputSystem>();
  Frame();
  EXPECT_FALSE(actions.ActuatedControl(engine::ControlDevice::kGamepad, false).has_value());

  actions.SetSuspended(true);
  pad.SetButton(GamepadControl::kButtonWest, true);
  pad.leftStick = Vec2(0.0f, 1.0f);
  input.InjectKey(engine::Key::kJ, true);
  Frame();
  EXPECT_TRUE(receiver.talents.empty()) << "nothing is delivered while suspended";
  const auto button = actions.ActuatedControl(engine::ControlDevice::kGamepad, false);
  ASSERT_TRUE(button.has_value());
  EXPECT_EQ(engine::ControlPathText(*button), "<Gamepad>/buttonWest");
  const auto stick = actions.ActuatedControl(engine::ControlDevice::kGamepad, true);
  ASSERT_TRUE(stick.has_value());
  EXPECT_EQ(engine::ControlPathText(*stick), "<Gamepad>/leftStick");
  const auto key = actions.ActuatedControl(engine::ControlDevice::kKeyboard, false);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(engine::ControlPathText(*key), "<Keyboard>/j");

  // Resumed with West still held: it is let go before it counts again.
  actions.SetSuspended(false);
  Frame();
  EXPECT_TRUE(receiver.talents.empty());
  pad.SetButton(GamepadControl::kButtonWest, false);
  Frame();
  pad.SetButton(GamepadControl::kButtonWest, true);
  Frame();
  EXPECT_EQ(receiver.talents, std::vector<int>{0});
}

TEST(InputActionSystemLoad, MissingOrBrokenDescriptionsFailNamingTheFile) {
  engine::World world;
  auto& actions = world.System<InputActionSystem>();
  try {
    actions.Load("Input/NoSuchControls.json");
    ADD_FAILURE();
  } catch (const engine::AuthoringError& e) {
    EXPECT_EQ(std::string(e.what()), "Input/NoSuchControls.json: no such resource");
  }
}

// SDL's dummy video stands in for the window; SDL's virtual joysticks for real gamepads.
class SdlGamepads : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!video.ok) GTEST_SKIP() << "SDL's dummy video driver does not start here";
  }
  void Frame() { world.RunFrame(1.0f / 60.0f); }
  // Plugs a pad in and runs the frame that opens it; null, with a failure, if SDL would not.
  SDL_Joystick* PlugIn(int& device) {
    device = test::PlugInPad();
    if (device < 0) {
      ADD_FAILURE() << SDL_GetError();
      return nullptr;
    }
    Frame();
    EXPECT_EQ(actions.GamepadCount(), 1);
    return test::PadAt(device);
  }

  test::DummyVideo video;
  engine::World world;
  InputActionSystem& actions = world.System<InputActionSystem>();
  std::unique_ptr<ActionSet> controls = actions.Load("Input/PlayerControls.json");
  Receiver receiver;
};

TEST_F(SdlGamepads, ControllersPluggedInAndOutDriveTheActions) {
  receiver.Connect(*controls);
  Frame();  // the game-controller subsystem starts with the first frame that sees a window
  EXPECT_EQ(actions.GamepadCount(), 0);

  int device = -1;
  SDL_Joystick* stick = PlugIn(device);
  ASSERT_NE(stick, nullptr);

  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_X, 1);      // West
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 32767);  // SDL: down
  Frame();
  EXPECT_EQ(receiver.fireballs, 1);
  EXPECT_EQ(receiver.talents, std::vector<int>{0});
  EXPECT_NEAR(receiver.movementVector.x, 0.0f, 1e-6f);
  EXPECT_NEAR(receiver.movementVector.y, 1.0f, 1e-6f) << "down is -y, inverted to +y";

  // A press and release that both happen between two frames still counts once.
  SDL_Event press;
  std::memset(&press, 0, sizeof press);
  press.type = SDL_CONTROLLERBUTTONDOWN;
  press.cbutton.which = SDL_JoystickInstanceID(stick);
  press.cbutton.button = SDL_CONTROLLER_BUTTON_B;  // East
  world.System<engine::InputSystem>().InjectEvent(press);
  Frame();
  EXPECT_EQ(receiver.talents, (std::vector<int>{0, 2}));

  SDL_JoystickDetachVirtual(device);
  Frame();
  EXPECT_EQ(actions.GamepadCount(), 0);
  EXPECT_EQ(receiver.movementVector, Vec2(0.0f)) << "a pulled-out pad lets go of its stick";
  EXPECT_EQ(receiver.moveCancels, 1);
}

// A real pad: its stick's noise inside the dead zone is no use of it, a push out of it is, and
// pulling the pad out while it was in use leaves the keyboard and mouse in use again.
TEST_F(SdlGamepads, APadCountsAsInUseOnceMovedPastItsDeadZoneAndNoLongerOncePulledOut) {
  using engine::InputSource;
  Frame();
  int device = -1;
  SDL_Joystick* stick = PlugIn(device);
  ASSERT_NE(stick, nullptr);
  EXPECT_EQ(actions.LastSource(), InputSource::kKeyboardMouse) << "plugging a pad in is no use of it";

  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 2500);  // 0.08: inside the dead zone
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTY, -3000);
  Frame();
  EXPECT_EQ(actions.LastSource(), InputSource::kKeyboardMouse) << "stick noise";
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 20000);
  Frame();
  EXPECT_EQ(actions.LastSource(), InputSource::kGamepad);

  SDL_JoystickDetachVirtual(device);
  Frame();
  EXPECT_EQ(actions.GamepadCount(), 0);
  EXPECT_EQ(actions.LastSource(), InputSource::kKeyboardMouse);
}

}  // namespace
