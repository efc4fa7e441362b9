// Action sets built from JSON descriptions, evaluated against controls a test sets by hand.

#include "engine/input/action_set.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/input/gamepad.h"

using engine::ActionContext;
using engine::ActionPhase;
using engine::ActionSet;
using engine::AuthoringError;
using engine::ControlDevice;
using engine::ControlPath;
using engine::GamepadControl;
using engine::InputAction;
using engine::Key;
using engine::Vec2;

namespace {

// Controls set by hand: one gamepad and a set of held keys.
class HandControls : public engine::ControlReader {
 public:
  // Tests write pad and keys directly between updates. Nothing resets them on its own, so a
  // control stays held until the test lets go of it.
  engine::GamepadState pad;
  std::set<Key> keys;
  // A key reads as 1 or 0 in x, with y left at 0. Every device other than the keyboard falls
  // through to the one pad.
  Vec2 ReadControl(const ControlPath& c) const override {
    if (c.device == ControlDevice::kKeyboard) return Vec2(keys.count(c.key) ? 1.0f : 0.0f, 0.0f);
    return pad.Read(c.gamepad);
  }
};

// One map "Play" with the given actions and bindings (JSON list texts).
std::string Description(const std::string& actions, const std::string& bindings) {
  // The list texts are pasted in unescaped, so they must already be JSON objects joined with
  // commas. An empty text gives an empty list.
  return R"({"name": "Test", "maps": [{"name": "Play", "id": "m1", "actions": [)" + actions +
         R"(], "bindings": [)" + bindings + R"(]}], "controlSchemes": []})";
}

// The id is made from the name, so two actions of the same name share an id too. A control type or
// processor list left out is written as an empty text rather than dropped from the JSON.
std::string ActionJson(const std::string& name, const std::string& type, const std::string& expected = "",
                       const std::string& processors = "") {
  return R"({"name": ")" + name + R"(", "type": ")" + type + R"(", "id": "id-)" + name +
         R"(", "expectedControlType": ")" + expected + R"(", "processors": ")" + processors +
         R"(", "interactions": ""})";
}

// The id is "b" every time, also where a test lists several bindings. The action is named as plain
// text and not checked here, which lets the fault cases name one that does not exist.
std::string BindingJson(const std::string& path, const std::string& action,
                        const std::string& processors = "") {
  return R"({"name": "", "id": "b", "path": ")" + path + R"(", "interactions": "", "processors": ")" +
         processors + R"(", "groups": "", "action": ")" + action +
         R"(", "isComposite": false, "isPartOfComposite": false})";
}

// Records every event as "Action:phase" (and the 2D value of performed events).
struct EventLog {
  std::vector<std::string> events;
  // Filled by performed events alone. Take() does not empty it, so it grows over a whole test.
  std::vector<Vec2> values;
  // The handlers hold this log's address, so it has to stay in place while the action can still
  // call them. Assigning a fresh EventLog keeps the address and only empties the vectors.
  void Watch(InputAction& action) {
    action.OnStarted([this](const ActionContext& c) { events.push_back(c.action.Name() + ":started"); });
    action.OnPerformed([this](const ActionContext& c) {
      events.push_back(c.action.Name() + ":performed");
      values.push_back(c.ReadVector2());
    });
    action.OnCancelled([this](const ActionContext& c) { events.push_back(c.action.Name() + ":cancelled"); });
  }
  // The swap leaves the log empty, so a check sees only the events that came in since the last
  // Take().
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(events);
    return out;
  }
};

using Events = std::vector<std::string>;

class ActionSetTest : public ::testing::Test {
 protected:
  // Handlers go on before Enable(), so the log hears everything from the start. The first update
  // reads a fresh HandControls instead of the fixture's controls, so its baseline is empty
  // whatever the test has already set. A second Build replaces the set but keeps the log and the
  // controls as they were.
  void Build(const std::string& json) {
    set = ActionSet::FromJson(json, "test.json");
    set->ForEachAction([this](InputAction& a) { log.Watch(a); });
    set->Enable();
    // The first update after enabling, with nothing held (a button held then would need letting go).
    set->Update(HandControls(), 0.0);
  }
  void Update() { set->Update(controls, 0.0); }

  HandControls controls;
  std::unique_ptr<ActionSet> set;
  EventLog log;
};

