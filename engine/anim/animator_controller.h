#pragma once
// AnimatorController: the immutable description of a state machine that an Animator runs. Loaded
// once from a JSON file under assets/ and shared by every animator that uses it.
//
// Controller file (JSON):
//
//   {
//     "speed": 1.0,                                  // optional: the animator's starting speed (>= 0)
//     "parameters": [
//       {"name": "Run", "type": "bool", "default": false},
//       {"name": "CastFireball", "type": "trigger"},
//       {"name": "RunSpeed", "type": "float", "default": 1.0}
//     ],
//     "layers": [
//       {
//         "name": "Base",
//         "blending": "override",                    // optional: "override" (default) or "additive"
//         "weight": 1.0,                             // optional, 0..1
//         "initialState": "Idle",                    // optional: default the first state
//         "anyState": [                              // optional: transitions taken from any state
//           {"to": "Hit", "when": [{"trigger": "TakeDamage"}], "blend": 0.05, "toSelf": true}
//         ],
//         "states": [
//           {"name": "Idle", "clip": "Animations/Clips/hero_idle.json",
//            "transitions": [{"to": "Run", "when": [{"bool": "Run", "equals": true}], "blend": 0.15}]},
//           {"name": "Run", "clip": "Animations/Clips/hero_run.json", "speed": 1.2, "speedParameter":
//           "RunSpeed",
//            "transitions": [{"to": "Idle", "when": [{"bool": "Run", "equals": false}], "blend": 0.15}]},
//           {"name": "Hit", "clip": { "length": 0.3, "curves": [ ... ] },      // a clip written inline
//            "transitions": [{"to": "Idle", "exitTime": 1.0, "blend": 0.1}]},
//           {"name": "Empty"}                                               // no clip: animates nothing
//         ]
//       }
//     ]
//   }
//
// States: "clip" is a clip file's resource path or an inline clip (format in animation_clip.h); a
// state without a clip animates nothing and lasts one second. "speed" (>= 0) multiplies the clip's
// rate, and so does the float parameter "speedParameter" if given.
//
// Transitions: "to" names a state of the same layer. "when" lists conditions that must all hold:
// {"trigger": T} (T is set; taking the transition consumes it), {"bool": B, "equals": true|false},
// {"float": F, "greater": x} or {"float": F, "less": x}. "exitTime" (normalised time of the source
// state; optional) makes the transition wait for the play head: on a looping state with an exit time
// below 1 it may be taken each time a loop crosses that fraction; otherwise once the normalised time
// has reached it (at once if it already has). A transition needs conditions, an exit time or both.
// "blend" is the cross-fade in seconds (default 0: a cut); "offset" the normalised time the target
// starts at (default 0). Any-state transitions take no exit time and, unless "toSelf" is true, are
// not taken while their target already plays. Any-state transitions are tried before a state's
// own, each list in file order; the first whose conditions hold wins.
//
// Layers are evaluated in order. An override layer replaces, in proportion to its weight, the values
// of the properties its current state animates and leaves the rest to the layers below. An additive
// layer adds, times its weight, each curve's change from its value at time 0. Every property that
// any clip of the controller animates is owned by the animator: before the layers are applied it is
// set back to the value it had when the animator bound to its object, so a property no playing
// state animates rests at that pose.
//
// Limits: up to 16 layers, 64 parameters and 256 states per layer.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace engine {

enum class ParameterType : uint8_t { kTrigger, kBool, kFloat };
enum class LayerBlending : uint8_t { kOverride, kAdditive };

struct AnimatorParameter {
  std::string name;
  ParameterType type = ParameterType::kBool;
  float defaultValue = 0.0f;  // bools and triggers: 0 or 1
};

struct TransitionCondition {
  enum class Kind : uint8_t { kTrigger, kBoolEquals, kFloatGreater, kFloatLess };
  Kind kind = Kind::kTrigger;
  int parameter = 0;  // index into AnimatorController::Parameters()
  bool boolValue = true;
  float threshold = 0.0f;
};

struct AnimatorTransition {
  int to = 0;  // state index in the layer
  std::vector<TransitionCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;  // normalised time of the source state
  float blend = 0.0f;     // seconds
  float offset = 0.0f;    // normalised start time in the target
  bool toSelf = false;    // any-state transitions only
};

// One curve of a state's clip tied to the animator's value slot it drives.
struct CurveBinding {
  const AnimationCurve* curve = nullptr;
  uint32_t slot = 0;
  float reference = 0.0f;  // the curve's value at time 0, the base of additive layers
  uint32_t cursor = 0;     // which of an animator's AnimationCurve::Sample cursors is this curve's
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // may be null
  float speed = 1.0f;
  int speedParameter = -1;  // float parameter multiplying the speed, or -1
  std::vector<AnimatorTransition> transitions;
  std::vector<CurveBinding> bindings;
  // No exit-time transition and no clip event: advancing it is only time passing, unless a
  // transition's conditions hold.
  bool onlyTimePasses = true;
  float Length() const { return clip ? clip->length : 1.0f; }
  bool Loops() const { return clip && clip->loop; }
};

struct AnimatorLayer {
  std::string name;
  LayerBlending blending = LayerBlending::kOverride;
  float weight = 1.0f;
  int initialState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyState;
  int FindState(std::string_view name) const;
};

// Something the controller's clips animate, once per (path, transform) or (path, float property).
struct AnimatedTarget {
  std::string path;
  bool isTransform = true;
  std::string property;    // float targets
  uint32_t firstSlot = 0;  // transforms hold kTransformChannelCount slots from here, floats one
  uint8_t groups = 0;      // transforms: which of position (1), rotation (2), scale (4) are animated
};

class AnimatorController;
struct ControllerParseResult {
  std::shared_ptr<const AnimatorController> controller;  // null on failure
  std::string error;                                     // names the file and the entry at fault
};

class AnimatorController {
 public:
  static constexpr int kMaxLayers = 16;
  static constexpr int kMaxParameters = 64;
  static constexpr int kMaxStates = 256;

  // Finds a clip file by resource path; returns null and sets `error` when it cannot.
  using ClipResolver =
      std::function<std::shared_ptr<const AnimationClip>(const std::string& path, std::string& error)>;

  // Parses a controller file. `fileName` labels messages. Clips given by path go through `resolveClip`
  // (which may be empty when every clip is written inline).
  static ControllerParseResult Parse(std::string_view text, const std::string& fileName,
                                     const ClipResolver& resolveClip);

  const std::string& Name() const { return name_; }
  float Speed() const { return speed_; }
  const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
  const std::vector<AnimatorLayer>& Layers() const { return layers_; }
  const std::vector<AnimatedTarget>& Targets() const { return targets_; }
  uint32_t SlotCount() const { return slotCount_; }
  // The number of curve bindings over every state of every layer (CurveBinding::cursor < this).
  uint32_t BindingCount() const { return bindingCount_; }
  // Rotation slots blend the shorter way round.
  bool IsAngleSlot(uint32_t slot) const { return angleSlots_[slot] != 0; }
  int FindParameter(std::string_view name) const;

 private:
  void BindCurves();
  uint32_t SlotFor(const ClipCurve& curve);

  std::string name_;
  float speed_ = 1.0f;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorLayer> layers_;
  std::vector<AnimatedTarget> targets_;
  std::vector<uint8_t> angleSlots_;
  uint32_t slotCount_ = 0;
  uint32_t bindingCount_ = 0;
};

}  // namespace engine
