#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <utility>

#include "engine/anim/anim_json.h"
#include "engine/core/json_reader.h"

namespace engine {

using anim_json::CheckMembers;
using anim_json::Fail;
using anim_json::Index;
using anim_json::Join;
using anim_json::Json;
using anim_json::Required;

// Returns the first exact match, or -1. ReadLayer relies on the -1 to detect an unknown initial
// state.
int AnimatorLayer::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// The index returned is the same one that conditions and speedParameter store, since all of them
// count positions in parameters_, in file order. An unknown name gives -1.
int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// The string test must come before get, which on a number or an object would throw the JSON
// library's own exception instead of a message that names the entry.
std::string NonEmptyName(const std::string& file, const Json& object, const std::string& where,
                         const char* member) {
  const Json& value = Required(file, object, where, member);
  if (!value.is_string() || value.get<std::string>().empty()) {
    Fail(file, Join(where, member), "must be a non-empty string");
  }
  return value.get<std::string>();
}

// A missing list is valid and leaves `out` empty; a condition or speed parameter that names a
// parameter then fails in ParameterOfType. File order becomes index order.
void ReadParameters(const std::string& file, const Json& root, std::vector<AnimatorParameter>& out) {
  auto it = root.find("parameters");
  if (it == root.end()) return;
  if (!it->is_array()) Fail(file, "parameters", "must be an array");
  if (it->size() > static_cast<size_t>(AnimatorController::kMaxParameters)) {
    Fail(file, "parameters",
         "more than " + std::to_string(AnimatorController::kMaxParameters) + " parameters");
  }
  for (size_t i = 0; i < it->size(); ++i) {
    std::string where = Index("parameters", i);
    const Json& p = (*it)[i];
    if (!p.is_object()) Fail(file, where, "must be an object");
    CheckMembers(file, p, where, {"name", "type", "default"});
    AnimatorParameter parameter;
    parameter.name = NonEmptyName(file, p, where, "name");
    where += " " + Quoted(parameter.name);
    const std::string type = NonEmptyName(file, p, where, "type");
    if (type == "trigger") {
      parameter.type = ParameterType::kTrigger;
      // A trigger keeps the default of 0, so it starts unset.
      if (p.contains("default")) Fail(file, where, "a trigger has no default");
    } else if (type == "bool") {
      parameter.type = ParameterType::kBool;
      // Bools are kept as 1 or 0 because all kinds of parameter share one float field.
      parameter.defaultValue = anim_json::Boolean(file, p, where, "default", false) ? 1.0f : 0.0f;
    } else if (type == "float") {
      parameter.type = ParameterType::kFloat;
      parameter.defaultValue = anim_json::Number(file, p, where, "default", 0.0f);
    } else {
      Fail(file, Join(where, "type"), "must be \"trigger\", \"bool\" or \"float\", not " + Quoted(type));
    }
    // Lookups by name stop at the first match, so a second parameter of the same name could never
    // be reached. Comparing with all earlier entries is cheap with at most kMaxParameters of them.
    for (const auto& other : out) {
      if (other.name == parameter.name) Fail(file, where, "a second parameter with this name");
    }
    out.push_back(std::move(parameter));
  }
}

// What the layer readers need to report errors and resolve parameter names. It holds references,
// so both objects must outlive it, and the parameter list must be complete before the first
// lookup.
struct Context {
  const std::string& file;
  const std::vector<AnimatorParameter>& parameters;
};

// Names are unique by now, so the first entry with the name settles the matter: a wrong type is an
// error, not a reason to search on. The function ends without a return value because Fail does not
// come back.
int ParameterOfType(const Context& c, const std::string& where, const std::string& name, ParameterType type,
                    const char* typeName) {
  for (size_t i = 0; i < c.parameters.size(); ++i) {
    if (c.parameters[i].name != name) continue;
    if (c.parameters[i].type != type)
      Fail(c.file, where, Quoted(name) + " is not a " + typeName + " parameter");
    return static_cast<int>(i);
  }
  Fail(c.file, where, "unknown parameter " + Quoted(name));
}

// The member that is present selects the kind, tried in the order trigger, bool, float.
// CheckMembers then gets the member list of that kind alone, so the members of different kinds are
// not accepted as a mixture.
TransitionCondition ReadCondition(const Context& c, const Json& j, const std::string& where) {
  if (!j.is_object()) Fail(c.file, where, "must be an object");
  TransitionCondition condition;
  if (j.contains("trigger")) {
    CheckMembers(c.file, j, where, {"trigger"});
    condition.kind = TransitionCondition::Kind::kTrigger;
    condition.parameter = ParameterOfType(c, where, NonEmptyName(c.file, j, where, "trigger"),
                                          ParameterType::kTrigger, "trigger");
  } else if (j.contains("bool")) {
    CheckMembers(c.file, j, where, {"bool", "equals"});
    condition.kind = TransitionCondition::Kind::kBoolEquals;
    condition.parameter =
        ParameterOfType(c, where, NonEmptyName(c.file, j, where, "bool"), ParameterType::kBool, "bool");
    // Boolean is given a fallback of true, so this separate call is what makes "equals" mandatory.
    Required(c.file, j, where, "equals");
    condition.boolValue = anim_json::Boolean(c.file, j, where, "equals", true);
  } else if (j.contains("float")) {
    CheckMembers(c.file, j, where, {"float", "greater", "less"});
    condition.parameter =
        ParameterOfType(c, where, NonEmptyName(c.file, j, where, "float"), ParameterType::kFloat, "float");
    const bool greater = j.contains("greater");
    // The two flags are equal when both members are present (true, true) or neither is (false,
    // false); both cases are errors. Past this line `greater` alone tells which one to read.
    if (greater == j.contains("less")) Fail(c.file, where, "needs exactly one of \"greater\" and \"less\"");
    condition.kind =
        greater ? TransitionCondition::Kind::kFloatGreater : TransitionCondition::Kind::kFloatLess;
    condition.threshold = anim_json::Number(c.file, j, where, greater ? "greater" : "less", 0.0f);
  } else {
    Fail(c.file, where, "needs \"trigger\", \"bool\" or \"float\"");
  }
  return condition;
}

// `states` lists the layer's state names, so that "to" can be checked before the states are read.
AnimatorTransition ReadTransition(const Context& c, const Json& j, const std::string& where,
                                  const std::vector<std::string>& states, bool anyState) {
  if (!j.is_object()) Fail(c.file, where, "must be an object");
  // The two lists differ in "exitTime" and "toSelf". Since an any-state transition has no exit
  // time, the last check of this function obliges it to have at least one condition.
  if (anyState) {
    CheckMembers(c.file, j, where, {"to", "when", "blend", "offset", "toSelf"});
  } else {
    CheckMembers(c.file, j, where, {"to", "when", "exitTime", "blend", "offset"});
  }
  AnimatorTransition t;
  const std::string to = NonEmptyName(c.file, j, where, "to");
  // The field's default of 0 is a valid state index, so it has to be replaced for an unknown name
  // to show up after the loop.
  t.to = -1;
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i] == to) t.to = static_cast<int>(i);
  }
  if (t.to < 0) Fail(c.file, Join(where, "to"), "unknown state " + Quoted(to));
  if (auto when = j.find("when"); when != j.end()) {
    if (!when->is_array()) Fail(c.file, Join(where, "when"), "must be an array");
    for (size_t i = 0; i < when->size(); ++i) {
      t.conditions.push_back(ReadCondition(c, (*when)[i], Index(Join(where, "when"), i)));
    }
  }
  // Presence is recorded separately because a missing exit time also reads as 1, the same as one
  // written out. There is no upper limit: 2.5 means two and a half clip lengths.
  t.hasExitTime = j.contains("exitTime");
  t.exitTime = anim_json::Number(c.file, j, where, "exitTime", 1.0f);
  if (t.exitTime < 0.0f) Fail(c.file, Join(where, "exitTime"), "must not be negative");
  t.blend = anim_json::Number(c.file, j, where, "blend", 0.0f);
  if (t.blend < 0.0f) Fail(c.file, Join(where, "blend"), "must not be negative");
  t.offset = anim_json::Number(c.file, j, where, "offset", 0.0f);
  if (t.offset < 0.0f || t.offset > 1.0f) Fail(c.file, Join(where, "offset"), "must lie in [0, 1]");
  t.toSelf = anim_json::Boolean(c.file, j, where, "toSelf", false);
  if (!t.hasExitTime && t.conditions.empty()) {
    // It would be taken on every frame.
    Fail(c.file, where, "needs conditions or an exit time");
  }
  return t;
}