// A case passes when FromJson throws an AuthoringError whose message starts with the file name and
// holds every listed fragment. Fragments are used instead of whole messages, so the wording around
// them may change.
TEST(ActionSetDescription, FaultsFailWithTheFileAndTheEntry) {
  const std::string fire = ActionJson("Fire", "Button");
  const std::string move = ActionJson("Move", "Value", "Vector2");
  struct Case {
    std::string json;
    std::vector<std::string> mentions;
  };
  // Bindings are counted from 1 in the messages: the only binding of a description is "binding 1".
  // The number -1e999 is well-formed JSON but too large for a double, and it is reported as
  // invalid JSON all the same.
  const Case cases[] = {
      {"{\"maps\": [", {"not valid JSON"}},
      {R"({"name": "Test", "maps": [], "big": -1e999})", {"not valid JSON", "number overflow"}},
      {R"({"maps": [{"name": "Play/Menu", "actions": []}]})", {"map \"Play/Menu\"", "has a '/' in its name"}},
      {R"({"maps": [{"name": "Play", "actions": [{"name": "Fire/Alt", "type": "Button"}]}]})",
       {"action \"Fire/Alt\"", "has a '/' in its name"}},
      {R"({"name": "Test"})", {"missing \"maps\""}},
      {Description(ActionJson("Fire", "Toggle"), ""), {"action \"Fire\"", "unknown action type \"Toggle\""}},
      {Description(ActionJson("Fire", "Button", "Quaternion"), ""), {"unknown expected control type"}},
      {Description(fire + "," + fire, ""), {"action \"Fire\"", "appears twice"}},
      {R"({"maps": [{"name": "Play", "actions": [{"name": 3}]}]})", {"map \"Play\"", "name: expected a text, not 3"}},
      {Description(fire, BindingJson("<Gamepad>/buttonMiddle", "Fire")),
       {"binding 1 (\"<Gamepad>/buttonMiddle\")", "unknown control path"}},
      {Description(fire, BindingJson("<Gamepad>/buttonSouth", "Jump")), {"names the action \"Jump\""}},
      {Description(move, BindingJson("<Gamepad>/leftStick", "Move", "Wobble")),
       {"unknown processor \"Wobble\""}},
      {Description(fire, BindingJson("<Gamepad>/buttonSouth", "Fire", "InvertVector2")),
       {"processor \"InvertVector2\" needs a 2D value"}},
      {Description(move, BindingJson("<Gamepad>/leftStick", "Move", "ScaleVector2(z=2)")),
       {"ScaleVector2 has no parameter \"z\""}},
      {Description(move, BindingJson("<Gamepad>/leftStick", "Move", "ScaleVector2(x=fast)")),
       {"is not a number"}},
      {Description(move, BindingJson("<Gamepad>/rightTrigger", "Move")),
       {"gives a one-number value but the action \"Move\" expects a 2D value"}},
      {Description(ActionJson("Talent", "Button", "Button"), BindingJson("<Gamepad>/leftStick", "Talent")),
       {"expects a one-number value"}},
      {Description(fire, R"({"path": "2DVector", "action": "Fire", "isComposite": true})"),
       {"composite bindings are not supported"}},
      {Description(R"({"name": "Fire", "type": "Button", "interactions": "Hold"})", ""),
       {"interactions are not supported"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      // The result is dropped because only the exception matters. ADD_FAILURE does not end the
      // test, so the remaining cases still run after one that builds.
      ActionSet::FromJson(c.json, "test.json");
      ADD_FAILURE() << "built without complaint";
    } catch (const AuthoringError& e) {
      const std::string message = e.what();
      // Searching backwards from position 0 can match only at the very start, so this is a test
      // for the prefix.
      EXPECT_EQ(message.rfind("test.json: ", 0), 0u) << message;
      for (const std::string& m : c.mentions) EXPECT_NE(message.find(m), std::string::npos) << message;
    }
  }
}

TEST(ActionSetDescription, UnknownMapOrActionNamesFailWithAClearError) {
  auto set = ActionSet::FromJson(Description(ActionJson("Fire", "Button"), ""), "test.json");
  // Comparing addresses shows that the lookup with the map name, the one without it and the one
  // through the map all give the same action object, not equal copies.
  EXPECT_EQ(&set->FindAction("Play/Fire"), &set->FindMap("Play").FindAction("Fire"));
  EXPECT_EQ(&set->FindAction("Fire"), &set->FindMap("Play").FindAction("Fire"));
  EXPECT_TRUE(set->Contains(set->FindAction("Fire")));
  // The Try lookups answer a missing name with null, while the plain ones below throw.
  EXPECT_EQ(set->TryFindMap("Menu"), nullptr);
  EXPECT_EQ(set->TryFindAction("Play/Jump"), nullptr);

  // The call is wrapped so that it runs inside the try block of the loop, not while the table is
  // being built.
  struct Lookup {
    std::function<void()> find;
    std::string message;
  };
  // Messages are compared whole here. The "play" case shows that map names are matched with their
  // case, unlike control paths and processor names.
  const Lookup lookups[] = {
      {[&] { set->FindMap("Menu"); }, "test.json: action set \"Test\" has no map \"Menu\""},
      {[&] { set->FindMap("play"); }, "test.json: action set \"Test\" has no map \"play\""},
      {[&] { set->FindMap("Play").FindAction("Jump"); }, "test.json: map \"Play\" has no action \"Jump\""},
      {[&] { set->FindAction("Menu/Fire"); }, "test.json: action set \"Test\" has no action \"Menu/Fire\""},
  };
  for (const Lookup& l : lookups) {
    try {
      l.find();
      ADD_FAILURE() << "found: " << l.message;
    } catch (const AuthoringError& e) {
      EXPECT_EQ(std::string(e.what()), l.message);
    }
  }
}

TEST_F(ActionSetTest, ProcessorsChangeTheValueInvertVector2NegatesBothComponents) {
  struct Case {
    std::string bindingProcessors;
    std::string actionProcessors;
    Vec2 expected;
  };
  // Processors run from left to right. For the scale case (0.6, -0.8) becomes (1.2, -0.4) and is
  // then inverted to (-1.2, 0.4). Parameters left out of InvertVector2 count as true, so
  // invertX=false alone still flips y. In the last case the two inversions cancel out.
  const Case cases[] = {
      {"", "", {0.6f, -0.8f}},
      {"InvertVector2", "", {-0.6f, 0.8f}},
      {"invertvector2()", "", {-0.6f, 0.8f}},
      {"InvertVector2(invertX=false)", "", {0.6f, 0.8f}},
      {"InvertVector2(invertX=true, invertY=false)", "", {-0.6f, -0.8f}},
      {"ScaleVector2(x=2,y=0.5), InvertVector2", "", {-1.2f, 0.4f}},
      {"InvertVector2", "InvertVector2", {0.6f, -0.8f}},  // binding first, then the action
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bindingProcessors + " / " + c.actionProcessors);
    // Build does not clear the log, and the check below wants exactly one performed value per
    // case.
    log = EventLog();
    Build(Description(ActionJson("Move", "Value", "Vector2", c.actionProcessors),
                      BindingJson("<Gamepad>/leftStick", "Move", c.bindingProcessors)));
    controls.pad.leftStick = Vec2(0.6f, -0.8f);
    Update();
    const InputAction& move = set->FindAction("Move");
    EXPECT_TRUE(move.IsVector2());
    EXPECT_FLOAT_EQ(move.ReadVector2().x, c.expected.x);
    EXPECT_FLOAT_EQ(move.ReadVector2().y, c.expected.y);
    // Leaving zero performs once, and the handler must have seen the processed value, the same one
    // that is read back afterwards.
    ASSERT_EQ(log.values.size(), 1u);
    EXPECT_EQ(log.values[0], move.ReadVector2());
    controls.pad.Clear();
  }

  // One-number processors on a trigger.
  Build(Description(ActionJson("Throttle", "Value", "Axis", "Scale(factor=0.5)"),
                    BindingJson("<Gamepad>/rightTrigger", "Throttle", "Invert")));
  // The binding's Invert turns 0.8 into -0.8, then the action's Scale halves it to -0.4.
  controls.pad.rightTrigger = 0.8f;
  Update();
  EXPECT_FLOAT_EQ(set->FindAction("Throttle").ReadFloat(), -0.4f);
}

