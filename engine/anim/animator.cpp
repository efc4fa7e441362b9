#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/gap_list.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Holds a state's exit-time transitions to a handful per frame, so that a cycle of transitions that
// are all due at once cannot spin.
constexpr int kMaxTransitionsPerFrame = 8;
// A looping clip raises its events for at most this many loops in one frame.
constexpr double kMaxLoopsPerFrame = 256.0;

float Mix(float a, float b, float t) { return a + (b - a) * t; }

// The shorter way round; exact at the ends, so a clip's own values (even beyond 360) come through.
float MixAngle(float a, float b, float t) {
  if (t >= 1.0f) return b;
  if (t <= 0.0f) return a;
  // fmod keeps the sign and leaves less than a full turn, so one correction is enough. From 350 to
  // 10 the difference is -340, which becomes 20, and halfway gives 360 rather than 180.
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return a + d * t;
}

const std::string kNoState;

// Stricter than ==: 0.0 and -0.0 differ, while a NaN matches an identical NaN and so is not
// written again every frame.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
  if (!controller_) {
    log::Error("animator: made without a controller; it will do nothing");
    return;
  }
  speed_ = controller_->Speed();
  const auto& layers = controller_->Layers();
  layers_.resize(layers.size());
  for (size_t i = 0; i < layers.size(); ++i) {
    layers_[i].state = layers[i].initialState;
    layers_[i].weight = layers[i].weight;
  }
  // All kinds of parameter live in one float array, indexed as in the controller; bools and
  // triggers are 0 or 1.
  parameters_.resize(controller_->Parameters().size());
  cursors_.assign(controller_->BindingCount(), 0);
  for (size_t i = 0; i < parameters_.size(); ++i) parameters_[i] = controller_->Parameters()[i].defaultValue;
}

// --- parameters -----------------------------------------------------------------------------------

void Animator::Store(int parameter, float value) {
  float& slot = parameters_[static_cast<size_t>(parameter)];
  if (SameBits(slot, value)) return;
  slot = value;
  ++parameterVersion_;
}

void Animator::WarnOnce(const std::string& message) const {
  // Matches on the whole text, so the same complaint about another name or object is still logged
  // once of its own.
  if (std::find(warned_.begin(), warned_.end(), message) != warned_.end()) return;
  warned_.push_back(message);
  log::Warn(message);
}

// Returns the index, or -1 when there is no controller, the name is unknown or the kind differs.
// Setters then do nothing and getters give false or 0.
int Animator::Parameter(std::string_view name, ParameterType type, const char* operation) const {
  if (!controller_) return -1;
  const int index = controller_->FindParameter(name);
  if (index >= 0 && controller_->Parameters()[static_cast<size_t>(index)].type == type) return index;
  WarnOnce("animator on \"" + Object().Name() + "\" (" + controller_->Name() + "): " + operation + "(\"" +
           std::string(name) +
           "\"): " + (index < 0 ? "no such parameter" : "the parameter is of another kind"));
  return -1;
}

void Animator::SetTrigger(std::string_view name) {
  if (int i = Parameter(name, ParameterType::kTrigger, "SetTrigger"); i >= 0) Store(i, 1.0f);
}

void Animator::ResetTrigger(std::string_view name) {
  if (int i = Parameter(name, ParameterType::kTrigger, "ResetTrigger"); i >= 0) Store(i, 0.0f);
}

bool Animator::IsTriggerSet(std::string_view name) const {
  const int i = Parameter(name, ParameterType::kTrigger, "IsTriggerSet");
  return i >= 0 && parameters_[static_cast<size_t>(i)] != 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (int i = Parameter(name, ParameterType::kBool, "SetBool"); i >= 0) Store(i, value ? 1.0f : 0.0f);
}

bool Animator::GetBool(std::string_view name) const {
  const int i = Parameter(name, ParameterType::kBool, "GetBool");
  return i >= 0 && parameters_[static_cast<size_t>(i)] != 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (int i = Parameter(name, ParameterType::kFloat, "SetFloat"); i >= 0) Store(i, value);
}

float Animator::GetFloat(std::string_view name) const {
  const int i = Parameter(name, ParameterType::kFloat, "GetFloat");
  return i >= 0 ? parameters_[static_cast<size_t>(i)] : 0.0f;
}