void ReadLayer(const Context& c, const Json& j, const std::string& baseWhere, AnimatorLayer& layer,
               const AnimatorController::ClipResolver& resolveClip) {
  std::string where = baseWhere;
  if (!j.is_object()) Fail(c.file, where, "must be an object");
  CheckMembers(c.file, j, where, {"name", "blending", "weight", "initialState", "anyState", "states"});
  layer.name = anim_json::Text(c.file, j, where, "name", "");
  if (!layer.name.empty()) where += " " + Quoted(layer.name);
  const std::string blending = anim_json::Text(c.file, j, where, "blending", "override");
  if (blending == "override") {
    layer.blending = LayerBlending::kOverride;
  } else if (blending == "additive") {
    layer.blending = LayerBlending::kAdditive;
  } else {
    Fail(c.file, Join(where, "blending"), "must be \"override\" or \"additive\", not " + Quoted(blending));
  }
  layer.weight = anim_json::Number(c.file, j, where, "weight", 1.0f);
  if (layer.weight < 0.0f || layer.weight > 1.0f) Fail(c.file, Join(where, "weight"), "must lie in [0, 1]");

  const Json& states = Required(c.file, j, where, "states");
  if (!states.is_array() || states.empty()) Fail(c.file, Join(where, "states"), "must be a non-empty array");
  if (states.size() > static_cast<size_t>(AnimatorController::kMaxStates)) {
    Fail(c.file, Join(where, "states"), "too many states");
  }
  std::vector<std::string> names;
  for (size_t i = 0; i < states.size(); ++i) {
    const std::string stateWhere = Index(Join(where, "states"), i);
    if (!states[i].is_object()) Fail(c.file, stateWhere, "must be an object");
    std::string name = NonEmptyName(c.file, states[i], stateWhere, "name");
    for (const auto& n : names) {
      if (n == name) Fail(c.file, stateWhere, "a second state named " + Quoted(name));
    }
    names.push_back(std::move(name));
  }

  for (size_t i = 0; i < states.size(); ++i) {
    const Json& s = states[i];
    const std::string stateWhere = Index(Join(where, "states"), i) + " " + Quoted(names[i]);
    CheckMembers(c.file, s, stateWhere, {"name", "clip", "speed", "speedParameter", "transitions"});
    AnimatorState state;
    state.name = names[i];
    if (auto clip = s.find("clip"); clip != s.end()) {
      if (clip->is_string()) {
        if (!resolveClip) Fail(c.file, Join(stateWhere, "clip"), "clip files cannot be loaded here");
        std::string error;
        state.clip = resolveClip(clip->get<std::string>(), error);
        if (!state.clip)
          Fail(c.file, Join(stateWhere, "clip"), error.empty() ? "cannot load the clip" : error);
      } else if (clip->is_object()) {
        state.clip = anim_json::ParseClip(c.file, *clip, Join(stateWhere, "clip"), c.file + "#" + state.name);
      } else {
        Fail(c.file, Join(stateWhere, "clip"), "must be a resource path or a clip object");
      }
    }
    state.speed = anim_json::Number(c.file, s, stateWhere, "speed", 1.0f);
    if (state.speed < 0.0f) Fail(c.file, Join(stateWhere, "speed"), "must not be negative");
    if (s.contains("speedParameter")) {
      state.speedParameter = ParameterOfType(c, Join(stateWhere, "speedParameter"),
                                             NonEmptyName(c.file, s, stateWhere, "speedParameter"),
                                             ParameterType::kFloat, "float");
    }
    if (auto transitions = s.find("transitions"); transitions != s.end()) {
      if (!transitions->is_array()) Fail(c.file, Join(stateWhere, "transitions"), "must be an array");
      for (size_t t = 0; t < transitions->size(); ++t) {
        state.transitions.push_back(
            ReadTransition(c, (*transitions)[t], Index(Join(stateWhere, "transitions"), t), names, false));
      }
    }
    state.onlyTimePasses = (!state.clip || state.clip->events.empty()) &&
                           std::none_of(state.transitions.begin(), state.transitions.end(),
                                        [](const AnimatorTransition& t) { return t.hasExitTime; });
    layer.states.push_back(std::move(state));
  }

  if (auto any = j.find("anyState"); any != j.end()) {
    if (!any->is_array()) Fail(c.file, Join(where, "anyState"), "must be an array");
    for (size_t t = 0; t < any->size(); ++t) {
      layer.anyState.push_back(ReadTransition(c, (*any)[t], Index(Join(where, "anyState"), t), names, true));
    }
  }
  const std::string initial = anim_json::Text(c.file, j, where, "initialState", names.front());
  layer.initialState = layer.FindState(initial);
  if (layer.initialState < 0) Fail(c.file, Join(where, "initialState"), "unknown state " + Quoted(initial));
}

}  // namespace