TEST_F(ActionSetTest, ButtonStartsAndPerformsPastThePressPointAndCancelsOnRelease) {
  Build(Description(ActionJson("Fire", "Button"), BindingJson("<Gamepad>/rightTrigger", "Fire")));
  InputAction& fire = set->FindAction("Fire");
  struct Step {
    float trigger;
    Events events;
  };
  // The steps build on each other, because press and release have separate thresholds. 0.4 keeps a
  // held button held, yet 0.45 does not press a released one. The table places the press point
  // above 0.45 and no higher than 0.5, and the release point between 0.2 and 0.4.
  const Step steps[] = {
      {0.3f, {}},
      {0.6f, {"Fire:started", "Fire:performed"}},
      {1.0f, {}},  // held: nothing new
      {0.4f, {}},  // above the release point
      {0.2f, {"Fire:cancelled"}},
      {0.45f, {}},  // below the press point again
      {0.5f, {"Fire:started", "Fire:performed"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.trigger);
    controls.pad.rightTrigger = s.trigger;
    Update();
    EXPECT_EQ(log.Take(), s.events);
  }
  // The last step leaves the trigger pulled. The action reports the trigger's own value of 0.5,
  // not a rounded-up 1.
  EXPECT_TRUE(fire.IsInProgress());
  EXPECT_FLOAT_EQ(fire.ReadFloat(), 0.5f);
}

TEST_F(ActionSetTest, ValueStartsOnLeavingZeroPerformsOnEveryChangeAndCancelsAtZero) {
  Build(Description(ActionJson("Move", "Value", "Vector2"), BindingJson("<Gamepad>/leftStick", "Move")));
  struct Step {
    Vec2 stick;
    Events events;
  };
  // A step is judged against the one before it: the repeated (0.5, 0) brings no event, and moving
  // y alone is enough for another performed. The return to zero brings cancelled without a
  // performed event for the zero value.
  const Step steps[] = {
      {{0.0f, 0.0f}, {}},
      {{0.5f, 0.0f}, {"Move:started", "Move:performed"}},
      {{0.5f, 0.0f}, {}},
      {{0.5f, 0.5f}, {"Move:performed"}},
      {{0.0f, 0.0f}, {"Move:cancelled"}},
  };
  for (const Step& s : steps) {
    controls.pad.leftStick = s.stick;
    Update();
    EXPECT_EQ(log.Take(), s.events) << s.stick.x << "," << s.stick.y;
  }
  // Take() has emptied only the event names, so both performed values of the run are still here:
  // (0.5, 0) and (0.5, 0.5).
  ASSERT_EQ(log.values.size(), 2u);
  EXPECT_EQ(log.values[1], Vec2(0.5f, 0.5f));
  EXPECT_EQ(set->FindAction("Move").ReadVector2(), Vec2(0.0f));
}

TEST_F(ActionSetTest, ADisabledMapDeliversNothing) {
  Build(Description(
      ActionJson("Fire", "Button") + "," + ActionJson("Move", "Value", "Vector2"),
      BindingJson("<Gamepad>/buttonSouth", "Fire") + "," + BindingJson("<Gamepad>/leftStick", "Move")));
  engine::ActionMap& map = set->FindMap("Play");
  controls.pad.leftStick = Vec2(1.0f, 0.0f);
  Update();
  EXPECT_EQ(log.Take(), (Events{"Move:started", "Move:performed"}));

  // Disabling cancels what is in progress, at once, and then nothing comes through.
  map.Disable();
  // No update runs in between, so the cancelled event must come out of Disable() itself.
  EXPECT_EQ(log.Take(), Events{"Move:cancelled"});
  EXPECT_EQ(set->FindAction("Move").Phase(), ActionPhase::kDisabled);
  // A full press and release and a stick movement pass while the map is off. None of it may be
  // delivered now or saved up for later.
  controls.pad.SetButton(GamepadControl::kButtonSouth, true);
  controls.pad.leftStick = Vec2(0.0f, 1.0f);
  Update();
  controls.pad.SetButton(GamepadControl::kButtonSouth, false);
  controls.pad.leftStick = Vec2(0.0f);
  Update();
  EXPECT_TRUE(log.Take().empty());
  EXPECT_FALSE(set->FindAction("Fire").IsInProgress());

  // Enabled again: a stick already pushed counts at once; a button already held must be let go.
  controls.pad.SetButton(GamepadControl::kButtonSouth, true);
  controls.pad.leftStick = Vec2(0.0f, 1.0f);
  map.Enable();
  Update();
  // Only Move arrives, although the south button is down as well. Fire was already held when the
  // map came on.
  EXPECT_EQ(log.Take(), (Events{"Move:started", "Move:performed"}));
  // The update between release and press is needed: without it the set would never see the button
  // up, and the press would still count as the old one.
  controls.pad.SetButton(GamepadControl::kButtonSouth, false);
  Update();
  controls.pad.SetButton(GamepadControl::kButtonSouth, true);
  Update();
  EXPECT_EQ(log.Take(), (Events{"Fire:started", "Fire:performed"}));
}

TEST_F(ActionSetTest, HandlersMayDisableTheMapAndRemoveOrAddHandlersWhileTheyRun) {
  Build(Description(
      ActionJson("Fire", "Button") + "," + ActionJson("Talent", "Button"),
      BindingJson("<Gamepad>/buttonSouth", "Fire") + "," + BindingJson("<Gamepad>/buttonWest", "Talent")));
  InputAction& fire = set->FindAction("Fire");
  int once = 0;
  // The id is known only after OnPerformed returns, so the handler captures the variable by
  // reference and reads it when it runs.
  engine::ActionHandlerId onceId = 0;
  onceId = fire.OnPerformed([&](const ActionContext&) {
    ++once;
    // The handler goes on using its captures after removing itself, so this relies on the running
    // handler staying alive until it returns.
    fire.RemoveHandler(onceId);
    // Added while the event is being delivered, this handler is first called for the next
    // performed event.
    fire.OnPerformed([&](const ActionContext&) { log.events.push_back("Fire:late"); });
  });
  // Fire's started handler disables the map: its performed event and Talent never arrive.
  const engine::ActionHandlerId stopper = fire.OnStarted([&](const ActionContext&) { set->Disable(); });
  controls.pad.SetButton(GamepadControl::kButtonSouth, true);
  controls.pad.SetButton(GamepadControl::kButtonWest, true);
  Update();
  // The log's own started handler was added earlier and runs first, so "Fire:started" is recorded
  // before the map goes off. Disabling then cancels Fire in the middle of its own press.
  EXPECT_EQ(log.Take(), (Events{"Fire:started", "Fire:cancelled"}));
  EXPECT_EQ(once, 0);

  fire.RemoveHandler(stopper);
  set->Enable();
  // Both buttons were still down when the set came back on. This update shows them released, so
  // the presses in the loop count as new ones.
  controls.pad.Clear();
  Update();
  for (int i = 0; i < 2; ++i) {
    controls.pad.SetButton(GamepadControl::kButtonSouth, true);
    Update();
    controls.pad.SetButton(GamepadControl::kButtonSouth, false);
    Update();
  }
  EXPECT_EQ(once, 1) << "the handler removed itself";
  // The first press runs the one-time handler, which adds the late one. Only the second press
  // therefore shows "Fire:late".
  EXPECT_EQ(log.Take(), (Events{"Fire:started", "Fire:performed", "Fire:cancelled", "Fire:started",
                                "Fire:performed", "Fire:late", "Fire:cancelled"}));
  // Three handlers come from the log and one is the late one. The one-time handler and the stopper
  // are gone.
  EXPECT_EQ(fire.HandlerCount(), 4u);
}

TEST_F(ActionSetTest, TheBindingActuatedFurthestDrivesTheAction) {
  Build(Description(ActionJson("Move", "Value", "Vector2") + "," + ActionJson("Jump", "Button"),
                    BindingJson("<Gamepad>/leftStick", "Move") + "," + BindingJson("<Gamepad>/dpad", "Move") +
                        "," + BindingJson("<Gamepad>/buttonSouth", "Jump") + "," +
                        BindingJson("<Keyboard>/space", "Jump")));
  controls.pad.leftStick = Vec2(0.3f, 0.0f);
  controls.pad.SetButton(GamepadControl::kDpadUp, true);
  controls.keys.insert(Key::kSpace);
  Update();
  // The d-pad reads (0, 1) with length 1 and beats the stick at 0.3. The values are not added
  // together, or x would be 0.3.
  EXPECT_EQ(set->FindAction("Move").ReadVector2(), Vec2(0.0f, 1.0f));
  EXPECT_TRUE(set->FindAction("Jump").IsInProgress());
  // With the d-pad let go, the stick that was held all along takes over without having to move.
  controls.pad.SetButton(GamepadControl::kDpadUp, false);
  Update();
  EXPECT_EQ(set->FindAction("Move").ReadVector2(), Vec2(0.3f, 0.0f));
}

TEST(ControlPaths, NamesReadTheControlsTheySay) {
  struct Case {
    const char* path;
    bool known;
    bool vector2;
  };
  // Device and control names match in any case. A stick or d-pad as a whole gives a 2D value,
  // while a part of one, such as leftStick/y, gives a single number. Unknown devices, missing
  // angle brackets and an empty control name give no path.
  const Case cases[] = {
      {"<Gamepad>/rightTrigger", true, false}, {"<gamepad>/LEFTSTICK", true, true},
      {"<Gamepad>/leftStick/y", true, false},  {"<Gamepad>/dpad", true, true},
      {"<Gamepad>/dpad/left", true, false},    {"<Keyboard>/space", true, false},
      {"<Keyboard>/f12", true, false},         {"<Keyboard>/7", true, false},
      {"<Keyboard>/f13", false, false},        {"<Mouse>/leftButton", false, false},
      {"Gamepad/buttonSouth", false, false},   {"<Gamepad>/", false, false},
  };
  for (const Case& c : cases) {
    const auto parsed = engine::ParseControlPath(c.path);
    EXPECT_EQ(parsed.has_value(), c.known) << c.path;
    if (parsed) {
      EXPECT_EQ(parsed->IsVector2(), c.vector2) << c.path;
    }
  }
  EXPECT_EQ(engine::ParseControlPath("<Keyboard>/w")->key, Key::kW);
  EXPECT_EQ(engine::ParseControlPath("<Keyboard>/upArrow")->key, Key::kUp);

  // Sticks: centred inside the dead zone, full outside it, continuous in between.
  using engine::GamepadState;
  // The dead zone goes by the length of the vector: (0.1, 0.05) is about 0.11 long and becomes
  // zero. At the other end 0.99 already gives the full 1, so a stick need not reach its exact
  // limit.
  EXPECT_EQ(GamepadState::ApplyStickDeadZone(Vec2(0.1f, 0.05f)), Vec2(0.0f));
  EXPECT_FLOAT_EQ(glm::length(GamepadState::ApplyStickDeadZone(Vec2(0.0f, 0.99f))), 1.0f);
  EXPECT_NEAR(GamepadState::ApplyStickDeadZone(Vec2(0.525f, 0.0f)).x, 0.5f, 1e-6f);
}

}  // namespace

