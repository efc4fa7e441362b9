#pragma once
// Animator: the component that runs an AnimatorController on its object. It keeps the parameter
// values and, per layer, the current state and its play head; in step 5 of the frame (the Animators
// system) it takes transitions, advances time by the scaled frame time, raises clip events and
// writes the pose: child transforms' local position, Euler angles and scale, and components'
// animated floats (Component::AnimatedFloat).
//
// Time. A state's normalised time counts clip lengths since it was entered (a looping state passes
// 1, 2, 3, ...; a state that does not loop keeps counting but holds its last pose). Its rate is the
// animator's speed × the state's speed × its speed parameter / the clip's length. A time scale of 0
// freezes every animator: no time passes, no transition is taken, no event fires.
//
// Events. An event fires once each time the play head crosses its time, however the frames fall:
// a window of play runs from just after where the previous frame stopped up to and including where
// this one stops, so each moment belongs to exactly one frame. The first frame after a state is
// entered (by a transition, Play or Reset) includes its starting time, so an event at the very
// start fires, and Play(state, layer, 1) on a clip with an event at its end fires that event once.
// A looping clip fires its events again on each loop. Only the state being blended toward raises
// events, not the one fading out. An event calls GameObject::SendOperation(name) on the animator's
// object; if that operation plays another state on the same layer, resets the animator or switches
// it off, the rest of the old clip's window does not play.
//
// Transitions are tried at the start of each frame (conditions without exit time) and, for exit
// times, at the exact moment the play head reaches them; the time left in the frame carries over
// into the next state, so exit times land the same at 30, 60 or 144 frames per second. A transition
// may interrupt a cross-fade; the fade then starts over from the current state.
//
// Triggers stay set until a transition that tests them is taken (or ResetTrigger, or Reset). An
// any-state transition that is not taken only because its target already plays (no "toSelf")
// consumes its triggers too.
//
// Switched off (SetEnabled(false), or its object inactive), an animator neither advances nor writes,
// so the model keeps its last pose and can be moved by other code.
//
// Binding: on its first advance the animator finds the objects its controller's curves
// name (paths relative to its object) and the components that expose the animated floats, and
// records their values at that moment as the rest pose. A path or property that is not found is
// reported once in the log and left alone.
//
// Runs where nothing is drawn. A model's parts are often there only to be looked at. An animator
// told SetCullsUndrawn(true) leaves its transforms alone while its Animators system has
// SetPosesDrawn(false) (a headless run): they keep the pose they last had, the rest pose if it never
// wrote them. Its floats, states, transitions and events are the same in every run. Once poses are
// drawn again, the next advance writes the whole pose of that moment. Only an animator none of
// whose transforms game code reads may cull.
//
// Sampling is skipped when it would give what it gave last time: each layer's states, clip times,
// blend and weight as they were. The pose is still written, so other code's writes are undone.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace engine {

class Animator : public Component {
 public:
  explicit Animator(std::shared_ptr<const AnimatorController> controller);

  const AnimatorController& Controller() const { return *controller_; }

  // --- parameters (an unknown name or the wrong kind is reported once in the log and ignored) ---
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  // The same by index (AnimatorController::FindParameter), for code that sets a value every step.
  void SetBool(int parameter, bool value);
  void SetFloat(int parameter, float value);

  // --- states ---
  // Cuts to `state` on `layer` at `normalizedTime` (0: from its start, 1: from its end), with no
  // cross-fade. The pose follows at the next advance. An unknown state or layer is logged and ignored.
  void Play(std::string_view state, int layer = 0, float normalizedTime = 0.0f);
  // Every layer back to its initial state from the start, every parameter to its default.
  // The speed and the layer weights are kept.
  void Reset();
  const std::string& CurrentStateName(int layer = 0) const;
  bool IsInState(std::string_view state, int layer = 0) const { return CurrentStateName(layer) == state; }
  // Clip lengths played since the current state was entered (see Time above); 0 for a bad layer.
  float NormalizedTime(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;
  int LayerCount() const { return static_cast<int>(layers_.size()); }
  float LayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);  // clamped to [0, 1]

  // Multiplies the rate of every layer; >= 0 (negative values read as 0). Starts at the controller's.
  void SetSpeed(float speed) { speed_ = speed < 0.0f ? 0.0f : speed; }
  float Speed() const { return speed_; }

  // See "Runs where nothing is drawn" above; takes effect at the next advance.
  void SetCullsUndrawn(bool culls);

  // One step of `seconds` of game time (>= 0): what the Animators system does each frame. Public for
  // tools and benchmarks; game code lets the system call it.
  void Advance(float seconds);

  void OnCreate() override;
  void OnRemove() override;

 private:
  friend class Animators;

