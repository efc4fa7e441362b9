// Loading controllers and clips: the fixture files load and are shared; malformed files fail with
// a message that names the file and the entry at fault.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/anim/anim_fixture.h"
#include "tests/platform/temp_dir.h"

namespace {

using engine::AuthoringError;

// Checks that animation files become the controllers, clips and curves the rest of the engine
// plays, and that faulty ones are refused. Fixture data is inspected member by member and curves
// are sampled directly, while a table of broken controllers runs through one parameterised test
// that writes each text to a temporary folder and loads it from there. The shipped controllers are
// then loaded from the assets, and the character's is played on a rig built by hand to see that
// its states, events and node paths fit together. Log catchers are created before the loads they
// watch, so messages raised while loading are counted.
class LoaderTest : public test::AnimFixture {};

TEST_F(LoaderTest, FixtureControllerLoadsAndSharesItsClips) {
  auto hero = Library().Controller("Animations/hero.json");
  ASSERT_TRUE(hero);
  // Compares the handles, not the contents: a second request for the same path has to give back
  // the same controller.
  EXPECT_EQ(hero, Library().Controller("Animations/hero.json"));
  ASSERT_EQ(hero->Layers().size(), 2u);
  const auto& base = hero->Layers()[0];
  // States refer to one another by index, and the indices are signed, hence the casts before
  // subscripting.
  EXPECT_EQ(base.states[static_cast<size_t>(base.initialState)].name, "Idle");
  EXPECT_EQ(base.anyState.size(), 2u);
  const auto& run = base.states[static_cast<size_t>(base.FindState("Run"))];
  ASSERT_TRUE(run.clip);
  EXPECT_TRUE(run.clip->loop);
  // The clip reached through the controller and the one asked for by path must be one object, so
  // clips are shared too.
  EXPECT_EQ(run.clip, Library().Clip("Animations/Clips/run.json"));
  ASSERT_EQ(run.clip->events.size(), 2u);
  EXPECT_EQ(run.clip->events[0].operation, "RightStepEvent");
  // 5 is the parameter's position in hero.json. Inserting a parameter ahead of RunSpeed in the
  // fixture shifts it and breaks this line and the next.
  EXPECT_EQ(hero->FindParameter("RunSpeed"), 5);
  EXPECT_EQ(hero->Parameters()[5].defaultValue, 1.0f);
  // Body (transform) gathers position, rotation and scale curves from four clips into one target.
  int transforms = 0;
  for (const auto& t : hero->Targets()) transforms += t.isTransform ? 1 : 0;
  EXPECT_EQ(transforms, 5);  // Body, Body/ArmR, Body/ArmL, LegL, LegR
}

TEST(CurveTest, InterpolationModes) {
  using engine::AnimationCurve;
  using engine::CurveInterpolation;
  std::vector<AnimationCurve::Key> keys = {{0.0f, 0.0f, 0.0f}, {1.0f, 10.0f, 0.0f}, {2.0f, 0.0f, 0.0f}};
  const AnimationCurve linear(keys, CurveInterpolation::kLinear);
  const AnimationCurve step(keys, CurveInterpolation::kStep);
  const AnimationCurve smooth(keys, CurveInterpolation::kSmooth);
  // A quarter of the way from 0 to 10 gives 2.5.
  EXPECT_FLOAT_EQ(linear.Sample(0.25f), 2.5f);
  // A step curve holds the earlier key's value right up to the next key and takes the new value
  // exactly on it, so 0.99 still gives 0 and 1.0 gives 10.
  EXPECT_FLOAT_EQ(step.Sample(0.99f), 0.0f);
  EXPECT_FLOAT_EQ(step.Sample(1.0f), 10.0f);
  EXPECT_FLOAT_EQ(smooth.Sample(1.0f), 10.0f);          // passes through its keys
  EXPECT_FLOAT_EQ(smooth.Sample(0.5f), 5.0f);           // flat ends, flat peak: symmetric ease
  EXPECT_LT(smooth.Sample(0.1f), linear.Sample(0.1f));  // eases out of the first key
  EXPECT_FLOAT_EQ(linear.Sample(-1.0f), 0.0f);          // held before the first key
  EXPECT_FLOAT_EQ(linear.Sample(5.0f), 0.0f);           // and after the last
  // A closed loop gets one slope across the seam instead of flat ends.
  std::vector<AnimationCurve::Key> loop = {
      {0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.5f, -1.0f, 0.0f}, {2.0f, 0.0f, 0.0f}};
  // The third argument is the loop's length and equals the last key's time, so the first and last
  // keys are the same moment.
  const AnimationCurve wave(loop, CurveInterpolation::kSmooth, 2.0f);
  // The slope is worked out from the neighbours on both sides of the seam. The key at 1.5 with
  // value -1 counts as lying at -0.5, so the slope is (1 - -1) / (0.5 - -0.5) = 2, although the
  // keys were passed in with 0.
  EXPECT_NEAR(wave.Keys().front().slope, 2.0f, 1e-6f);
  // Exact equality on purpose: both ends must hold the same slope, or the motion would kink at the
  // wrap.
  EXPECT_EQ(wave.Keys().front().slope, wave.Keys().back().slope);
}

// A sampling cursor is only a head start: whatever it holds, the value is the one Sample(time)
// gives, and the cursor is left at the key the sample started from.
TEST(CurveTest, SampleWithACursorMatchesSampleWhereverTheTimeGoes) {
  using engine::AnimationCurve;
  using engine::CurveInterpolation;
  // Five keys one second apart with unequal steps, so each segment gives its own values.
  const std::vector<AnimationCurve::Key> keys = {
      {0.0f, 0.0f, 0.0f}, {1.0f, 4.0f, 0.0f}, {2.0f, 1.0f, 0.0f}, {3.0f, 9.0f, 0.0f}, {4.0f, 2.0f, 0.0f}};
  struct Case {
    const char* name;
    // Value the cursor holds before the first sample. It need not be a valid key index, as the
    // case with 99 shows for a curve of five keys.
    uint32_t cursor;
    std::vector<float> times;
  };
  const Case cases[] = {
      {"forward in small steps", 0, {0.1f, 0.4f, 0.9f, 1.0f, 1.3f, 1.99f, 2.0f, 2.5f, 3.7f}},
      {"wraps round to the start", 0, {3.2f, 3.9f, 0.05f, 0.2f}},
      {"jumps several segments on", 0, {0.5f, 3.5f, 1.5f, 2.5f}},
      {"steps back one segment", 3, {3.5f, 2.5f, 1.5f, 0.5f}},
      {"lands on keys", 2, {1.0f, 2.0f, 3.0f, 1.0f}},
      {"outside the keys", 1, {-1.0f, 2.5f, 4.0f, 7.0f, 0.5f, 0.0f, 3.5f}},
      {"starts from a cursor past the keys", 99, {2.5f, 0.5f}},
  };
  for (const CurveInterpolation mode :
       {CurveInterpolation::kSmooth, CurveInterpolation::kLinear, CurveInterpolation::kStep}) {
    const AnimationCurve curve(keys, mode);
    for (const Case& c : cases) {
      // Reset for each case and mode, then carried from one time to the next, so every sample
      // starts from where the previous one left the cursor.
      uint32_t cursor = c.cursor;
      for (const float t : c.times) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(t) + ", mode " +
                     std::to_string(static_cast<int>(mode)));
        // No tolerance: the cursor may change how the segment is found but not the arithmetic done
        // on it.
        EXPECT_EQ(curve.Sample(t, cursor), curve.Sample(t));
        // With keys on whole seconds, dropping the fraction gives the index of the segment's first
        // key: 2.5 gives 2, and 3.0, which lies on a key, gives 3. After 3.9 the wrap to 0.05 must
        // therefore bring the cursor back from 3 to 0. At the ends and beyond them only the value
        // is checked.
        if (t > 0.0f && t < 4.0f) {
          EXPECT_EQ(cursor, static_cast<uint32_t>(t));
        }
      }
    }
  }
}