TEST_F(ActionSetTest, ABindingMaskLeavesOutTheBindingsItDoesNotMatch) {
  // This binding has groups, which BindingJson leaves empty. The space after the semicolon and the
  // capital letters are there on purpose, as the mask "desk" below has to match.
  const std::string grouped =
      R"({"name": "", "id": "b", "path": "<Keyboard>/space", "interactions": "", "processors": "",
          "groups": "Keys; Desk", "action": "Jump", "isComposite": false, "isPartOfComposite": false})";
  Build(Description(ActionJson("Jump", "Button"), BindingJson("<Gamepad>/buttonSouth", "Jump") + "," + grouped));
  struct Case {
    const char* label;
    std::optional<engine::InputBinding> mask;
    bool padJumps;
    bool keyJumps;
  };
  // A field left empty in the mask sets no condition, which is why the empty mask lets both
  // bindings through.
  const auto Mask = [](const char* path, const char* groups) {
    engine::InputBinding mask;
    mask.path = path;
    mask.groups = groups;
    return std::optional<engine::InputBinding>(mask);
  };
  // Path and groups must both match. The fourth mask names the right path but a group the binding
  // lacks, so neither binding passes. The pad's binding has no groups and so fails any mask that
  // asks for one.
  const Case cases[] = {
      {"no mask", std::nullopt, true, true},
      {"path of the pad", Mask("<gamepad>/BUTTONSOUTH", ""), true, false},
      {"group of the key", Mask("", "desk"), false, true},
      {"path and a group it lacks", Mask("<Keyboard>/space", "Pad"), false, false},
      {"empty mask", Mask("", ""), true, true},
  };
  InputAction& jump = set->FindAction("Jump");
  for (const Case& c : cases) {
    set->SetBindingMask(c.mask);
    EXPECT_EQ(set->BindingMask().has_value(), c.mask.has_value()) << c.label;
    // Only one of the two controls is down at a time, so the action's state tells which binding
    // was read.
    for (const bool pad : {true, false}) {
      controls.pad.SetButton(GamepadControl::kButtonSouth, pad);
      if (pad) controls.keys.clear(); else controls.keys.insert(Key::kSpace);
      Update();
      EXPECT_EQ(jump.IsInProgress(), pad ? c.padJumps : c.keyJumps) << c.label << (pad ? ", pad" : ", key");
      // Releasing everything and updating ends the action, so a press from one round cannot carry
      // over into the next.
      controls.pad.Clear();
      controls.keys.clear();
      Update();
    }
  }
  // A path that cannot be parsed is refused when the mask is set, not at a later update.
  engine::InputBinding bad;
  bad.path = "<Gamepad>/noSuchButton";
  EXPECT_THROW(set->SetBindingMask(bad), engine::AuthoringError);
}