void Animator::SetBool(int parameter, bool value) {
  if (parameter < 0 || static_cast<size_t>(parameter) >= parameters_.size() ||
      controller_->Parameters()[static_cast<size_t>(parameter)].type != ParameterType::kBool) {
    WarnOnce("animator: SetBool with a bad parameter index " + std::to_string(parameter));
    return;
  }
  Store(parameter, value ? 1.0f : 0.0f);
}

void Animator::SetFloat(int parameter, float value) {
  if (parameter < 0 || static_cast<size_t>(parameter) >= parameters_.size() ||
      controller_->Parameters()[static_cast<size_t>(parameter)].type != ParameterType::kFloat) {
    WarnOnce("animator: SetFloat with a bad parameter index " + std::to_string(parameter));
    return;
  }
  Store(parameter, value);
}

// --- states ---------------------------------------------------------------------------------------

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  if (!controller_) return;
  if (layer < 0 || layer >= LayerCount()) {
    WarnOnce("animator on \"" + Object().Name() + "\" (" + controller_->Name() + "): Play(\"" +
             std::string(state) + "\"): no layer " + std::to_string(layer));
    return;
  }
  const int index = controller_->Layers()[static_cast<size_t>(layer)].FindState(state);
  if (index < 0) {
    WarnOnce("animator on \"" + Object().Name() + "\" (" + controller_->Name() + "): Play: no state \"" +
             std::string(state) + "\" on layer " + std::to_string(layer));
    return;
  }
  LayerState& l = layers_[static_cast<size_t>(layer)];
  l.state = index;
  // NaN, infinity and negative times all start the state at 0.
  l.time = std::isfinite(normalizedTime) && normalizedTime > 0.0f ? normalizedTime : 0.0;
  // Fresh means nothing has played yet, so an event or exit point exactly at the start time still
  // counts.
  l.fresh = true;
  l.previous = -1;
  // Tells a FireEvents call that may be running on this layer that its state was replaced under
  // it.
  ++l.generation;
}

void Animator::Reset() {
  if (!controller_) return;
  for (size_t i = 0; i < parameters_.size(); ++i) parameters_[i] = controller_->Parameters()[i].defaultValue;
  ++parameterVersion_;
  for (size_t i = 0; i < layers_.size(); ++i) {
    LayerState& l = layers_[i];
    l.state = controller_->Layers()[i].initialState;
    l.time = 0.0;
    l.fresh = true;
    l.previous = -1;
    ++l.generation;
  }
}

const std::string& Animator::CurrentStateName(int layer) const {
  if (!controller_ || layer < 0 || layer >= LayerCount()) return kNoState;
  return controller_->Layers()[static_cast<size_t>(layer)]
      .states[static_cast<size_t>(layers_[static_cast<size_t>(layer)].state)]
      .name;
}

float Animator::NormalizedTime(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return 0.0f;
  // Not wrapped: on a looping state 2.25 means a quarter of the way through the third loop.
  return static_cast<float>(layers_[static_cast<size_t>(layer)].time);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < LayerCount() && layers_[static_cast<size_t>(layer)].previous >= 0;
}

float Animator::LayerWeight(int layer) const {
  return layer >= 0 && layer < LayerCount() ? layers_[static_cast<size_t>(layer)].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer < 0 || layer >= LayerCount()) return;
  layers_[static_cast<size_t>(layer)].weight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

void Animator::SetCullsUndrawn(bool culls) {
  cullsUndrawn_ = culls;
  posedStale_ = true;
}

void Animator::SetPosesDrawn(bool drawn) {
  if (posesDrawn_ == drawn) return;
  posesDrawn_ = drawn;
  posedStale_ = true;
}

// --- advancing ------------------------------------------------------------------------------------

bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
  // Every condition must hold, so an empty list holds at once.
  for (const TransitionCondition& c : transition.conditions) {
    const float v = parameters_[static_cast<size_t>(c.parameter)];
    switch (c.kind) {
      case TransitionCondition::Kind::kTrigger:
        if (v == 0.0f) return false;
        break;
      case TransitionCondition::Kind::kBoolEquals:
        if ((v != 0.0f) != c.boolValue) return false;
        break;
      case TransitionCondition::Kind::kFloatGreater:
        // Written as a negated comparison so that a NaN parameter fails here and in the less-than
        // case; a value equal to the threshold fails both too.
        if (!(v > c.threshold)) return false;
        break;
      case TransitionCondition::Kind::kFloatLess:
        if (!(v < c.threshold)) return false;
        break;
    }
  }
  return true;
}