// One row of the table. It holds bare pointers, so the texts must outlive the function that builds
// the rows.
struct BadFile {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* text;
  const char* message;  // must appear in the error
};

class BadFileTest : public ::testing::TestWithParam<BadFile> {};

const char* kClipOk =
    R"({"length": 1, "curves": [{"path": "A", "property": "localPosition.x", "keys": [[0, 0], [1, 1]]}]})";

// Wraps one state's fragment into a small controller with a trigger "Go" and a bool "On".
std::string Controller(const std::string& states, const std::string& extra = "") {
  // The extra text lands inside the layer object just before "states", so it must end with its own
  // comma, as in "initialState": "Z", followed by a space.
  return R"({"parameters": [{"name": "Go", "type": "trigger"}, {"name": "On", "type": "bool"}],
             "layers": [{)" +
         extra + R"("states": [)" + states + "]}]}";
}

TEST_P(BadFileTest, FailsLoudlyNamingFileAndEntry) {
  const BadFile& c = GetParam();
  test::TempDir dir;
  std::filesystem::create_directories(dir.File("Animations/Clips"));
  std::ofstream(dir.File("Animations/Clips/ok.json")) << kClipOk;
  std::ofstream(dir.File("Animations/Clips/broken.json"))
      << R"({"length": 1, "curves": [{"path": "A", "property": "localPosition.x", "interpolation": "cubic", "keys": [[0, 0]]}]})";
  std::ofstream(dir.File("Animations/bad.json")) << c.text;

  test::LogCatcher catcher;
  engine::World world(1);
  auto& library =
      world.AddSystem(std::make_unique<engine::AnimationLibrary>(world, engine::Resources(dir.Path())));
  try {
    library.Controller("Animations/bad.json");
    FAIL() << "loaded a bad file";
  } catch (const AuthoringError& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
    EXPECT_EQ(catcher.CountContaining(c.message), 0) << "the one who catches the fault says it";
  }
}

// The strings are static because the rows keep their c_str() pointers, which are read when the
// tests run, long after this function has returned.
std::vector<BadFile> BadFiles() {
  static const std::string transitionToUnknown = Controller(
      R"({"name": "A", "transitions": [{"to": "C", "when": [{"trigger": "Go"}]}]}, {"name": "B"})");
  static const std::string unknownParameter =
      Controller(R"({"name": "A", "transitions": [{"to": "A", "when": [{"trigger": "Jump"}]}]})");
  // "On" exists in the wrapper but is a bool, so this tests the kind of the parameter and not its
  // absence.
  static const std::string wrongKind =
      Controller(R"({"name": "A", "transitions": [{"to": "A", "when": [{"trigger": "On"}]}]})");
  // With neither conditions nor an exit time, nothing would say when to leave the state.
  static const std::string neverWaits = Controller(R"({"name": "A", "transitions": [{"to": "A"}]})");
  static const std::string keysBackwards = Controller(
      R"({"name": "A", "clip": {"length": 1, "curves": [{"path": "B", "property": "localScale.y", "keys": [[0.5, 1], [0.2, 2]]}]}})");
  static const std::string keyPastEnd = Controller(
      R"({"name": "A", "clip": {"length": 1, "curves": [{"property": "opacity", "keys": [[0, 1], [1.5, 0]]}]}})");
  static const std::string eventPastEnd =
      Controller(R"({"name": "A", "clip": {"length": 1, "events": [{"time": 2, "operation": "X"}]}})");
  // The misspelling is deliberate, as is the one in the property name further down; correcting
  // either would turn the file into a different case.
  static const std::string typo =
      Controller(R"({"name": "A", "transitons": [{"to": "A", "when": [{"trigger": "Go"}]}]})");
  static const std::string missingClip =
      Controller(R"({"name": "A", "clip": "Animations/Clips/missing.json"})");
  static const std::string brokenClip =
      Controller(R"({"name": "A", "clip": "Animations/Clips/broken.json"})");
  static const std::string twoStates = Controller(R"({"name": "A"}, {"name": "A"})");
  static const std::string badProperty = Controller(
      R"({"name": "A", "clip": {"length": 1, "curves": [{"property": "localPositon.x", "keys": [[0, 1]]}]}})");
  static const std::string badInitial = Controller(R"({"name": "A"})", R"("initialState": "Z", )");
  // An exit time is accepted on a state's own transitions but refused on one that starts from any
  // state. The trigger is present so that the exit time is the sole fault.
  static const std::string anyWithExit = Controller(
      R"({"name": "A"})", R"("anyState": [{"to": "A", "exitTime": 1, "when": [{"trigger": "Go"}]}], )");
  static const std::string vectorKey = Controller(
      R"({"name": "A", "clip": {"length": 1, "curves": [{"property": "localPosition", "keys": [[0, 1]]}]}})");
  return {
      {"NotJson", "{\"layers\": [", "Animations/bad.json: not valid JSON"},
      {"NoLayers", "{}", "Animations/bad.json: missing \"layers\""},
      {"TransitionToUnknownState", transitionToUnknown.c_str(),
       "Animations/bad.json: layers[0].states[0] \"A\".transitions[0].to: unknown state \"C\""},
      {"UnknownParameter", unknownParameter.c_str(), "transitions[0].when[0]: unknown parameter \"Jump\""},
      {"ParameterOfAnotherKind", wrongKind.c_str(), "\"On\" is not a trigger parameter"},
      {"TransitionThatNeverWaits", neverWaits.c_str(), "transitions[0]: needs conditions or an exit time"},
      {"KeysBackwards", keysBackwards.c_str(),
       "states[0] \"A\".clip.curves[0].keys[1]: key times must increase"},
      {"KeyPastTheEnd", keyPastEnd.c_str(),
       "curves[0].keys[1]: time 1.500000 lies outside the clip's length"},
      {"EventPastTheEnd", eventPastEnd.c_str(), "clip.events[0].time: lies outside the clip's length"},
      {"MisspeltMember", typo.c_str(), "states[0] \"A\": unknown member \"transitons\""},
      {"MissingClipFile", missingClip.c_str(), "clip: Animations/Clips/missing.json: no such clip file"},
      {"BrokenClipFile", brokenClip.c_str(),
       "Animations/Clips/broken.json: curves[0].interpolation: must be"},
      {"DuplicateState", twoStates.c_str(), "layers[0].states[1]: a second state named \"A\""},
      {"MisspeltTransformProperty", badProperty.c_str(), "unknown transform property \"localPositon.x\""},
      {"UnknownInitialState", badInitial.c_str(), "layers[0].initialState: unknown state \"Z\""},
      {"ExitTimeOnAnyState", anyWithExit.c_str(), "anyState[0]: unknown member \"exitTime\""},
      {"ScalarKeyForAVector", vectorKey.c_str(), "keys[0]: value must be [x, y, z]"},
  };
}

INSTANTIATE_TEST_SUITE_P(Controllers, BadFileTest, ::testing::ValuesIn(BadFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoaderTest, MissingControllerFileFails) {
  test::LogCatcher catcher;
  EXPECT_THROW(Library().Controller("Animations/nowhere.json"), AuthoringError);
  EXPECT_EQ(catcher.CountContaining("Animations/nowhere.json: no such controller file"), 0);
}

}  // namespace

namespace {

// Every controller shipped under assets/Animations loads, through the Platform's resources as the
// game reads them.
TEST(ShippedAnimations, EveryControllerLoads) {
  engine::World world(1);
  auto& library = world.System<engine::AnimationLibrary>();
  const std::string dir = engine::Resources::FindAssetsDir("") + "/Animations";
  int controllers = 0;
  // Does not descend into subfolders, so files there are not taken for controllers.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().string());
    // The folder is listed by its full path, but the library takes paths relative to the assets.
    // The check does not stop the loop, so one run reports all failing controllers.
    EXPECT_NO_THROW(library.Controller("Animations/" + entry.path().filename().string()));
    ++controllers;
  }
  // Keeps an empty folder from passing the test without loading anything.
  EXPECT_GE(controllers, 1);
}

// The character controller drives the rig the character templates build (its nodes below `model`,
// the animator on the character's root), and every state it can reach finds what it animates.
TEST(ShippedAnimations, CharacterControllerFitsTheModel) {
  test::LogCatcher catcher;
  engine::World world(1);
  auto& root = world.CreateObject("Character");
  auto& model = world.CreateObject("model", &root);
  auto& rig = world.CreateObject("rig", &model);
  auto& pelvis = world.CreateObject("pelvis", &rig);
  world.CreateObject("head", &pelvis);
  world.CreateObject("armL", &pelvis);
  // The inner call makes armR and the outer one hangs the slot below it.
  world.CreateObject("rightHandSlot", &world.CreateObject("armR", &pelvis));
  world.CreateObject("legL", &rig);
  world.CreateObject("legR", &rig);
  // Answers the events the clips raise; an event without a handler is reported in the log, which
  // must stay empty here.
  auto& events = root.AddComponent<test::EventLog>(test::kHeroEvents);
  auto& a = root.AddComponent<engine::Animator>(
      world.System<engine::AnimationLibrary>().Controller("Animations/character.json"));
  // Steps whole frames at 60 per second and drops any remainder: 1.5 s is 90 frames, 0.2 s is 12.
  auto run = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) world.RunFrame(1.0f / 60.0f);
  };
  a.SetTrigger("StartSpawn");
  run(1.5f);
  EXPECT_EQ(events.Count("ActivateShieldVisual"), 1);
  EXPECT_EQ(events.Count("SpawnCompleted"), 1);
  // Compared exactly: once spawning is over, neither node may be left slightly off full size.
  EXPECT_EQ(model.transform.LocalScale(), engine::Vec3(1.0f));
  EXPECT_EQ(root.transform.LocalScale(), engine::Vec3(1.0f));
  a.SetBool("Run", true);
  run(1.0f);
  // A lower bound, since the number of steps in a second depends on the length of the run clip.
  EXPECT_GE(events.Count("RightStepEvent"), 1);
  a.SetTrigger("CastFireball");
  run(0.2f);
  EXPECT_EQ(a.CurrentStateName(), "Cast");
  // Damage and flight are requested together in the middle of the cast. Half a second later the
  // base layer must be back in Run, because that bool is still set, while layer 1 flies
  // independently.
  a.SetTrigger("TakeDamage");
  a.SetBool("IsFlying", true);
  run(0.5f);
  EXPECT_EQ(a.CurrentStateName(), "Run");
  EXPECT_EQ(a.CurrentStateName(1), "Fly");
  a.SetBool("Run", false);
  a.SetTrigger("Idle");
  run(0.2f);
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  // The streamed text is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(catcher.lines.empty()) << catcher.lines.front();
}

}  // namespace