TEST_F(ActionSetTest, ADeviceListReadsTheBindingsOnThoseDevicesOnly) {
  Build(Description(ActionJson("Jump", "Button"),
                    BindingJson("<Gamepad>/buttonSouth", "Jump") + "," + BindingJson("<Keyboard>/space", "Jump")));
  // No list and an empty list differ: without a list every device is read, with an empty one none
  // is.
  EXPECT_FALSE(set->Devices().has_value());
  const engine::InputDevice keyboard{ControlDevice::kKeyboard, 0};
  set->SetDevices(std::vector<engine::InputDevice>{keyboard});
  InputAction& jump = set->FindAction("Jump");
  controls.pad.SetButton(GamepadControl::kButtonSouth, true);
  Update();
  EXPECT_FALSE(jump.IsInProgress()) << "the pad is not in the list";
  controls.keys.insert(Key::kSpace);
  Update();
  EXPECT_TRUE(jump.IsInProgress());
  controls.keys.clear();
  set->SetDevices(std::vector<engine::InputDevice>{});
  Update();
  EXPECT_FALSE(jump.IsInProgress()) << "an empty list reads nothing";
  // The south button has been down since the start of the test. It counts as soon as its device is
  // read again, without being let go first.
  set->SetDevices(std::nullopt);
  Update();
  EXPECT_TRUE(jump.IsInProgress()) << "no list reads every device";
}