void Animator::ConsumeTriggers(const AnimatorTransition& transition) {
  for (const TransitionCondition& c : transition.conditions) {
    if (c.kind == TransitionCondition::Kind::kTrigger) Store(c.parameter, 0.0f);
  }
}

void Animator::Enter(LayerState& layer, const AnimatorTransition& transition) {
  if (transition.blend > 0.0f) {
    // The outgoing state and time must be saved before they are overwritten below. If a blend was
    // still running, its older state is dropped here, as a layer mixes at most two states.
    layer.previous = layer.state;
    layer.previousTime = layer.time;
    layer.blendDuration = transition.blend;
    layer.blendElapsed = 0.0f;
  } else {
    layer.previous = -1;
  }
  layer.state = transition.to;
  layer.time = transition.offset;
  layer.fresh = true;
}

// Gives normalized time per second: speed 1, a speed parameter of 2 and a length of 0.8 s give
// 2.5. A negative parameter counts as 0, so it pauses the state instead of running it backwards.
double Animator::Rate(const AnimatorState& state) const {
  double speed = state.speed;
  if (state.speedParameter >= 0)
    speed *= std::max(0.0f, parameters_[static_cast<size_t>(state.speedParameter)]);
  return speed / state.Length();
}

// Finds the normalized time between t0 and t1 at which the transition is due, or -1 if it is not
// due in this step.
double Animator::ExitPoint(const AnimatorState& state, const AnimatorTransition& transition, double t0,
                           double t1, bool fresh) const {
  const double x = transition.exitTime;
  if (state.Loops() && x < 1.0) {
    // Each loop crosses x once.
    double k = std::max(0.0, std::ceil(t0 - x));
    // k is the first loop whose crossing is not before t0. With x = 0.75, t0 = 1.8 and t1 = 2.8, k
    // is 2 and the exit falls at 2.75.
    double p = k + x;
    // A crossing exactly at t0 was already offered by the step that ended there, so unless the
    // state is fresh the next loop's crossing is used.
    if (p < t0 || (p == t0 && !fresh)) p += 1.0;
    return p <= t1 ? p : -1.0;
  }
  // Without a per-loop crossing, a point once passed stays due: with exit time 0.9, a condition
  // that first holds at 1.4 exits at 1.4. On a looping state 2.5 means after two and a half loops.
  if (t0 >= x) return t0;
  return t1 >= x ? x : -1.0;
}

bool Animator::FireEvents(int layerIndex, const AnimatorState& state, double from, double to,
                          bool includeFrom) {
  // The window excludes `from` unless includeFrom is set and always includes `to`, so an event on
  // the boundary of two steps is raised once. False tells the caller to stop, because a handler
  // replaced the state or switched the animator off.
  if (!state.clip || state.clip->events.empty() || to < from) return true;
  const LayerState& layer = layers_[static_cast<size_t>(layerIndex)];
  const uint32_t generation = layer.generation;
  const double length = state.clip->length;
  // Starts one loop early because an event at the very end of a clip lies on the next loop's
  // start: at from = 2.0, the end event of loop 1 is at point 2.0. After a huge step only the
  // latest loops are visited.
  const double firstLoop =
      state.Loops() ? std::max({0.0, std::floor(from) - 1.0, std::floor(to) - kMaxLoopsPerFrame}) : 0.0;
  const double lastLoop = state.Loops() ? std::floor(to) : 0.0;
  for (double loop = firstLoop; loop <= lastLoop; loop += 1.0) {
    for (const ClipEvent& event : state.clip->events) {
      const double point = loop + event.time / length;
      // Stopping here relies on the events being sorted by time.
      if (point > to) break;
      if (point < from || (point == from && !includeFrom)) continue;
      if (Object().SendOperation(event.operation) == 0 &&
          std::find(unanswered_.begin(), unanswered_.end(), &event) == unanswered_.end()) {
        // Remembering the event's address avoids building the warning text again on each loop. The
        // address stays good because clips do not change once loaded.
        unanswered_.push_back(&event);
        WarnOnce("animator on \"" + Object().Name() + "\" (" + controller_->Name() +
                 "): no component handles the event \"" + event.operation + "\" of " + state.clip->name);
      }
      // Checked after each single event, since going on would raise events of a state that no
      // longer plays.
      if (layer.generation != generation || !IsActiveAndEnabled()) return false;
    }
  }
  return true;
}