// On success the result has a controller and an empty error; on an AuthoringError it has a message
// and a null controller, however far the reading got. Other exceptions, such as one thrown by the
// resolver, pass through to the caller.
ControllerParseResult AnimatorController::Parse(std::string_view text, const std::string& fileName,
                                                const ClipResolver& resolveClip) {
  ControllerParseResult result;
  try {
    const Json root = ParseAuthoredJson(text, fileName);
    if (!root.is_object()) Fail(fileName, "", "the file must hold one object");
    CheckMembers(fileName, root, "", {"speed", "parameters", "layers"});
    auto controller = std::make_shared<AnimatorController>();
    controller->name_ = fileName;
    controller->speed_ = anim_json::Number(fileName, root, "", "speed", 1.0f);
    if (controller->speed_ < 0.0f) Fail(fileName, "speed", "must not be negative");
    ReadParameters(fileName, root, controller->parameters_);
    const Json& layers = Required(fileName, root, "", "layers");
    if (!layers.is_array() || layers.empty()) Fail(fileName, "layers", "must be a non-empty array");
    if (layers.size() > static_cast<size_t>(kMaxLayers)) Fail(fileName, "layers", "too many layers");
    // Built after ReadParameters, and parameters_ is not changed afterwards, so the indices stored
    // in transitions and states stay valid.
    Context context{fileName, controller->parameters_};
    for (size_t i = 0; i < layers.size(); ++i) {
      AnimatorLayer layer;
      ReadLayer(context, layers[i], Index("layers", i), layer, resolveClip);
      controller->layers_.push_back(std::move(layer));
    }
    // Runs once all layers are in place, so that slots and cursors are numbered across the whole
    // controller.
    controller->BindCurves();
    result.controller = std::move(controller);
  } catch (const AuthoringError& fault) {
    result.error = fault.what();
  }
  return result;
}