// --- rebinding --------------------------------------------------------------------------------

class RebindingTest : public ActionSetTest {
 protected:
  void SetUp() override {
    Build(Description(ActionJson("Fire", "Button") + "," + ActionJson("Move", "Value", "Vector2"),
                      BindingJson("<Keyboard>/space", "Fire") + "," + BindingJson("<Keyboard>/enter", "Fire") +
                          "," + BindingJson("<Gamepad>/rightTrigger", "Fire") + "," +
                          BindingJson("<Gamepad>/leftStick", "Move", "InvertVector2")));
  }
  InputAction& Fire() { return set->FindAction("Fire"); }
  InputAction& Move() { return set->FindAction("Move"); }
};

TEST_F(RebindingTest, AnOverrideReplacesTheFirstBindingOfItsDeviceAndTheOldControlGoesQuiet) {
  ASSERT_EQ(set->OverrideBinding(Fire(), "<Keyboard>/f"), engine::BindingOverrideResult::kApplied);
  EXPECT_EQ(Fire().ControlName(ControlDevice::kKeyboard), "F");
  EXPECT_EQ(Fire().ControlName(ControlDevice::kGamepad), "RT");
  EXPECT_EQ(Fire().Bindings()[0]->path, "<Keyboard>/f");
  EXPECT_EQ(Fire().Bindings()[0]->defaultPath, "<Keyboard>/space");
  EXPECT_TRUE(Fire().Bindings()[0]->IsOverridden());
  EXPECT_FALSE(Fire().Bindings()[1]->IsOverridden());  // Enter, the second key, stays

  controls.keys = {Key::kSpace};
  Update();
  EXPECT_EQ(log.Take(), Events{});
  controls.keys = {Key::kF};
  Update();
  EXPECT_EQ(log.Take(), (Events{"Fire:started", "Fire:performed"}));

  // The stick's processors stay with its binding on another 2D control.
  ASSERT_EQ(set->OverrideBinding(Move(), "<Gamepad>/rightStick"), engine::BindingOverrideResult::kApplied);
  controls.pad.rightStick = Vec2(1.0f, 0.0f);
  Update();
  EXPECT_EQ(Move().ReadVector2(), Vec2(-1.0f, 0.0f));

  set->RemoveBindingOverrides();
  EXPECT_EQ(Fire().ControlName(ControlDevice::kKeyboard), "Space");
  EXPECT_EQ(Move().ControlName(ControlDevice::kGamepad), "Left Stick");
  EXPECT_FALSE(Fire().Bindings()[0]->IsOverridden());
}