bool Animator::AdvanceLayer(int index, float seconds) {
  LayerState& l = layers_[static_cast<size_t>(index)];
  const AnimatorLayer& def = controller_->Layers()[static_cast<size_t>(index)];

  // Conditions set since the last frame are answered before any time passes.
  const AnimatorTransition* taken = nullptr;
  for (const AnimatorTransition& t : def.anyState) {
    if (!ConditionsHold(t)) continue;
    if (t.toSelf || t.to != l.state) {
      taken = &t;
      break;
    }
    // Its target already plays: the request is met, and a trigger left set would replay the
    // state as soon as it ends.
    ConsumeTriggers(t);
  }
  if (!taken) {
    for (const AnimatorTransition& t : def.states[static_cast<size_t>(l.state)].transitions) {
      if (!t.hasExitTime && ConditionsHold(t)) {
        taken = &t;
        break;
      }
    }
  }
  if (taken) {
    ConsumeTriggers(*taken);
    Enter(l, *taken);
  } else {
    l.quietState = l.state;
    l.quietParameters = parameterVersion_;
  }

  bool handlersRan = false;
  double remaining = static_cast<double>(seconds) * speed_;
  for (int step = 0; step < kMaxTransitionsPerFrame; ++step) {
    const AnimatorState& state = def.states[static_cast<size_t>(l.state)];
    const double rate = Rate(state);
    const double t0 = l.time;
    const double t1 = t0 + rate * remaining;
    const AnimatorTransition* exit = nullptr;
    double exitAt = 0.0;
    for (const AnimatorTransition& t : state.transitions) {
      if (!t.hasExitTime || !ConditionsHold(t)) continue;
      const double p = ExitPoint(state, t, t0, t1, l.fresh);
      if (p >= 0.0 && (!exit || p < exitAt)) {
        exit = &t;
        exitAt = p;
      }
    }
    const double end = exit ? exitAt : t1;
    // Most states raise no events: spare them the call.
    if (state.clip && !state.clip->events.empty()) {
      handlersRan = true;
      if (!FireEvents(index, state, t0, end, l.fresh)) return true;
    }
    l.fresh = false;
    l.time = end;
    const double used = exit ? (rate > 0.0 ? (exitAt - t0) / rate : 0.0) : remaining;
    if (l.previous >= 0) {
      const AnimatorState& previous = def.states[static_cast<size_t>(l.previous)];
      l.previousTime += Rate(previous) * used;
      l.blendElapsed += static_cast<float>(used);
      if (l.blendElapsed >= l.blendDuration) l.previous = -1;
    }
    remaining = std::max(0.0, remaining - used);
    if (!exit) break;
    ConsumeTriggers(*exit);
    Enter(l, *exit);
  }
  return handlersRan;
}

void Animator::Advance(float seconds) {
  if (!controller_) return;
  if (!bound_) Bind();
  if (seconds > 0.0f && std::isfinite(seconds)) {
    const auto& defs = controller_->Layers();
    for (int i = 0; i < LayerCount(); ++i) {
      LayerState& l = layers_[static_cast<size_t>(i)];
      const AnimatorState& state = defs[static_cast<size_t>(i)].states[static_cast<size_t>(l.state)];
      if (l.quietState == l.state && l.quietParameters == parameterVersion_ && l.previous < 0 &&
          state.onlyTimePasses) {
        // Nothing was to be taken from this state with these parameters, and it has neither exit
        // times nor events: only time passes, worked out as AdvanceLayer works it out.
        l.fresh = false;
        l.time = l.time + Rate(state) * (static_cast<double>(seconds) * speed_);
        continue;
      }
      // An event switched it off: it leaves the model alone.
      if (AdvanceLayer(i, seconds) && !IsActiveAndEnabled()) return;
    }
  }
  Evaluate();
}

// --- pose -----------------------------------------------------------------------------------------

