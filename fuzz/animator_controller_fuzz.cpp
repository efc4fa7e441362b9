// Fuzzes the animator controller reader, with every clip path resolving to one small clip and any
// other path failing. A parse gives either a controller or an error naming the file, never an
// exception; a controller's indices (states, parameters, value slots) all point inside it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/animator_controller.h"
#include "fuzz/fuzz_check.h"

using fuzz::Check;

namespace {

constexpr const char* kFile = "Animations/fuzz.json";

// The clip is parsed on the first call only, and every later call hands out the same shared
// pointer, so fuzz inputs after the first don't pay for that parse. Only the start of the path is
// compared: "Animations/a" and "Animations/Clips/b.json" both give this clip, while "Effects/a"
// gives an error and null.
std::shared_ptr<const engine::AnimationClip> ResolveClip(const std::string& path, std::string& error) {
  static const std::shared_ptr<const engine::AnimationClip> clip =
      engine::ParseAnimationClip(R"({"length": 0.5, "loop": true, "curves": [
          {"path": "Body", "property": "localPosition", "keys": [[0, [0, 0, 0]], [0.5, [0, 1, 0]]]},
          {"property": "fillAmount", "keys": [[0, 0], [0.5, 1]]}],
          "events": [{"time": 0.25, "operation": "Step"}]})",
                                 "Animations/Clips/step.json")
          .clip;
  if (path.starts_with("Animations/")) return clip;
  // The failure goes back as text with a null clip, not as an exception, so a bad path exercises
  // the parser's own error route.
  error = "no clip at " + path;
  return nullptr;
}

// A target state is an index into the same layer, whereas a condition's parameter is an index into
// the whole controller, which is why both are passed in. Any-state transitions and each state's
// own transitions go through here.
void CheckTransition(const engine::AnimatorTransition& t, const engine::AnimatorLayer& layer,
                     const engine::AnimatorController& c) {
  // The size is cast to int so that a target of -1 is compared as a negative number and not turned
  // into a huge unsigned one. With 3 states, 0 to 2 pass.
  Check(t.to >= 0 && t.to < static_cast<int>(layer.states.size()), "a transition to no state");
  Check(!t.conditions.empty() || t.hasExitTime, "a transition with neither conditions nor exit time");
  for (const engine::TransitionCondition& condition : t.conditions) {
    Check(condition.parameter >= 0 && condition.parameter < static_cast<int>(c.Parameters().size()),
          "a condition on no parameter");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const engine::ControllerParseResult result = engine::AnimatorController::Parse(text, kFile, ResolveClip);
  if (!result.controller) {
    Check(!result.error.empty(), "a failed parse without an error");
    fuzz::CheckNamesFile(result.error, kFile);
    return 0;
  }
  Check(result.error.empty(), "a controller with an error");
  const engine::AnimatorController& c = *result.controller;
  Check(c.Speed() >= 0.0f, "a negative speed");
  Check(c.Layers().size() <= engine::AnimatorController::kMaxLayers &&
            c.Parameters().size() <= engine::AnimatorController::kMaxParameters,
        "more layers or parameters than allowed");
  for (const engine::AnimatorLayer& layer : c.Layers()) {
    // An empty layer has to fail here, since no initial state could be in range for it.
    Check(!layer.states.empty() && layer.states.size() <= engine::AnimatorController::kMaxStates,
          "a layer's state count out of range");
    Check(layer.initialState >= 0 && layer.initialState < static_cast<int>(layer.states.size()),
          "an initial state that is not there");
    Check(layer.weight >= 0.0f && layer.weight <= 1.0f, "a layer weight outside 0..1");
    for (const engine::AnimatorTransition& t : layer.anyState) CheckTransition(t, layer, c);
    for (const engine::AnimatorState& state : layer.states) {
      Check(state.speed >= 0.0f && state.Length() > 0.0f, "a state with a negative speed or no length");
      // Unlike the other indices, this one may be -1. With 2 parameters, -1, 0 and 1 pass and 2
      // aborts.
      Check(state.speedParameter >= -1 && state.speedParameter < static_cast<int>(c.Parameters().size()),
            "a speed parameter that is not there");
      for (const engine::AnimatorTransition& t : state.transitions) CheckTransition(t, layer, c);
      // IsAngleSlot is called for its lookup alone and its result is dropped. It runs after the
      // slot has been checked against SlotCount, so it gets only slots that are in range.
      for (const engine::CurveBinding& b : state.bindings) {
        Check(b.curve != nullptr && b.slot < c.SlotCount(), "a curve bound outside the value slots");
        (void)c.IsAngleSlot(b.slot);
      }
    }
  }
  // A negative result from FindParameter counts as not found.
  for (const engine::AnimatorParameter& p : c.Parameters())
    Check(c.FindParameter(p.name) >= 0, "a lost parameter");
  return 0;
}