TEST_F(RebindingTest, AnOverrideThatCannotBeTakenChangesNothing) {
  struct Case {
    const char* action;
    const char* path;
    engine::BindingOverrideResult result;
  };
  const Case cases[] = {
      {"Fire", "<Keyboard>/notAKey", engine::BindingOverrideResult::kUnknownPath},
      {"Fire", "space", engine::BindingOverrideResult::kUnknownPath},
      {"Move", "<Keyboard>/w", engine::BindingOverrideResult::kNoBinding},
      {"Move", "<Gamepad>/buttonSouth", engine::BindingOverrideResult::kWrongKind},
      {"Fire", "<Gamepad>/dpad", engine::BindingOverrideResult::kWrongKind},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " -> " + c.path);
    EXPECT_EQ(set->OverrideBinding(set->FindAction(c.action), c.path), c.result);
    set->ForEachAction([](const InputAction& a) {
      for (const engine::InputBinding* b : a.Bindings()) EXPECT_FALSE(b->IsOverridden());
    });
  }
}

TEST_F(RebindingTest, ApplyingAListResetsFirstAndTakesOnlyWhatNamesThisSet) {
  set->OverrideBinding(Fire(), "<Keyboard>/g");
  const std::vector<engine::BindingOverride> list = {
      {"Test", "Play/Move", "<Gamepad>/dpad"},
      {"Other", "Play/Fire", "<Keyboard>/h"},
      {"Test", "Play/Nothing", "<Keyboard>/h"},
      {"Test", "Fire", "<Gamepad>/buttonNorth"},
  };
  EXPECT_EQ(set->ApplyBindingOverrides(list), 2);
  EXPECT_EQ(Fire().ControlName(ControlDevice::kKeyboard), "Space");
  EXPECT_EQ(Fire().ControlName(ControlDevice::kGamepad), "Y");
  EXPECT_EQ(Move().ControlName(ControlDevice::kGamepad), "D-pad");
}

