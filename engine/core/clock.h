#pragma once
// The game clock. "Now" is game time: it advances by the frame time scaled by the time scale, so a
// time scale of 0 stops it (and with it routines' waits, delayed calls and physics steps) while
// frames go on being drawn and reading input.
//
// Which time a handler reads depends on where it runs, so that one piece of movement code is right
// in either place:
//
//                         Now()                       FrameTime()
//   physics-step handler  the time of this step       kPhysicsStep (0.02 s), whatever the frame rate
//   any other handler     the time of this frame      this frame's game time (scaled)
//
// A frame's steps catch game time up to the frame's time, so a step's time is never later than its
// frame's. FrameNow() is the frame's time wherever it is read: a record of what happened that must
// never run backwards (a journal written from input, steps and frame handlers alike) reads it.
//
// UnscaledFrameTime() and RealTime() are real time, for things that go on at a time scale of 0
// (menus, fades); they read the same inside and outside physics steps.

#include <cstdint>

namespace engine {

class Clock {
 public:
  // Length of one physics step in seconds of game time.
  static constexpr float kPhysicsStep = 0.02f;
  // A frame never advances game time by more than this; a long stall (a dragged or minimised
  // window) would otherwise run dozens of physics steps at once.
  static constexpr float kMaxFrameTime = 0.1f;

  // Game time in seconds. Inside physics-step handlers it is the time of that step.
  float Now() const { return static_cast<float>(inPhysicsStep_ ? physicsTime_ : now_); }
  double NowPrecise() const { return inPhysicsStep_ ? physicsTime_ : now_; }
  // Game time of the running frame, inside physics steps too; it never decreases.
  float FrameNow() const { return static_cast<float>(now_); }
  // Game time that the running handler covers: inside physics-step handlers the step length, else
  // the game time advanced by this frame (scaled).
  float FrameTime() const { return inPhysicsStep_ ? kPhysicsStep : frameTime_; }
  // Real seconds of this frame (clamped to kMaxFrameTime), also inside physics steps.
  float UnscaledFrameTime() const { return unscaledFrameTime_; }
  // Real seconds since the clock started, unaffected by the time scale.
  double RealTime() const { return realTime_; }
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
  // Number of the current frame, counted from 1 once the first frame has begun.
  int64_t FrameCount() const { return frameCount_; }
  int64_t PhysicsStepCount() const { return physicsStepCount_; }
  bool InPhysicsStep() const { return inPhysicsStep_; }

  // --- driven by World ---
  void BeginFrame(float unscaledSeconds);
  // True while another physics step fits into the game time advanced so far; advances physics time.
  bool BeginPhysicsStep();
  void EndPhysicsStep() { inPhysicsStep_ = false; }

 private:
  double now_ = 0.0;
  double physicsTime_ = 0.0;
  double realTime_ = 0.0;
  float frameTime_ = 0.0f;
  float unscaledFrameTime_ = 0.0f;
  float timeScale_ = 1.0f;
  int64_t frameCount_ = 0;
  int64_t physicsStepCount_ = 0;
  bool inPhysicsStep_ = false;
};

}  // namespace engine