// Finds the value slot a curve drives, creating its target on first use. Curves with the same path
// and channel, or the same path and float property, get the same slot whichever state or layer
// they come from. A transform and a float property on one path are separate targets.
uint32_t AnimatorController::SlotFor(const ClipCurve& curve) {
  const bool isTransform = curve.channel != ClipChannel::kFloat;
  for (AnimatedTarget& target : targets_) {
    if (target.path != curve.path || target.isTransform != isTransform) continue;
    if (!isTransform && target.property != curve.property) continue;
    if (!isTransform) return target.firstSlot;
    const int channel = static_cast<int>(curve.channel);
    // Channels come in threes: channel 4 is in group 4 / 3 = 1, so it sets bit 2 (rotation), and
    // its slot is firstSlot + 4.
    target.groups |= static_cast<uint8_t>(1u << (channel / 3));
    return target.firstSlot + static_cast<uint32_t>(channel);
  }
  AnimatedTarget target;
  target.path = curve.path;
  target.isTransform = isTransform;
  target.property = curve.property;
  target.firstSlot = slotCount_;
  // A transform reserves all its channels even if one curve uses it, so a later curve on the same
  // path finds its slot ready. With 10 slots in use, a new transform starts at slot 10 and its
  // angles are slots 13, 14 and 15.
  slotCount_ += isTransform ? kTransformChannelCount : 1;
  angleSlots_.resize(slotCount_, 0);
  if (isTransform) {
    for (int axis = 0; axis < 3; ++axis) angleSlots_[target.firstSlot + 3 + static_cast<uint32_t>(axis)] = 1;
  }
  targets_.push_back(std::move(target));
  // The second call finds the target just added, because path, kind and property were copied from
  // this curve. That leaves the group bit and the channel offset to be worked out in one place,
  // and the recursion goes one level deep.
  return SlotFor(curve);
}

// Must run once per controller, since it appends to the bindings and keeps counting cursors.
void AnimatorController::BindCurves() {
  for (AnimatorLayer& layer : layers_) {
    for (AnimatorState& state : layer.states) {
      if (!state.clip) continue;
      for (const ClipCurve& curve : state.clip->curves) {
        CurveBinding binding;
        // Points into the clip, which the state's shared_ptr keeps alive for as long as the
        // binding exists.
        binding.curve = &curve.curve;
        binding.slot = SlotFor(curve);
        binding.reference = curve.curve.Sample(0.0f);
        // Numbered per state, not per curve: if two states use one clip of 5 curves, they get
        // cursors 0 to 4 and 5 to 9. Their slots are shared, but each keeps its own sampling
        // position, as a cross-fade between them plays the clip at two different times.
        binding.cursor = bindingCount_++;
        state.bindings.push_back(binding);
      }
    }
  }
}

}  // namespace engine