void Animator::Bind() {
  bound_ = true;
  posedStale_ = true;
  const uint32_t slots = controller_->SlotCount();
  rest_.assign(slots, 0.0f);
  values_.assign(slots, 0.0f);
  scratchA_.assign(slots, 0.0f);
  scratchB_.assign(slots, 0.0f);
  for (const AnimatedTarget& target : controller_->Targets()) {
    GameObject* object = target.path.empty() ? &Object() : Object().FindChild(target.path);
    if (!object) {
      WarnOnce("animator on \"" + Object().Name() + "\" (" + controller_->Name() + "): no child \"" +
               target.path + "\" to animate");
      continue;
    }
    if (target.isTransform) {
      const Transform& t = object->transform;
      const Vec3 p = t.LocalPosition();
      const Vec3 r = t.LocalEulerAngles();
      const Vec3 s = t.LocalScale();
      for (int a = 0; a < 3; ++a) {
        rest_[target.firstSlot + static_cast<uint32_t>(a)] = p[a];
        rest_[target.firstSlot + 3 + static_cast<uint32_t>(a)] = r[a];
        rest_[target.firstSlot + 6 + static_cast<uint32_t>(a)] = s[a];
      }
      transforms_.push_back({Ref<GameObject>(object), target.firstSlot, target.groups});
      continue;
    }
    bool found = false;
    for (const auto& component : object->Components()) {
      if (float* value = component->AnimatedFloat(target.property)) {
        rest_[target.firstSlot] = *value;
        floats_.push_back({Ref<Component>(component.get()), value, target.firstSlot});
        found = true;
        break;
      }
    }
    if (!found) {
      WarnOnce("animator on \"" + Object().Name() + "\" (" + controller_->Name() + "): nothing on \"" +
               (target.path.empty() ? Object().Name() : target.path) + "\" has the property \"" +
               target.property + "\"");
    }
  }
}

namespace {

float ClipTime(const AnimatorState& state, double normalizedTime) {
  // Looping states keep the fraction: 2.25 on a 0.8 s clip samples at 0.2 s. Other states hold
  // their end once past 1.
  double n = normalizedTime;
  if (state.Loops()) {
    n -= std::floor(n);
  } else if (n > 1.0) {
    n = 1.0;
  }
  return static_cast<float>(n * state.Length());
}

}  // namespace

void Animator::ChoosePosedSlots() {
  posedStale_ = false;
  sampled_ = false;
  transformsPosed_ = !cullsUndrawn_ || posesDrawn_;
  const uint32_t slots = controller_->SlotCount();
  slotPosed_.assign(slots, transformsPosed_ ? 1 : 0);
  for (const BoundFloat& bf : floats_) slotPosed_[bf.slot] = 1;
  posedSlots_.clear();
  for (uint32_t s = 0; s < slots; ++s) {
    if (slotPosed_[s]) posedSlots_.push_back(s);
  }
  allPosed_ = posedSlots_.size() == slots;
}

void Animator::ApplyState(const AnimatorState& state, float time, std::vector<float>& values) {
  for (const CurveBinding& b : state.bindings) {
    if (allPosed_ || slotPosed_[b.slot]) values[b.slot] = b.curve->Sample(time, cursors_[b.cursor]);
  }
}

void Animator::AddState(const AnimatorState& state, float time, float weight, std::vector<float>& values) {
  for (const CurveBinding& b : state.bindings) {
    if (allPosed_ || slotPosed_[b.slot]) {
      values[b.slot] += weight * (b.curve->Sample(time, cursors_[b.cursor]) - b.reference);
    }
  }
}

bool Animator::InputsChanged() {
  static_assert(sizeof(LayerInputs) == 2 * sizeof(int) + 4 * sizeof(float), "compared bit for bit");
  bool changed = !sampled_;
  lastInputs_.resize(layers_.size());
  for (size_t i = 0; i < layers_.size(); ++i) {
    const LayerState& l = layers_[i];
    const AnimatorLayer& def = controller_->Layers()[i];
    LayerInputs in;  // a layer without weight adds nothing, whatever it plays
    if (l.weight > 0.0f) {
      in.state = l.state;
      in.previous = l.previous;
      in.time = ClipTime(def.states[static_cast<size_t>(l.state)], l.time);
      in.previousTime =
          l.previous >= 0 ? ClipTime(def.states[static_cast<size_t>(l.previous)], l.previousTime) : 0.0f;
      in.blend = l.previous >= 0 ? std::clamp(l.blendElapsed / l.blendDuration, 0.0f, 1.0f) : 1.0f;
      in.weight = l.weight;
    }
    if (!SameBits(in, lastInputs_[i])) {
      lastInputs_[i] = in;
      changed = true;
    }
  }
  sampled_ = true;
  return changed;
}

void Animator::Evaluate() {
  if (posedStale_) ChoosePosedSlots();
  if (posedSlots_.empty()) return;
  if (InputsChanged()) Sample();
  Write();
}