TEST(ControlNames, PathTextReadsBackAndEveryNameableControlHasADisplayName) {
  std::vector<ControlPath> all;
  for (const Key key : engine::NameableKeys()) all.push_back({ControlDevice::kKeyboard, {}, key});
  for (int g = 0; g <= static_cast<int>(GamepadControl::kDpad); ++g) {
    if (static_cast<GamepadControl>(g) != GamepadControl::kGuide)
      all.push_back({ControlDevice::kGamepad, static_cast<GamepadControl>(g), Key::kUnknown});
  }
  std::set<std::string> names;
  for (const ControlPath& c : all) {
    const std::string text = engine::ControlPathText(c);
    SCOPED_TRACE(text);
    const std::optional<ControlPath> back = engine::ParseControlPath(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == c);
    const std::string name = engine::ControlDisplayName(c);
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(names.insert(name + (c.device == ControlDevice::kKeyboard ? "/k" : "/g")).second) << name;
  }
  struct Case {
    const char* path;
    const char* name;
  };
  for (const Case& c : {Case{"<Keyboard>/w", "W"}, Case{"<Keyboard>/7", "7"}, Case{"<Keyboard>/f11", "F11"},
                        Case{"<Keyboard>/upArrow", "Up Arrow"}, Case{"<Keyboard>/escape", "Esc"},
                        Case{"<Keyboard>/space", "Space"}, Case{"<Keyboard>/leftShift", "Left Shift"},
                        Case{"<Gamepad>/buttonSouth", "A"}, Case{"<Gamepad>/buttonEast", "B"},
                        Case{"<Gamepad>/buttonWest", "X"}, Case{"<Gamepad>/buttonNorth", "Y"},
                        Case{"<Gamepad>/rightTrigger", "RT"}, Case{"<Gamepad>/leftShoulder", "LB"},
                        Case{"<Gamepad>/start", "Start"}, Case{"<Gamepad>/dpad/left", "D-pad Left"},
                        Case{"<Gamepad>/leftStick", "Left Stick"}}) {
    EXPECT_EQ(engine::ControlDisplayName(*engine::ParseControlPath(c.path)), c.name) << c.path;
  }
  EXPECT_EQ(engine::ControlPathText({ControlDevice::kKeyboard, {}, static_cast<Key>(100)}), "");
}