  struct LayerState {
    int state = 0;
    double time = 0.0;  // normalised time of the current state
    bool fresh = true;  // the next window includes its starting time
    int previous = -1;  // state fading out, or -1
    double previousTime = 0.0;
    float blendDuration = 0.0f;
    float blendElapsed = 0.0f;
    float weight = 1.0f;
    uint32_t generation = 0;  // bumped whenever the state is changed from outside the advance
    // The state last found with no transition to take, and the parameters' version it was found
    // at: while both hold, the same search would find nothing again.
    int quietState = -1;
    uint64_t quietParameters = 0;
  };
  struct BoundTransform {
    Ref<GameObject> object;
    uint32_t firstSlot = 0;
    uint8_t groups = 0;
    // The Euler angles last written and QuatFromEuler of them, so that a pose that holds still
    // costs no rotation maths.
    bool hasRotation = false;
    Vec3 euler{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  struct BoundFloat {
    Ref<Component> component;
    float* value = nullptr;
    uint32_t slot = 0;
  };
  // What one layer's part of the pose is worked out from; the same bits sample the same values.
  struct LayerInputs {
    int state = -1;
    int previous = -1;
    float time = 0.0f;  // clip seconds
    float previousTime = 0.0f;
    float blend = 1.0f;
    float weight = 0.0f;
  };

  int Parameter(std::string_view name, ParameterType type, const char* operation) const;
  // Every change of a parameter's value goes through here, to move parameterVersion_.
  void Store(int parameter, float value);
  void WarnOnce(const std::string& message) const;
  bool ConditionsHold(const AnimatorTransition& transition) const;
  void ConsumeTriggers(const AnimatorTransition& transition);
  void Enter(LayerState& layer, const AnimatorTransition& transition);
  double Rate(const AnimatorState& state) const;
  // Advances one layer; returns early when an event handler changed the layer or the animator.
  // True when event handlers may have run.
  bool AdvanceLayer(int index, float seconds);
  // Fires the events of `state` whose crossing points lie in the window; false if a handler
  // changed the layer (the caller stops at once).
  bool FireEvents(int layerIndex, const AnimatorState& state, double from, double to, bool includeFrom);
  // The first moment in [t0, t1] at which an exit-time transition becomes due, or a negative number.
  double ExitPoint(const AnimatorState& state, const AnimatorTransition& transition, double t0, double t1,
                   bool fresh) const;
  void Bind();
  // Works out which slots this run poses (every one unless culled) and forgets the last inputs.
  void ChoosePosedSlots();
  void SetPosesDrawn(bool drawn);
  // Evaluate: the inputs of every layer; a new pose from them unless they are the last ones; the
  // pose written where the transforms and floats differ from it.
  void Evaluate();
  bool InputsChanged();
  void Sample();
  void Write();
  void ApplyState(const AnimatorState& state, float time, std::vector<float>& values);
  void AddState(const AnimatorState& state, float time, float weight, std::vector<float>& values);

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<float> parameters_;
  uint64_t parameterVersion_ = 1;  // grows with every change of a parameter's value
  std::vector<LayerState> layers_;
  float speed_ = 1.0f;

  bool bound_ = false;
  std::vector<BoundTransform> transforms_;
  std::vector<BoundFloat> floats_;
  std::vector<float> rest_;    // rest pose, one value per slot
  std::vector<float> values_;  // pose being built
  std::vector<float> scratchA_;
  std::vector<float> scratchB_;
  std::vector<uint32_t> cursors_;  // one per CurveBinding::cursor: where its curve was last sampled

  bool cullsUndrawn_ = false;
  bool posesDrawn_ = true;  // the system's SetPosesDrawn, as this animator last heard it
  bool posedStale_ = true;  // the posed slots must be chosen again before the next pose
  bool transformsPosed_ = true;
  std::vector<uint8_t> slotPosed_;    // per slot: 1 where this run works the value out
  std::vector<uint32_t> posedSlots_;  // those slots, in order
  bool allPosed_ = true;
  bool sampled_ = false;              // values_ holds the pose of lastInputs_
  std::vector<LayerInputs> lastInputs_;

  mutable std::vector<std::string> warned_;   // messages already logged once
  std::vector<const ClipEvent*> unanswered_;  // events no component handled, reported once each
  size_t systemIndex_ = SIZE_MAX;             // place in the Animators list
};

// Advances every active, enabled Animator in step 5 of the frame, in the order they were created,
// before particle systems simulate (so effects follow the pose of this frame).
class Animators : public WorldSystem {
 public:
  static constexpr int kOrder = kDefaultOrder - 10;
  using WorldSystem::WorldSystem;
  int Order() const override { return kOrder; }
  void OnAnimate() override;
  size_t Count() const { return live_; }
  // False in a run where nothing is drawn: animators that cull then pose only what is read.
  void SetPosesDrawn(bool drawn) { posesDrawn_ = drawn; }
  bool PosesDrawn() const { return posesDrawn_; }

 private:
  friend class Animator;
  void Register(Animator& animator);
  void Unregister(Animator& animator);

  std::vector<Animator*> animators_;  // null where one was removed; compacted before each pass
  size_t live_ = 0;
  bool hasGaps_ = false;
  bool posesDrawn_ = true;
};

}  // namespace engine