void Animator::Sample() {
  std::copy(rest_.begin(), rest_.end(), values_.begin());
  for (size_t i = 0; i < layers_.size(); ++i) {
    const LayerInputs& in = lastInputs_[i];
    if (in.weight <= 0.0f) continue;
    const AnimatorLayer& def = controller_->Layers()[i];
    const AnimatorState& current = def.states[static_cast<size_t>(in.state)];
    const AnimatorState* previous = in.previous >= 0 ? &def.states[static_cast<size_t>(in.previous)] : nullptr;
    const float b = in.blend;
    if (def.blending == LayerBlending::kAdditive) {
      AddState(current, in.time, in.weight * b, values_);
      if (previous) AddState(*previous, in.previousTime, in.weight * (1.0f - b), values_);
      continue;
    }
    if (!previous && in.weight >= 1.0f) {
      ApplyState(current, in.time, values_);
      continue;
    }
    std::copy(values_.begin(), values_.end(), scratchA_.begin());
    std::copy(values_.begin(), values_.end(), scratchB_.begin());
    if (previous) ApplyState(*previous, in.previousTime, scratchA_);
    ApplyState(current, in.time, scratchB_);
    for (const uint32_t s : posedSlots_) {
      if (controller_->IsAngleSlot(s)) {
        values_[s] = MixAngle(values_[s], MixAngle(scratchA_[s], scratchB_[s], b), in.weight);
      } else {
        values_[s] = Mix(values_[s], Mix(scratchA_[s], scratchB_[s], b), in.weight);
      }
    }
  }
}

void Animator::Write() {

  // A value the transform already holds, bit for bit, is not written again: that would only mark
  // the branch's world values stale and move its WorldVersion for nothing. Anything else that wrote
  // the transform since the last frame is still overwritten, as the comparison is with what it holds.
  for (BoundTransform& bt : transforms_) {
    if (!transformsPosed_) break;
    GameObject* object = bt.object.Get();
    if (!object) continue;
    Transform& transform = object->transform;
    const float* v = &values_[bt.firstSlot];
    if (bt.groups & 1u) {
      const Vec3 p(v[0], v[1], v[2]);
      if (!SameBits(transform.LocalPosition(), p)) transform.SetLocalPosition(p);
    }
    if (bt.groups & 2u) {
      const Vec3 e(v[3], v[4], v[5]);
      if (!bt.hasRotation || !SameBits(bt.euler, e)) {
        bt.hasRotation = true;
        bt.euler = e;
        bt.rotation = QuatFromEuler(e);
      }
      if (!SameBits(transform.LocalRotation(), bt.rotation)) transform.SetLocalRotationAsIs(bt.rotation);
    }
    if (bt.groups & 4u) {
      const Vec3 s(v[6], v[7], v[8]);
      if (!SameBits(transform.LocalScale(), s)) transform.SetLocalScale(s);
    }
  }
  for (const BoundFloat& bf : floats_) {
    if (bf.component.Get()) *bf.value = values_[bf.slot];
  }
}

// --- life and the system --------------------------------------------------------------------------

void Animator::OnCreate() { GetWorld().System<Animators>().Register(*this); }

void Animator::OnRemove() {
  // Uses the lookup that may return null, so removal also works when the system is not there.
  if (Animators* system = GetWorld().FindSystem<Animators>()) system->Unregister(*this);
}

void Animators::Register(Animator& animator) {
  // SIZE_MAX marks an animator that is not registered, so a second call adds no duplicate.
  if (animator.systemIndex_ != SIZE_MAX) return;
  animator.systemIndex_ = animators_.size();
  animators_.push_back(&animator);
  ++live_;
}

void Animators::Unregister(Animator& animator) {
  if (animator.systemIndex_ == SIZE_MAX || animator.systemIndex_ >= animators_.size() ||
      animators_[animator.systemIndex_] != &animator) {
    return;
  }
  // The entry is emptied rather than erased, because an event handler may remove animators while
  // OnAnimate walks the list by index. The gap is closed at the start of the next pass.
  animators_[animator.systemIndex_] = nullptr;
  animator.systemIndex_ = SIZE_MAX;
  --live_;
  hasGaps_ = true;
}

void Animators::OnAnimate() {
  if (hasGaps_) {
    CloseGaps(animators_, [](Animator& a, size_t slot) { a.systemIndex_ = slot; });
    hasGaps_ = false;
  }
  const float dt = world_.FrameTime();
  if (dt <= 0.0f) return;
  // Animators made by an event during this pass start on the next frame.
  const size_t count = animators_.size();
  for (size_t i = 0; i < count; ++i) {
    Animator* a = animators_[i];
    if (!a || !a->IsActiveAndEnabled()) continue;
    a->SetPosesDrawn(posesDrawn_);
    a->Advance(dt);
  }
}

}  // namespace engine
